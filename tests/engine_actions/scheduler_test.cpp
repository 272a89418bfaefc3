// The scheduler: update priorities, delayed and repeated calls, changes while running.
#include "../engine_scene/engine_fixture.h"

#include "engine/base/main_thread_queue.h"
#include "engine/scene/scheduler.h"

#include <string>
#include <thread>
#include <vector>

using namespace eng;

namespace {

int targets[4];  // distinct addresses to schedule on

}  // namespace

TEST(Scheduler, UpdatesRunByPriorityThenInOrderOfScheduling) {
    Scheduler s;
    std::vector<std::string> order;
    // Scheduled out of priority order on purpose: lower numbers run first, and the two entries at
    // 5 keep the order in which they were added.
    s.scheduleUpdate(&targets[0], 5, false, [&](float) { order.push_back("5a"); });
    s.scheduleUpdate(&targets[1], -3, false, [&](float) { order.push_back("-3"); });
    s.scheduleUpdate(&targets[2], 5, false, [&](float) { order.push_back("5b"); });
    s.scheduleUpdate(&targets[3], 0, false, [&](float) { order.push_back("0"); });
    s.update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"-3", "0", "5a", "5b"}));
}

TEST(Scheduler, DelayedAndRepeatedCallsFireTheRightNumberOfTimes) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;  // of 0.1 s
        int expected;
    };
    // The repeat count comes on top of the first call, so a repeat of 2 fires three times. With
    // delay 0.5, interval 0.2 and repeat 1, the calls fall at 0.5 and 0.7 s: one after five
    // frames, two after seven.
    for (Case c : {Case{0, 0, 0.35f, 3, 0}, Case{0, 0, 0.35f, 4, 1}, Case{0, 0, 0.35f, 40, 1}, Case{0.2f, 2, 0, 40, 3},
                   Case{0.2f, 1, 0.5f, 5, 1}, Case{0.2f, 1, 0.5f, 7, 2}, Case{0, kRepeatForever, 0, 25, 25}}) {
        Scheduler s;
        int fired = 0;
        s.schedule([&](float) { ++fired; }, &targets[0], c.interval, c.repeat, c.delay, false, "k");
        for (int i = 0; i < c.frames; ++i) s.update(0.1f);
        EXPECT_EQ(fired, c.expected) << "interval " << c.interval << " repeat " << c.repeat << " delay " << c.delay
                                     << " frames " << c.frames;
        // The key stays scheduled until repeat + 1 calls have been made. The endless case is
        // tested first, so its special value does not reach the cast.
        EXPECT_EQ(s.isScheduled("k", &targets[0]),
                  c.repeat == kRepeatForever || fired < static_cast<int>(c.repeat) + 1);
    }
}

TEST(Scheduler, ACallbackMayUnscheduleItselfAndOthersAndScheduleNewOnes) {
    Scheduler s;
    int a = 0, b = 0, c = 0;
    s.schedule(
        [&](float) {
            ++a;
            s.unschedule("a", &targets[0]);
            // The entry for b comes later in the same pass, so removing it here must take effect
            // at once for b to stay at 0.
            s.unschedule("b", &targets[1]);
            s.schedule([&](float) { ++c; }, &targets[2], 0, kRepeatForever, 0, false, "c");
        },
        &targets[0], 0, kRepeatForever, 0, false, "a");
    s.schedule([&](float) { ++b; }, &targets[1], 0, kRepeatForever, 0, false, "b");
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);  // added during the first frame, runs from the next
}

TEST(Scheduler, PausedTargetsWaitAndReschedulingAKeyReplacesIt) {
    Scheduler s;
    int fired = 0;
    // The target is paused before anything is scheduled on it, so the pause has to be remembered
    // for entries added later.
    s.pauseTarget(&targets[0]);
    s.schedule([&](float) { ++fired; }, &targets[0], 0, kRepeatForever, 0, false, "k");
    s.update(0.1f);
    EXPECT_EQ(fired, 0);
    s.resumeTarget(&targets[0]);
    s.update(0.1f);
    EXPECT_EQ(fired, 1);
    s.schedule([&](float) { fired += 10; }, &targets[0], 0, kRepeatForever, 0, false, "k");
    s.update(0.1f);
    // 1 + 10 = 11; had the old callback stayed beside the new one, the sum would be 12.
    EXPECT_EQ(fired, 11);
    s.unscheduleAllForTarget(&targets[0]);
    s.update(0.1f);
    EXPECT_EQ(fired, 11);
}

TEST_F(EngineTest, TheFrameRunsTasksPostedFromOtherThreads) {
    int ran = 0;
    std::thread worker([&] { MainThreadQueue::instance().post([&] { ++ran; }); });
    // Joining first makes sure the task has been posted, so the 0 below shows that it waits for
    // the frame and does not run on the worker.
    worker.join();
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
}

TEST_F(EngineTest, NodeSchedulesGetTheFrameDelta) {
    Scene* scene = runScene();
    float total = 0;
    scene->schedule([&](float dt) { total += dt; }, 0, "sum");
    frames(3, 0.5f);
    EXPECT_FLOAT_EQ(total, 1.5f);
    EXPECT_FLOAT_EQ(director().getDeltaTime(), 0.5f);
    scene->unschedule("sum");
    // This frame would add its own delta if the schedule were still in place.
    frames(1);
    EXPECT_FLOAT_EQ(total, 1.5f);
}
