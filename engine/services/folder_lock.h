// One writer per data folder: an advisory lock (flock) on a lock file in the
// folder that names its holder ("the game", "heartline save set"). The file's
// name is the program's, told once at start, so that the game and its tools
// lock the same file. A second writer waits a short while for it and then
// gives up, learning who holds it. The lock goes with the process, so a killed
// holder never leaves it stuck. A lock file that cannot be opened as a plain
// file (a folder or a link planted under its name) is a failure naming the
// file, never a lock skipped: no lock, no writing.
//
//   eng::FolderLock::setFileName("heartline.lock");   // at start, with the program's other names
//   eng::FolderLock lock;
//   if (!lock.acquire(dir, "heartline save set", std::chrono::seconds(2)))
//       fail("the folder is in use by " + lock.holder());
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

namespace eng {

class FolderLock {
public:
    // Not thread-safe: set before any lock is taken.
    static void setFileName(std::string name) { fileName_ = std::move(name); }
    static const std::string& fileName() { return fileName_; }

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { release(); }

    // Takes the folder's lock, trying again for up to wait. On failure either
    // contended() and holder() names who has it, or error() says why the lock
    // file cannot be used.
    bool acquire(const std::string& folder, std::string_view holderName, std::chrono::milliseconds wait);
    void release();
    bool held() const { return fd_ >= 0; }
    // After a failed acquire: whether another writer has the lock (else the lock file could not be opened).
    bool contended() const { return contended_; }
    const std::string& holder() const { return holder_; }
    // After a failed acquire that is not contended: the lock file's path and what is wrong with it.
    const std::string& error() const { return error_; }

private:
    static inline std::string fileName_ = "app.lock";

    int fd_ = -1;
    bool contended_ = false;
    std::string holder_;
    std::string error_;
};

}  // namespace eng
