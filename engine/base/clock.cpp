// The game's wall clock: see clock.h. The state is kept in atomics behind a
// sequence lock so that other threads read it without a lock while the main
// thread moves it every headless frame.
#include "engine/base/clock.h"

#include <chrono>
#include <cmath>
#include <thread>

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

double Clock::secondsAt(const State& state) {
    if (state.isVirtual) return state.epoch;
    return state.epoch + (monotonicSeconds() - state.startMonotonic) * state.scale;
}

Clock& Clock::instance() { return ServiceSlot<Clock>::get(); }

Clock::Clock() { useRealTime(1.0); }

// Acquire loads of the fields and release stores of them (plain moves on
// x86) order them against the count without fences: a reader that read
// anything of a change reads the count that change made odd, or later.
Clock::State Clock::load() const {
    return State{isVirtual_.load(std::memory_order_acquire), epoch_.load(std::memory_order_acquire),
                 scale_.load(std::memory_order_acquire), startMonotonic_.load(std::memory_order_acquire)};
}

template <typename Value>
Value Clock::read(Value (*compute)(const State&)) const {
    for (;;) {
        const uint32_t before = sequence_.load(std::memory_order_acquire);
        if (before % 2 == 0) {
            const Value value = compute(load());
            if (sequence_.load(std::memory_order_relaxed) == before) return value;
        }
        std::this_thread::yield();
    }
}

template <typename Change>
void Clock::update(Change change) {
    uint32_t even = sequence_.load(std::memory_order_relaxed);
    while (even % 2 != 0 || !sequence_.compare_exchange_weak(even, even + 1, std::memory_order_acquire)) {
        std::this_thread::yield();
        even = sequence_.load(std::memory_order_relaxed);
    }
    State state = load();
    change(state);
    isVirtual_.store(state.isVirtual, std::memory_order_release);
    epoch_.store(state.epoch, std::memory_order_release);
    scale_.store(state.scale, std::memory_order_release);
    startMonotonic_.store(state.startMonotonic, std::memory_order_release);
    // Sequentially consistent with the waiters' count (see waitUntil): either
    // a waiter counted itself before this store and is woken, or it reads the
    // new count before it sleeps.
    sequence_.store(even + 2, std::memory_order_seq_cst);
    if (waiters_.load(std::memory_order_seq_cst) > 0) {
        { std::lock_guard lock(waitMutex_); }
        changed_.notify_all();
    }
}

void Clock::useRealTime(double scale) { useRealTime(static_cast<int64_t>(systemSeconds()), scale); }

void Clock::useRealTime(int64_t startEpoch, double scale) {
    const double startMonotonic = monotonicSeconds();
    update([&](State& state) {
        state = State{false, static_cast<double>(startEpoch), scale > 0 ? scale : 1.0, startMonotonic};
    });
}

void Clock::useVirtualTime(int64_t startEpoch) {
    update([&](State& state) {
        state.isVirtual = true;
        state.epoch = static_cast<double>(startEpoch);
    });
}

void Clock::advance(double seconds) {
    if (seconds <= 0) return;
    update([&](State& state) { state.epoch += seconds; });
}

bool Clock::isVirtual() const {
    return read<bool>([](const State& state) { return state.isVirtual; });
}

double Clock::nowSeconds() const { return read<double>(&secondsAt); }

bool Clock::waitUntil(const std::atomic<double>& moment, std::chrono::milliseconds limit) const {
    using steady = std::chrono::steady_clock;
    const steady::time_point deadline = steady::now() + limit;
    std::unique_lock lock(waitMutex_);
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    bool reached = false;
    for (;;) {
        const uint32_t seen = sequence_.load(std::memory_order_seq_cst);
        const State state = read<State>([](const State& s) { return s; });
        const double left = moment.load() - secondsAt(state);
        reached = left <= 0;
        const steady::time_point now = steady::now();
        if (reached || now >= deadline) break;
        // Real time reaches the moment by itself; virtual time only by a change.
        steady::time_point wake = deadline;
        const double realLeft = state.isVirtual ? INFINITY : left / state.scale;
        if (realLeft < std::chrono::duration<double>(deadline - now).count())
            wake = now + std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(realLeft));
        changed_.wait_until(lock, wake, [&] { return sequence_.load(std::memory_order_seq_cst) != seen; });
    }
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
    return reached;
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
