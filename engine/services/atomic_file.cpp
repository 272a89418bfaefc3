// Temporary file, one write, rename (see atomic_file.h).
#include "engine/services/atomic_file.h"

#include "engine/base/log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::atomic_file {
namespace {

// Replaces, syncs, backs up and tidies files with plain POSIX calls. Both replace functions run
// through writeAndRename, whose durable flag adds an fsync of the data before the rename and one
// of the folder after it. keepBackup syncs and reads its source first and then uses the durable
// replacement for the backup. removeLeftovers looks for the names writeAndRename makes, so this
// mark and the random length must stay in step with the mkostemp template there.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryRandom = 6;  // the XXXXXX of mkostemp

bool writeAll(int fd, std::string_view bytes) {
    // One write() in practice; the loop only covers a short write on a full disk or a signal.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a failure; carrying on could loop forever.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// O_NOFOLLOW makes the open fail when the last part of the path is a link, so a link is reported
// as not synced.
bool fsyncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A rename changes the folder, not the file, so the folder needs a sync of its own before the new
// name is sure to last.
bool fsyncFolder(const std::string& path) { return fsyncPath(folderOf(path), O_RDONLY | O_DIRECTORY); }

// Appends to out until read reports the end of the file; after an error out may hold part of the
// contents.
bool readAll(int fd, std::string& out) {
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// Whether name is "<target>.tmp-XXXXXX".
bool isTemporaryOf(std::string_view name, std::string_view target) {
    // For target "a.xml" only names of 5 + 5 + 6 = 16 characters pass, such as "a.xml.tmp-Ab12Cd".
    // The exact length also keeps the substr calls below in range.
    if (name.size() != target.size() + kTemporaryMark.size() + kTemporaryRandom) return false;
    if (!name.starts_with(target) || name.substr(target.size(), kTemporaryMark.size()) != kTemporaryMark) return false;
    for (char c : name.substr(name.size() - kTemporaryRandom))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

bool writeAndRename(const std::string& path, std::string_view bytes, bool durable) {
    // mkostemp opens with O_CREAT | O_EXCL (mode 0600): an existing name, a link included, is never
    // opened, and two writers never share a temporary file.
    std::string temp = path + std::string(kTemporaryMark) + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        log::error("atomic_file: cannot create a temporary file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // The data must be on disk before the rename, or a power cut could leave the name on contents
    // that never arrived.
    bool written = writeAll(fd, bytes) && (!durable || ::fsync(fd) == 0);
    // close may change errno, so the reason for a failed write is kept for the log.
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
    if (durable && !fsyncFolder(path)) {
        log::warning("atomic_file: cannot sync the folder of %s: %s", path.c_str(), std::strerror(errno));
        // The rename has already happened: false here means the new contents are in place but may
        // not survive a power cut.
        return false;
    }
    return true;
}

}  // namespace

// "a/b.xml" gives "a", "/b.xml" gives "/" and a bare "b.xml" gives ".", so the result can always
// be opened as a folder path.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool replace(const std::string& path, std::string_view bytes) { return writeAndRename(path, bytes, false); }

bool replaceDurably(const std::string& path, std::string_view bytes) { return writeAndRename(path, bytes, true); }

bool syncToDisk(const std::string& path) {
    bool file = fsyncPath(path, O_RDONLY);
    // Runs even when the file's own sync failed; success needs both.
    bool folder = fsyncFolder(path);
    if (!file || !folder) log::warning("atomic_file: cannot sync %s to disk: %s", path.c_str(), std::strerror(errno));
    return file && folder;
}

bool keepBackup(const std::string& path, const std::string& backup) {
    // The copy is read from the descriptor that was synced: a replacement renamed over path meanwhile
    // (not yet durable) never reaches the backup.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        log::warning("atomic_file: cannot open %s to sync it: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::string bytes;
    bool ok = ::fsync(fd) == 0 && readAll(fd, bytes);
    int savedErrno = errno;
    ::close(fd);
    if (!ok) {
        log::warning("atomic_file: cannot sync %s to disk: %s", path.c_str(), std::strerror(savedErrno));
        return false;
    }
    if (!fsyncFolder(path)) {
        log::warning("atomic_file: cannot sync the folder of %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Reached only once the source and its name are synced, so any earlier failure leaves the
    // previous backup untouched.
    return replaceDurably(backup, bytes);
}

int removeLeftovers(const std::string& path) {
    const std::string folder = folderOf(path);
    const size_t slash = path.rfind('/');
    // readdir gives bare names, so the target is compared without its folder.
    const std::string target = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, target)) continue;
        struct stat info;
        // Looks at a link itself, not at what it points to; unlinkat likewise removes just the
        // link. Folders and other kinds of entry are left alone.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) {
            ++removed;
            log::info("atomic_file: removed %s/%s, left by an interrupted write", folder.c_str(), entry->d_name);
        }
    }
    ::closedir(dir);
    return removed;
}

}  // namespace eng::atomic_file
