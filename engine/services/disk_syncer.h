// Makes saved files durable off the main thread: after a file has been
// replaced, changed() wakes a writer thread that fsyncs the file and its folder,
// at most once per interval, so a power cut loses about one interval of saves
// while the frame never waits for the disk. syncNow() syncs on the calling
// thread before it returns (going to the background, quitting). Given a
// backup, each sync also copies the synced file to it durably, so a power cut
// that empties the file (its rename committed before its data) leaves the
// backup of at most one interval ago.
//
//   DiskSyncer syncer;                  // one per saved file
//   atomic_file::replace(path, bytes);
//   syncer.changed(path, path + ".bak"); // returns at once
//   syncer.syncNow();                   // on the way out
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

class DiskSyncer {
public:
    using Clock = std::chrono::steady_clock;
    struct Stats {
        int syncs = 0;
        Clock::duration longestWait{};  // from a change to the sync that made it durable
    };

    explicit DiskSyncer(Clock::duration interval = std::chrono::seconds(1)) : interval_(interval) {}
    DiskSyncer(const DiskSyncer&) = delete;
    DiskSyncer& operator=(const DiskSyncer&) = delete;
    ~DiskSyncer();  // syncs what is pending, then stops the thread

    void changed(const std::string& path, const std::string& backup = {});
    // Returns once every change so far is on the disk; false when the last sync failed.
    bool syncNow();
    Stats stats() const;

private:
    struct Pending {
        std::string path;
        std::string backup;
        Clock::time_point since;
    };
    void run();
    bool takePending(Pending& out);  // with mutex_ held
    bool sync(const Pending& pending);

    const Clock::duration interval_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool inFlight_ = false;
    bool lastOk_ = true;
    std::thread thread_;
    bool stopping_ = false;
    bool pending_ = false;
    std::string path_;
    std::string backup_;
    Clock::time_point since_{};
    Clock::time_point lastSync_{};
    Stats stats_;
};

}  // namespace eng
