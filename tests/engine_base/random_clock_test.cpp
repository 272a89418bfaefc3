/*
 * Pins down the random sequence, the settable clock and the queue that carries work to the main
 * thread. The clock and the queue are single shared instances, so state set by one test outlives
 * it.
 */
#include "engine/base/clock.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Rand48, MatchesTheDrand48Family) {
    // srand48(0); lrand48() x3 on glibc.
    eng::Rand48 r(0);
    EXPECT_EQ(r.nextNonNegative(), 366850414);
    EXPECT_EQ(r.nextNonNegative(), 1610402240);
    EXPECT_EQ(r.nextNonNegative(), 206956554);
    eng::Rand48 a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        double d = a.nextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
        b.nextDouble();
    }
    // Each draw moves the state on by one step whether or not its value is used, so equal seeds
    // and equal draw counts end in equal states.
    EXPECT_EQ(a.state(), b.state());
}

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
    auto& clock = eng::Clock::instance();
    clock.useVirtualTime(1700000000);
    EXPECT_EQ(clock.now(), 1700000000);
    clock.advance(0.5);
    clock.advance(0.6);
    EXPECT_EQ(clock.now(), 1700000001);
    clock.advance(-10);
    // The clock stands at 1.1 seconds past the start, read as whole seconds; a negative advance is
    // ignored.
    EXPECT_EQ(clock.now(), 1700000001);
    clock.useRealTime();
    EXPECT_FALSE(clock.isVirtual());
}

TEST(MainThreadQueue, TasksFromOtherThreadsRunAtDrainInOrder) {
    auto& queue = eng::MainThreadQueue::instance();
    queue.markMainThread();
    std::vector<int> order;
    std::thread worker([&] {
        EXPECT_FALSE(queue.isMainThread());
        queue.runOnMainThread([&] { order.push_back(1); });
        queue.post([&] { order.push_back(2); });
    });
    worker.join();
    // Off the main thread both calls only queue their task, so nothing has run before the drain.
    EXPECT_TRUE(order.empty());
    queue.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    queue.runOnMainThread([&] { order.push_back(3); });
    // On the main thread the task runs at once, without a drain.
    EXPECT_EQ(order.back(), 3);
}

}  // namespace
