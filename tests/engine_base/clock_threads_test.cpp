// The wall clock read and waited on from another thread while the main thread
// moves it, as the Java side's reminder timer does during a headless run.
// Build this test with -fsanitize=thread to see the races a plain field would
// have; here it checks that every value read is one the main thread actually
// set, and that a waiter wakes exactly when its moment has come.
#include "engine/base/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kStart = 1700000000;

// Reads until it sees `last`; keeps every value it read.
std::vector<double> readUntil(double last) {
    std::vector<double> seen;
    for (double t = 0; t != last;) {
        t = eng::Clock::instance().nowSeconds();
        if (seen.empty() || seen.back() != t) seen.push_back(t);
    }
    return seen;
}

TEST(ClockThreads, ReadersSeeEveryAdvanceWholeAndInOrder) {
    auto& clock = eng::Clock::instance();
    clock.useVirtualTime(kStart);
    constexpr double kStep = 0.25;  // exact in binary: every sum is exact too
    constexpr int kSteps = 20000;
    std::vector<double> seen;
    std::thread reader([&] { seen = readUntil(kStart + kSteps * kStep); });
    for (int i = 0; i < kSteps; ++i) clock.advance(kStep);
    reader.join();

    ASSERT_FALSE(seen.empty());
    for (size_t i = 0; i < seen.size(); ++i) {
        const double steps = (seen[i] - kStart) / kStep;
        ASSERT_EQ(steps, std::floor(steps)) << "a value the main thread never set: " << seen[i];
        ASSERT_GE(steps, 0);
        if (i > 0) {
            ASSERT_GT(seen[i], seen[i - 1]) << "the clock went back";
        }
    }
}

// Virtual time at one epoch, real time at another far away: a reader that
// mixed the two states would see the real formula applied to the virtual
// epoch (or the reverse), a value in neither range.
TEST(ClockThreads, AChangeOfModeIsSeenWholeOrNotAtAll) {
    auto& clock = eng::Clock::instance();
    constexpr int64_t kVirtualEpoch = 1000000;
    constexpr int64_t kRealEpoch = 3000000000;
    constexpr double kScale = 60;
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> mixed{0};
    clock.useVirtualTime(kVirtualEpoch);
    std::thread reader([&] {
        while (!done.load()) {
            const double t = clock.nowSeconds();
            const bool isVirtual = t == kVirtualEpoch;
            const bool isReal = t >= kRealEpoch && t < kRealEpoch + 24 * 3600.0;
            if (!isVirtual && !isReal) mixed.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        if (i % 2 == 0)
            clock.useRealTime(kRealEpoch, kScale);
        else
            clock.useVirtualTime(kVirtualEpoch);
        // Let the reader read this state (and catch the next change midway).
        const int before = reads.load();
        while (reads.load() < before + 2) std::this_thread::yield();
    }
    done = true;
    reader.join();
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_TRUE(clock.isVirtual());
}

// Far beyond any wake-up: a wait that lasts this long was never woken.
constexpr std::chrono::seconds kForever{10};

// Each round the waiter announces its moment and the main thread reaches it in
// two halves, racing the waiter going to sleep; the waiter must neither miss
// the wake-up nor return at the first half.
TEST(ClockThreads, AWaiterWakesWhenTheClockReachesItsMoment) {
    auto& clock = eng::Clock::instance();
    clock.useVirtualTime(kStart);
    constexpr int kRounds = 500;
    std::atomic<int> waitingFor{0};
    std::atomic<bool> missed{false};
    std::vector<double> wokeAt;
    std::atomic<double> moment;
    std::thread waiter([&] {
        for (int i = 1; i <= kRounds && !missed; ++i) {
            moment = kStart + i;
            waitingFor = i;
            const auto start = std::chrono::steady_clock::now();
            clock.waitUntil(moment, kForever);
            missed = std::chrono::steady_clock::now() - start >= kForever;
            wokeAt.push_back(clock.nowSeconds());
        }
    });
    for (int i = 1; i <= kRounds && !missed; ++i) {
        while (waitingFor.load() < i && !missed) std::this_thread::yield();
        clock.advance(0.5);
        clock.advance(0.5);
    }
    waiter.join();

    ASSERT_FALSE(missed) << "the waiter slept through the clock reaching its moment";
    ASSERT_EQ(wokeAt.size(), static_cast<size_t>(kRounds));
    for (int i = 1; i <= kRounds; ++i) ASSERT_EQ(wokeAt[static_cast<size_t>(i - 1)], kStart + i) << "round " << i;
}

// Each round a timer waits for a reminder far ahead; another thread then
// schedules one due sooner and the clock reaches it. The timer must wake
// then, whether it was already asleep or not.
TEST(ClockThreads, AMomentBroughtForwardIsSeenAtTheNextChange) {
    auto& clock = eng::Clock::instance();
    clock.useVirtualTime(kStart);
    constexpr int kRounds = 200;
    std::atomic<double> moment;
    std::atomic<int> waitingIn{0};
    std::atomic<bool> missed{false};
    std::vector<double> wokeAt;
    std::thread waiter([&] {
        for (int i = 1; i <= kRounds && !missed; ++i) {
            moment = kStart + 1e6;
            waitingIn = i;
            const auto start = std::chrono::steady_clock::now();
            clock.waitUntil(moment, kForever);
            missed = std::chrono::steady_clock::now() - start >= kForever;
            wokeAt.push_back(clock.nowSeconds());
        }
    });
    for (int i = 1; i <= kRounds && !missed; ++i) {
        while (waitingIn.load() < i && !missed) std::this_thread::yield();
        for (int spin = 0; spin < i % 8 * 50; ++spin) std::this_thread::yield();  // now and then asleep by now
        moment = kStart + i;
        clock.advance(1);
    }
    waiter.join();

    ASSERT_FALSE(missed) << "the waiter kept waiting for the moment it was first given";
    ASSERT_EQ(wokeAt.size(), static_cast<size_t>(kRounds));
    for (int i = 1; i <= kRounds; ++i) ASSERT_EQ(wokeAt[static_cast<size_t>(i - 1)], kStart + i) << "round " << i;
}

TEST(ClockThreads, RealTimeReachesTheMomentByItself) {
    auto& clock = eng::Clock::instance();
    clock.useRealTime(kStart, 1e6);  // a game second is a real microsecond
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(clock.waitUntil(std::atomic<double>(kStart + 2.0), kForever));
    EXPECT_LT(std::chrono::steady_clock::now() - start, kForever) << "slept to its limit, not to the moment";
    EXPECT_GE(clock.nowSeconds(), kStart + 2);
    EXPECT_TRUE(clock.waitUntil(std::atomic<double>(kStart), kForever)) << "a moment already past needs no wait";
    const auto never = std::atomic<double>(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(clock.waitUntil(never, std::chrono::milliseconds(20))) << "no moment: the limit ends the wait";
}

TEST(ClockThreads, AWaitEndsAtItsLimitWhenTheMomentNeverComes) {
    auto& clock = eng::Clock::instance();
    clock.useVirtualTime(kStart);
    EXPECT_FALSE(clock.waitUntil(std::atomic<double>(kStart + 1.0), std::chrono::milliseconds(20)));
    EXPECT_EQ(clock.nowSeconds(), kStart);
}

}  // namespace
