// Temporary file, one write, rename (see atomic_file.h).
#include "engine/services/atomic_file.h"

#include "engine/base/log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::atomic_file {
namespace {

bool writeAll(int fd, std::string_view bytes) {
    // One write() in practice; the loop only covers a short write on a full disk or a signal.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool fsyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool replace(const std::string& path, std::string_view bytes) {
    // mkostemp opens with O_CREAT | O_EXCL (mode 0600): an existing name, a link included, is never
    // opened, and two writers never share a temporary file.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        log::error("atomic_file: cannot create a temporary file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool written = writeAll(fd, bytes);
    int savedErrno = errno;
    bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        log::error("atomic_file: cannot write %s: %s", temp.c_str(), std::strerror(written ? errno : savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        log::error("atomic_file: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool syncToDisk(const std::string& path) {
    bool file = fsyncPath(path, O_RDONLY);
    bool folder = fsyncPath(folderOf(path), O_RDONLY | O_DIRECTORY);
    if (!file || !folder) log::warning("atomic_file: cannot sync %s to disk: %s", path.c_str(), std::strerror(errno));
    return file && folder;
}

}  // namespace eng::atomic_file
