// The background sync of saved files (see disk_syncer.h).
#include "engine/services/disk_syncer.h"

#include "engine/services/atomic_file.h"

namespace eng {

DiskSyncer::~DiskSyncer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    syncNow();
}

void DiskSyncer::changed(const std::string& path, const std::string& backup) {
    {
        std::lock_guard lock(mutex_);
        if (!pending_) since_ = Clock::now();
        pending_ = true;
        if (path_ != path) path_ = path;
        if (backup_ != backup) backup_ = backup;
        if (!thread_.joinable() && !stopping_) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

bool DiskSyncer::takePending(Pending& out) {
    if (!pending_) return false;
    out = {path_, backup_, since_};
    pending_ = false;
    return true;
}

bool DiskSyncer::syncNow() {
    Pending pending;
    {
        std::unique_lock lock(mutex_);
        // A sync under way in the thread may be of data that is not yet durable: wait for it.
        idle_.wait(lock, [this] { return !inFlight_; });
        if (!takePending(pending)) return lastOk_;
    }
    return sync(pending);
}

bool DiskSyncer::sync(const Pending& pending) {
    bool ok = pending.backup.empty() ? atomic_file::syncToDisk(pending.path)
                                     : atomic_file::keepBackup(pending.path, pending.backup);
    const Clock::time_point done = Clock::now();
    std::lock_guard lock(mutex_);
    lastSync_ = done;
    lastOk_ = ok;
    ++stats_.syncs;
    if (done - pending.since > stats_.longestWait) stats_.longestWait = done - pending.since;
    return ok;
}

DiskSyncer::Stats DiskSyncer::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void DiskSyncer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (stopping_) return;
        // At most one sync per interval: the saves of a busy second share one.
        wake_.wait_until(lock, lastSync_ + interval_, [this] { return stopping_; });
        if (stopping_) return;
        Pending pending;
        if (!takePending(pending)) continue;
        inFlight_ = true;
        lock.unlock();
        sync(pending);
        lock.lock();
        inFlight_ = false;
        idle_.notify_all();
    }
}

}  // namespace eng
