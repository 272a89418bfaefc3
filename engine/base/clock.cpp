#include "engine/base/clock.h"

#include <chrono>

namespace eng {
namespace {

double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

Clock& Clock::instance() {
    static Clock clock;
    return clock;
}

Clock::Clock() { useRealTime(1.0); }

void Clock::useRealTime(double scale) { useRealTime(static_cast<int64_t>(systemSeconds()), scale); }

void Clock::useRealTime(int64_t startEpoch, double scale) {
    virtual_ = false;
    scale_ = scale > 0 ? scale : 1.0;
    realStartEpoch_ = static_cast<double>(startEpoch);
    realStartMonotonic_ = monotonicSeconds();
    offset_ = 0;
}

void Clock::useVirtualTime(int64_t startEpoch) {
    virtual_ = true;
    virtualNow_ = static_cast<double>(startEpoch);
}

void Clock::advance(double seconds) {
    if (seconds <= 0) return;
    if (virtual_)
        virtualNow_ += seconds;
    else
        offset_ += seconds;
}

double Clock::nowSeconds() const {
    if (virtual_) return virtualNow_;
    return realStartEpoch_ + (monotonicSeconds() - realStartMonotonic_) * scale_ + offset_;
}

int64_t Clock::now() const { return static_cast<int64_t>(nowSeconds()); }

std::tm Clock::localTime() const { return localTime(now()); }

std::tm Clock::localTime(int64_t epoch) {
    std::time_t t = static_cast<std::time_t>(epoch);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

}  // namespace eng
