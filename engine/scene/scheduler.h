// The scheduler: per-frame updates ordered by priority (lower runs first) and
// keyed timers (delayed, repeated or every-frame calls), both bound to a
// target. The director steps it once a frame with the frame's delta.
//
//   scheduler.schedule([](float dt) { ... }, node, 1.0f, kRepeatForever, 0, false, "tick");
//   scheduler.unschedule("tick", node);
//
// Targets are not retained: whoever owns a target unschedules it before it
// dies (nodes do so in cleanup and in their destructor). Changes made while
// the scheduler runs take effect at once for removals and next frame for
// additions.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace eng {

constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    // Calls update every frame; replaces an earlier update of the same target.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback update);
    void unscheduleUpdate(const void* target);

    // Fires after delay (or after interval when delay is 0), then every interval,
    // repeat + 1 times in all (kRepeatForever: until unscheduled). An interval of
    // 0 fires every frame. The callback gets the time since its last firing.
    // Scheduling an existing key of the target replaces it.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Time scale applied to every delta (1 = normal).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);
    // Drops every update and timer (tests, shutdown).
    void unscheduleAll();

private:
    struct Update {
        const void* target;
        int priority;
        bool paused;
        bool dead;
        Callback callback;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;  // firings left after the next one
        float delay;
        float elapsed;
        bool paused;
        bool dead;
        bool delayDone;
    };
    void insertUpdate(Update update);
    void sweep();
    bool fireTimer(Timer& timer, float dt);  // false when the timer is finished

    std::vector<Update> updates_;
    std::vector<Update> pendingUpdates_;
    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    std::vector<const void*> pausedTargets_;
    bool updating_ = false;
    float timeScale_ = 1;
};

}  // namespace eng
