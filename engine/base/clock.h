// The wall clock of the game: epoch seconds and local calendar time from one
// source. It runs on real time (optionally sped up by a scale factor, for
// trying the game without waiting hours) or on virtual time that only moves
// when told to (tests and the headless driver).
//
// Any thread may read it (the Java side's reminder timer does); the setters
// are meant for the main thread and are safe from others. Reading takes no
// lock and never sees a change half made (a new mode with the old start, say).
// A timer on another thread waits for a moment of game time with waitUntil,
// which wakes as soon as the main thread moves the clock past it:
//
//   std::atomic<double> next{due};            // others may move it, any time
//   while (!clock.waitUntil(next, 50ms)) { /* limit passed: check the rest */ }
//
// The frame clock is separate: the director advances frames by their delta.
#pragma once

#include "engine/base/service_slot.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>

namespace eng {

class Clock {
public:
    static Clock& instance();

    // Real time: now = start + (real seconds since the call) * scale.
    void useRealTime(double scale = 1.0);
    void useRealTime(int64_t startEpoch, double scale);
    // Virtual time starting at startEpoch; moves only by advance().
    void useVirtualTime(int64_t startEpoch);
    bool isVirtual() const;

    // Virtual time moves forward by seconds (fractions accumulate). Real time
    // moves its start forward, as if the phone had slept.
    void advance(double seconds);

    // Blocks the calling thread (never the main thread, which moves the clock)
    // until nowSeconds() >= moment or `limit` of real time has passed; true
    // when the moment came. The moment is read again each time the clock
    // changes, so another thread may bring it forward while this one waits:
    // it is seen by the next change (or, in real time, at the limit).
    bool waitUntil(const std::atomic<double>& moment, std::chrono::milliseconds limit) const;

    double nowSeconds() const;
    int64_t now() const;  // whole epoch seconds
    // A stored moment read back: one in the future (the clock was set back
    // since) counts as now, so that a wait measured from it never lasts longer
    // than its own length.
    int64_t notAfterNow(int64_t moment) const {
        const int64_t current = now();
        return moment > current ? current : moment;
    }
    std::tm localTime() const;
    static std::tm localTime(int64_t epoch);

private:
    friend class ServiceSlot<Clock>;
    // Virtual time is `epoch` alone; real time is
    // epoch + (monotonic now - startMonotonic) * scale.
    struct State {
        bool isVirtual = false;
        double epoch = 0;
        double scale = 1.0;
        double startMonotonic = 0;
    };

    Clock();
    static double secondsAt(const State& state);
    State load() const;
    // compute's result on one whole state.
    template <typename Value>
    Value read(Value (*compute)(const State&)) const;
    // Runs change on the state as one step, seen by readers all or nothing.
    template <typename Change>
    void update(Change change);

    // A sequence lock: the count is odd while a change is being written (a
    // writer makes it odd to own the state), and a reader that saw it odd or
    // changed reads again. Readers stay as cheap as a few loads, which
    // matters because the game asks the time often.
    std::atomic<uint32_t> sequence_{0};
    std::atomic<bool> isVirtual_{false};
    std::atomic<double> epoch_{0};
    std::atomic<double> scale_{1.0};
    std::atomic<double> startMonotonic_{0};

    // Writers wake waiters only when there are any: the main thread's frames
    // stay free of locks while no timer waits.
    mutable std::atomic<int> waiters_{0};
    mutable std::mutex waitMutex_;
    mutable std::condition_variable changed_;
};

}  // namespace eng
