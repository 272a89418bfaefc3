// File lookup through search paths, whole-file reads, the writable directory
// and atomic whole-file writes (see file_utils.h).
#include "engine/services/file_utils.h"

#include "engine/base/log.h"
#include "engine/services/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <unistd.h>

namespace fs = std::filesystem;

namespace eng {
namespace {

// Names become full paths by probing candidates built by plain concatenation, so each stored
// directory is first given a trailing slash here. fullPathForFilename does the lookup, and
// readText and readBytes pass its result to readWholeFile, with an empty path standing for "not
// found". The writable directory is separate from the search: it is worked out and created when
// asked for, and writeFile takes its path as given, without consulting either.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

bool isRegularFile(const std::string& path) {
    // With an error code the query does not throw; a missing or unreachable path simply counts as
    // no regular file.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The XDG data home, as desktop applications keep their data.
std::string defaultWritablePath(const std::string& folder) {
    // A relative XDG_DATA_HOME is ignored and HOME is tried next. With HOME=/home/u and folder
    // "app" the result is "/home/u/.local/share/app/".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return withSlash(xdg) + withSlash(folder);
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(home) + ".local/share/" + withSlash(folder);
    return withSlash(fs::temp_directory_path().string()) + withSlash(folder);
}

template <typename Container>
std::optional<Container> readWhole(const std::string& path) {
    // An empty path is how fullPathForFilename reports a miss, so it ends here without an open
    // call.
    if (path.empty()) return std::nullopt;
    std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) return std::nullopt;
    if constexpr (std::is_same_v<Container, std::string>)
        return bytes;
    else
        return Container(bytes->begin(), bytes->end());
}

}  // namespace

// An empty file gives an empty string, not nullopt. The error text is written only on failure.
std::optional<std::string> readWholeFile(const std::string& path, std::string* error) {
    auto fail = [error](int code) -> std::optional<std::string> {
        if (error) *error = std::strerror(code);
        return std::nullopt;
    };
    // Close-on-exec keeps the descriptor out of child processes started meanwhile, such as the URL
    // opener.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved before close, which may overwrite errno.
            const int code = errno;
            ::close(fd);
            return fail(code);
        }
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

FileUtils& FileUtils::instance() { return ServiceSlot<FileUtils>::get(); }

FileUtils::FileUtils() {
    std::error_code ec;
    // Taken once, at construction: a later change of working directory does not move the root.
    resourceRoot_ = withSlash(fs::current_path(ec).string());
}

void FileUtils::setResourceRoot(const std::string& dir) { resourceRoot_ = withSlash(dir); }

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string entry = withSlash(path);
    // Compared with the slash added, so "artworks" and "artworks/" are one entry. A path already
    // listed keeps its position, even when front is asked for.
    for (const std::string& existing : searchPaths_)
        if (existing == entry) return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), std::move(entry));
    else
        searchPaths_.push_back(std::move(entry));
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    // Goes through addSearchPath to get the slash and drop repeats; the first occurrence sets the
    // order.
    for (std::string& path : paths) addSearchPath(path);
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
    if (name.empty()) return {};
    std::string given(name);
    if (given.front() == '/') return isRegularFile(given) ? given : std::string();
    for (const std::string& searchPath : searchPaths_) {
        // With root "/game/" and search path "artworks/", "TL/a.png" is tried as
        // "/game/artworks/TL/a.png". A directory of that name does not end the search.
        std::string base = searchPath.front() == '/' ? searchPath : resourceRoot_ + searchPath;
        std::string candidate = base + given;
        if (isRegularFile(candidate)) return candidate;
    }
    if (std::string underRoot = resourceRoot_ + given; isRegularFile(underRoot)) return underRoot;
    return {};
}

bool FileUtils::isFileExist(std::string_view name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::string> FileUtils::readText(std::string_view name) const {
    return readWhole<std::string>(fullPathForFilename(name));
}

std::optional<std::vector<uint8_t>> FileUtils::readBytes(std::string_view name) const {
    return readWhole<std::vector<uint8_t>>(fullPathForFilename(name));
}

std::optional<std::string> FileUtils::readLocalFile(const std::string& path) const {
    // Checked before opening, so a directory gives nothing and a named pipe cannot block the open
    // while waiting for a writer.
    if (!isRegularFile(path)) return std::nullopt;
    return readWhole<std::string>(path);
}

// Kept absolute: a picture or file named by its full path is looked up as it
// stands, while a relative name goes through the search paths, which do not
// hold the working directory.
void FileUtils::setWritablePath(const std::string& dir) {
    if (dir.empty()) {
        // Clearing brings back the default folder, which writablePath works out on each call.
        writablePath_.clear();
        return;
    }
    std::error_code ec;
    const fs::path absolute = fs::absolute(dir, ec);
    // Normalising is textual: from "/game", "saves/../data" becomes "/game/data/". If the absolute
    // path cannot be found, dir is kept as given.
    writablePath_ = withSlash(ec ? dir : absolute.lexically_normal().string());
}

std::string FileUtils::writablePath() const {
    std::string dir = writablePath_.empty() ? defaultWritablePath(dataFolderName_) : writablePath_;
    std::error_code ec;
    // An existing directory is not an error. After a real failure the path is still returned, so
    // callers learn of it only when their own write fails.
    fs::create_directories(dir, ec);
    if (ec) log::error("FileUtils: cannot create writable directory %s: %s", dir.c_str(), ec.message().c_str());
    return dir;
}

bool FileUtils::writeFile(const std::string& path, std::string_view bytes) const {
    return atomic_file::replace(path, bytes);
}

}  // namespace eng
