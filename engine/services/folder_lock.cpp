// The data folder's writer lock (see folder_lock.h).
#include "engine/services/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace eng {
namespace {

// An empty folder gets no slash, so the lock file is then a relative name and not one in the root;
// "saves" and "saves/" give the same path.
std::string lockPath(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder + FolderLock::fileName();
}

// Reads at most 128 bytes and strips the newline that acquire() writes. An empty or unreadable
// file gives "another program", so a refused writer has a name to show even while the holder has
// not written its own yet.
std::string readHolder(int fd) {
    char buffer[128];
    ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    std::string name = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    while (!name.empty() && (name.back() == '\n' || name.back() == '\0')) name.pop_back();
    return name.empty() ? "another program" : name;
}

}  // namespace

bool FolderLock::acquire(const std::string& folder, std::string_view holderName, std::chrono::milliseconds wait) {
    // flock belongs to the open file, so a lock this object still held would refuse its own second
    // open.
    release();
    contended_ = false;
    error_.clear();
    const std::string path = lockPath(folder);
    // O_NONBLOCK: a FIFO planted under the name must not hang the open.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        error_ = path + " cannot be opened (" + std::strerror(errno) + ")";
        holder_ = "nobody: " + error_;
        return false;
    }
    struct stat info;
    // Checked on the open descriptor and not on the path, so the file tested is the file locked.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = path + " is not a plain file";
        holder_ = "nobody: " + error_;
        ::close(fd);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // LOCK_NB keeps the wait bounded: a held lock or an interrupted call is tried again every 20
    // ms until the deadline, any other error ends the loop at once. With a wait of 0 there is one
    // try.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            contended_ = errno == EWOULDBLOCK;
            if (!contended_) error_ = path + " cannot be locked (" + std::strerror(errno) + ")";
            holder_ = contended_ ? readHolder(fd) : "nobody: " + error_;
            ::close(fd);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    holder_ = std::string(holderName);
    std::string line = holder_ + "\n";
    // Emptied first, so a shorter name leaves no tail of the previous holder's.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, line.data(), line.size(), 0) < 0) {
        // The name is only for the message another writer shows; the lock itself holds.
    }
    fd_ = fd;
    return true;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // drops the flock
    fd_ = -1;
}

}  // namespace eng
