// Re-running a tool on each save of the content; see content_watch.h.
#include "tools/content_watch.h"
#include "tools/content_check.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

// Saves come in bursts (an editor writes, renames, touches): one run for each burst.
constexpr int kQuietMilliseconds = 150;

// What a save looks like, whichever way the editor writes the file.
constexpr uint32_t kSaveEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;

class Watch {
public:
    Watch() : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {}
    ~Watch() {
        if (fd_ >= 0) close(fd_);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool add(const std::string& folder) { return fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), kSaveEvents) >= 0; }

    // Waits for a save (timeout -1: as long as it takes); true when one came.
    bool wait(int timeout) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeout) <= 0) return false;
        alignas(inotify_event) char buf[4096];
        bool saved = false;
        ssize_t n = 0;
        while ((n = read(fd_, buf, sizeof buf)) > 0) saved = true;
        return saved;
    }

private:
    int fd_;
};

}  // namespace

int watchContent(const char* tool, const std::string& root, const std::function<int()>& run, int maxRuns) {
    Watch watch;
    if (!watch.add(root)) {
        std::fprintf(stderr, "heartline %s: cannot watch %s\n", tool, root.c_str());
        return 1;
    }
    for (const char* list : {"M", "F"}) {
        const std::string folder = (std::filesystem::path(root) / list).string();
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) watch.add(folder);
    }
    int status = 0;
    for (int runs = 0;;) {
        status = run();
        std::fflush(stdout);
        if (maxRuns > 0 && ++runs >= maxRuns) return status;
        std::fprintf(stderr, "heartline %s: watching %s for saves (Ctrl-C to stop)\n", tool, root.c_str());
        if (!watch.wait(-1)) return status;
        while (watch.wait(kQuietMilliseconds)) {}
    }
}

int runOnceOrWatching(const char* tool, const std::string& contentDir, bool watch, const std::function<int()>& run) {
    if (!watch) return run();
    return watchContent(tool, contentDir.empty() ? shippedContentRoot() : contentDir, run);
}
