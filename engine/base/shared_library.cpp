// SharedLibrary on dlopen (see shared_library.h).
#include "engine/base/shared_library.h"

#include <dlfcn.h>

namespace eng {

SharedLibrary::SharedLibrary(const std::string& name) {
    // Its own symbols stay out of the global scope: nothing else binds to them by accident.
    handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : name + ": cannot be opened";
    }
}

void* SharedLibrary::address(const char* symbol) {
    if (!handle_) return nullptr;
    dlerror();
    void* found = dlsym(handle_, symbol);
    if (!found) {
        const char* why = dlerror();
        error_ = why ? why : std::string(symbol) + ": no such symbol";
    }
    return found;
}

}  // namespace eng
