// The native callbacks the Java side calls: they reach the stored function
// pointers, on the main thread even when Java calls from one of its threads,
// and do nothing once their setter was given null.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "platform/common_function.h"
#include "recording_double.h"

namespace {

// Fires the native callbacks through the Java double and looks at what reached the stored function
// pointers. Those are plain functions with no state of their own, so they note their arrival, and
// the thread they ran on, in one global list. The flag given to recording::fire chooses the
// thread: with true the report comes from a Java thread and waits until the main thread's queue is
// drained, with false it arrives at once. The fixture sets every callback before a test and clears
// them after it.
struct Received {
    std::string what;
    std::thread::id thread;
};
std::vector<Received> g_received;

void record(std::string what) { g_received.push_back({std::move(what), std::this_thread::get_id()}); }
void onReady() { record("ready"); }
void onStarted() { record("started"); }
void onReward() { record("reward"); }
void onClosed() { record("closed"); }
void onShare() { record("share"); }
// Joins the two strings in order, so swapped arguments would show as a different text.
void onCommon(const std::string& a, const std::string& b) { record(a + "=" + b); }

class Callbacks : public testing::Test {
protected:
    void SetUp() override {
        recording::reset();
        g_received.clear();
        // Runs before the callbacks are set. The last test's were cleared in its TearDown, so a
        // report it left in the queue finds nothing to call and cannot show up in this test.
        eng::MainThreadQueue::instance().drain();
        bridge->setAdsVideoCallback(onReady, onStarted, onReward, onClosed);
        bridge->setShareCallback(onShare);
        bridge->setCommonCallback(onCommon);
    }
    void TearDown() override {
        bridge->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
        bridge->setShareCallback(nullptr);
        bridge->setCommonCallback(nullptr);
    }
    std::vector<std::string> whatArrived() const {
        std::vector<std::string> out;
        for (const Received& r : g_received) out.push_back(r.what);
        return out;
    }
    CommonFunction* bridge = CommonFunction::getInstance();
};

TEST_F(Callbacks, FromAJavaThreadTheyWaitForTheMainThread) {
    for (const char* name :
         {"onAdsVideoReady", "onAdsVideoStarted", "onAdsVideoReward", "onAdsVideoClosed", "onShareSuccess"})
        recording::fire(name, true);
    recording::fire("onCommonCallback", true, "名前", "値😀");
    // Must come before the drain, which is what lets the waiting reports run.
    EXPECT_TRUE(g_received.empty()) << "ran on the Java thread";

    eng::MainThreadQueue::instance().drain();
    EXPECT_EQ(whatArrived(), (std::vector<std::string>{"ready", "started", "reward", "closed", "share", "名前=値😀"}));
    for (const Received& r : g_received) EXPECT_EQ(r.thread, std::this_thread::get_id()) << r.what;
}

TEST_F(Callbacks, OnTheMainThreadTheyRunAtOnce) {
    recording::fire("onAdsVideoReward", false);
    EXPECT_EQ(whatArrived(), std::vector<std::string>{"reward"});
}

TEST_F(Callbacks, AfterTheSetterGotNullTheyDoNothing) {
    bridge->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
    bridge->setShareCallback(nullptr);
    bridge->setCommonCallback(nullptr);
    recording::fire("onAdsVideoReward", false);
    recording::fire("onShareSuccess", true);
    recording::fire("onCommonCallback", true, "a", "b");
    eng::MainThreadQueue::instance().drain();
    EXPECT_TRUE(g_received.empty());
}

// The stored pointer is read when the queued report runs, not when Java sends it. A screen that
// clears its callback on leaving is therefore not called afterwards, even by a report already on
// its way.
TEST_F(Callbacks, ACallbackClearedWhileItWaitsForTheMainThreadDoesNothing) {
    recording::fire("onShareSuccess", true);
    bridge->setShareCallback(nullptr);
    eng::MainThreadQueue::instance().drain();
    EXPECT_TRUE(g_received.empty());
}

// The setter replaces all four pointers together. Reward now leads to onShare, while ready, given
// null, no longer reaches onReady, so two reports leave one entry.
TEST_F(Callbacks, ASetterReplacesTheCallbackItStored) {
    bridge->setAdsVideoCallback(nullptr, nullptr, onShare, nullptr);
    recording::fire("onAdsVideoReward", false);
    recording::fire("onAdsVideoReady", false);
    EXPECT_EQ(whatArrived(), std::vector<std::string>{"share"});
}

}  // namespace
