// The wall clock of the game: epoch seconds and local calendar time from one
// source. It runs on real time (optionally sped up by a scale factor, for
// trying the game without waiting hours) or on virtual time that only moves
// when told to (tests and the headless driver).
//
// The frame clock is separate: the director advances frames by their delta.
#pragma once

#include <cstdint>
#include <ctime>

namespace eng {

class Clock {
public:
    static Clock& instance();

    // Real time: now = start + (real seconds since the call) * scale.
    void useRealTime(double scale = 1.0);
    void useRealTime(int64_t startEpoch, double scale);
    // Virtual time starting at startEpoch; moves only by advance().
    void useVirtualTime(int64_t startEpoch);
    bool isVirtual() const { return virtual_; }

    // Virtual time moves forward by seconds (fractions accumulate). Real time
    // moves its start forward, as if the phone had slept.
    void advance(double seconds);

    double nowSeconds() const;
    int64_t now() const;  // whole epoch seconds
    std::tm localTime() const;
    static std::tm localTime(int64_t epoch);

private:
    Clock();
    bool virtual_ = false;
    double scale_ = 1.0;
    double virtualNow_ = 0;
    double realStartEpoch_ = 0;
    double realStartMonotonic_ = 0;
    double offset_ = 0;
};

}  // namespace eng
