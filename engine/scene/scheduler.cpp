// Scheduler: see scheduler.h.
#include "engine/scene/scheduler.h"

#include <algorithm>

namespace eng {

// Runs per-frame updates in priority order, then keyed timers, all from one scaled delta. While
// update loops, removals only mark entries dead and additions wait in the pending lists, so
// neither vector shifts under the loop; sweep then erases the dead and merges the pending. Outside
// the loop the same calls take effect at once. A pause is kept both as a flag on entries and in
// pausedTargets_, so that entries scheduled later for that target start paused too.
void Scheduler::insertUpdate(Update update) {
    // After every entry of the same or lower priority, so ties keep the order of scheduling.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), update.priority,
                               [](int p, const Update& u) { return p < u.priority; });
    updates_.insert(at, std::move(update));
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback update) {
    // During update the old entry is dead at once while the new one waits, so a target replaced
    // before its turn is not called that frame.
    unscheduleUpdate(target);
    Update entry{target, priority, paused || isTargetPaused(target), false, std::move(update)};
    if (updating_)
        pendingUpdates_.push_back(std::move(entry));
    else
        insertUpdate(std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : updates_)
        if (u.target == target) u.dead = true;
    std::erase_if(pendingUpdates_, [&](const Update& u) { return u.target == target; });
    if (!updating_) sweep();
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    unschedule(key, target);
    Timer timer{target,
                key,
                std::move(callback),
                std::max(0.0f, interval),
                repeat,
                std::max(0.0f, delay),
                0,
                paused || isTargetPaused(target),
                false,
                delay <= 0};
    // fireTimer holds a reference into timers_, which growing the vector from a callback would
    // invalidate.
    if (updating_)
        pendingTimers_.push_back(std::move(timer));
    else
        timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.dead = true;
    std::erase_if(pendingTimers_, [&](const Timer& t) { return t.target == target && t.key == key; });
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto match = [&](const Timer& t) { return !t.dead && t.target == target && t.key == key; };
    return std::any_of(timers_.begin(), timers_.end(), match) ||
           std::any_of(pendingTimers_.begin(), pendingTimers_.end(), match);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    for (auto& t : timers_)
        if (t.target == target) t.dead = true;
    std::erase_if(pendingTimers_, [&](const Timer& t) { return t.target == target; });
    // Targets are known by address alone; a pause left behind would also hold back a new object at
    // the same address.
    std::erase(pausedTargets_, target);
    if (!updating_) sweep();
}

void Scheduler::pauseTarget(const void* target) {
    if (!isTargetPaused(target)) pausedTargets_.push_back(target);
    for (auto& u : updates_)
        if (u.target == target) u.paused = true;
    for (auto& u : pendingUpdates_)
        if (u.target == target) u.paused = true;
    for (auto& t : timers_)
        if (t.target == target) t.paused = true;
    for (auto& t : pendingTimers_)
        if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    std::erase(pausedTargets_, target);
    for (auto& u : updates_)
        if (u.target == target) u.paused = false;
    for (auto& u : pendingUpdates_)
        if (u.target == target) u.paused = false;
    for (auto& t : timers_)
        if (t.target == target) t.paused = false;
    for (auto& t : pendingTimers_)
        if (t.target == target) t.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

bool Scheduler::fireTimer(Timer& timer, float dt) {
    timer.elapsed += dt;
    // The first firing waits for the delay alone, later ones for the interval. With no delay,
    // delayDone starts true and the first firing waits one interval.
    if (!timer.delayDone) {
        if (timer.elapsed < timer.delay) return true;
        timer.delayDone = true;
    } else if (timer.elapsed < timer.interval) {
        return true;
    }
    float elapsed = timer.elapsed;
    // The surplus is not carried over: with interval 1 and frames of 0.4 the callback gets 1.2,
    // and counting restarts from 0.
    timer.elapsed = 0;
    bool last = timer.repeat == 0;
    // A repeat of 2 goes 2, 1, 0 and ends on the third firing.
    if (!last && timer.repeat != kRepeatForever) --timer.repeat;
    // Copy: the callback may unschedule (and so overwrite) its own timer.
    Callback callback = timer.callback;
    // Marked before the call, so during its last firing the key no longer counts as scheduled and
    // the callback can schedule it anew.
    if (last) timer.dead = true;
    callback(elapsed);
    return !last;
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;
    // Indices, not iterators: callbacks may append to the pending lists only,
    // but they may mark entries dead, which the loops honour.
    for (size_t i = 0; i < updates_.size(); ++i) {
        // The flags are read just before each call, so a callback can stop or pause entries that
        // come later in the same frame.
        if (updates_[i].dead || updates_[i].paused) continue;
        Callback callback = updates_[i].callback;
        callback(dt);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead || timers_[i].paused) continue;
        fireTimer(timers_[i], dt);
    }
    updating_ = false;
    sweep();
}

void Scheduler::sweep() {
    std::erase_if(updates_, [](const Update& u) { return u.dead; });
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    // Merged in the order of scheduling, which keeps ties in priority in that order.
    for (auto& u : pendingUpdates_) insertUpdate(std::move(u));
    pendingUpdates_.clear();
    for (auto& t : pendingTimers_) timers_.push_back(std::move(t));
    pendingTimers_.clear();
}

void Scheduler::unscheduleAll() {
    for (auto& u : updates_) u.dead = true;
    for (auto& t : timers_) t.dead = true;
    pendingUpdates_.clear();
    pendingTimers_.clear();
    pausedTargets_.clear();
    if (!updating_) sweep();
}

}  // namespace eng
