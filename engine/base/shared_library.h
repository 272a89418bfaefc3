// A shared library opened while the program runs instead of at its start.
// Every library the executable names is mapped and bound before main, with
// all it depends on; for a part that may never be used (sound), or that the
// start-up can open while it waits for something else (the network), opening
// it later takes those milliseconds off the way to the first frame.
//
//   eng::SharedLibrary library("libcurl.so.4");
//   decltype(&curl_version) version = nullptr;
//   if (!library.bind(version, "curl_version")) log(library.error());
#pragma once

#include <string>

namespace eng {

class SharedLibrary {
public:
    // Opens the library by file name or so-name. It stays loaded for the rest
    // of the process, which may still run its code (threads, exit handlers).
    explicit SharedLibrary(const std::string& name);

    bool isOpen() const { return handle_ != nullptr; }
    // Why the open, or the last bind, failed.
    const std::string& error() const { return error_; }

    // Points function at the library's symbol; false when the library has none.
    template <class Function>
    bool bind(Function*& function, const char* symbol) {
        function = reinterpret_cast<Function*>(address(symbol));
        return function != nullptr;
    }

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

private:
    void* address(const char* symbol);

    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace eng
