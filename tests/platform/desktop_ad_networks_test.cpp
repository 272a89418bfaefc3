// The desktop Java side's ad networks, drawn by the game's overlay: the
// Adfurikun video's events come back through the bridge's video callbacks in
// order, full-screen ads come one at a time and go with their close button,
// and the stand-in fill decides whether a load has an ad; the native
// two-button dialog is drawn there too, in a window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/driver/node_query.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/scene/overlay.h"
#include "platform/common_function.h"
#include "desktop/jni_desktop.h"
#include "platform/jni_runtime.h"
#include "plugins/ad_fill.h"
#include "tests/support/test_engine.h"

using testing::ElementsAre;

namespace {

// The tests call the ad and dialog bridge as the game would, then judge the result by what the
// overlay draws, what the log says and which video events gather in this list. Four plain
// callbacks append to it as events arrive, so it records both their order and their number. Two
// kinds of time are involved: frames() moves the virtual clock and the director together, while
// events from the Java side are awaited in real time by draining the main thread's queue, so a
// video test alternates between the two.
std::vector<std::string> g_events;

void ready() { g_events.push_back("ready"); }
void started() { g_events.push_back("started"); }
void reward() { g_events.push_back("reward"); }
void closed() { g_events.push_back("closed"); }

class DesktopAdNetworks : public testing::Test {
protected:
    // The list is emptied before the callbacks are registered, so each test counts its events from
    // zero.
    void SetUp() override {
        testEngine().resetForTest();
        eng::Clock::instance().useVirtualTime(1798794000);
        plugin::setAdFill({});
        // Two seconds keeps the video short enough to step through frame by frame; the video
        // test's frame count is derived from this value.
        plugin::setVideoSeconds(2);
        g_events.clear();
        CommonFunction::getInstance()->setAdsVideoCallback(&ready, &started, &reward, &closed);
    }
    // The callbacks, the fill and the video length outlast a single test, so they are put back
    // here; otherwise the next user of the bridge would inherit them.
    void TearDown() override {
        CommonFunction::getInstance()->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
        eng::Director::instance().reset();
        plugin::setAdFill({});
        plugin::setVideoSeconds(plugin::kDefaultVideoSeconds);
    }
    static CommonFunction* bridge() { return CommonFunction::getInstance(); }
    // Frames of 1/60 s, the game's clock moving with them as in a headless run.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the loop runs, so the frame already sees its own time. 60
            // calls add up to one game second.
            eng::Clock::instance().advance(1.0 / 60);
            eng::Director::instance().mainLoop(1.0f / 60);
        }
    }
    // The Java side calls back from its own thread; the events reach the main
    // thread's queue a moment later. Waits up to a real-time limit that only a
    // failing test reaches.
    static bool eventsReach(size_t count) {
        // The limit uses the steady clock because the game clock is virtual and does not move in
        // this loop, so a limit measured by it would never expire.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (g_events.size() < count && std::chrono::steady_clock::now() < limit) {
            // Draining runs the queued callbacks on this thread, which is how g_events grows while
            // the loop waits.
            eng::MainThreadQueue::instance().drain();
            std::this_thread::yield();
        }
        // More events than asked for also pass, so this proves only a minimum; the exact sequence
        // has to be checked on g_events itself.
        return g_events.size() >= count;
    }
    // Finds the button by its visible caption and sends a press and a release at its centre. The
    // fatal assertion leaves only this helper: with a missing caption the test is marked failed,
    // but the caller carries on.
    static void tap(const std::string& caption) {
        eng::Node* label = eng::findFrontmostWithText(eng::Overlay::instance().root(), caption);
        ASSERT_NE(label, nullptr) << caption;
        auto& input = *eng::Director::instance().getEventDispatcher();
        input.touch(eng::TouchPhase::Began, 0, eng::worldCentre(*label));
        input.touch(eng::TouchPhase::Ended, 0, eng::worldCentre(*label));
    }
};

TEST_F(DesktopAdNetworks, AnAdfurikunVideoReportsStartedRewardAndClosedInOrder) {
    bridge()->initAdfurikunVideo("5c1e9a04d7b3f28e6a0c4d91");
    EXPECT_TRUE(bridge()->isAdfurikunVideoReady());
    ASSERT_TRUE(eventsReach(1));
    bridge()->showAdfurikunVideo();
    EXPECT_FALSE(bridge()->isAdfurikunVideoReady()) << "the video is used up";
    EXPECT_TRUE(eng::Overlay::instance().isCovering());
    ASSERT_TRUE(eventsReach(2));
    // 130 frames are about 2.17 game seconds, just past the 2 second video, so the reward is due
    // by then.
    frames(2 * 60 + 10);
    ASSERT_TRUE(eventsReach(3));
    tap("Close");
    EXPECT_FALSE(eng::Overlay::instance().isCovering());
    // Closing takes the count from three to four; the fifth event is the "ready" of the next
    // video, so waiting for five covers both.
    ASSERT_TRUE(eventsReach(5));
    EXPECT_THAT(g_events, ElementsAre("ready", "started", "reward", "closed", "ready"))
        << "the next video loads after the impression";
}

TEST_F(DesktopAdNetworks, FullScreenAdsComeOneAtATimeAndGoWithTheirCloseButton) {
    eng::log::Capture log;
    bridge()->createNendFullBoard("5d0e8a7c41f3b29e6c8d17a4f0b3e5c92a6d4f81", "731204");
    bridge()->createImobile("1203881");
    // A spot that was never created is only logged and leaves the overlay free, so the valid spot
    // below can still be shown.
    bridge()->showImobile("9999999");
    EXPECT_TRUE(log.contains("i-mobile spot 9999999 was never created"));
    EXPECT_FALSE(eng::Overlay::instance().isCovering());
    bridge()->showImobile("1203881");
    EXPECT_TRUE(bridge()->isImobileShowing());
    EXPECT_TRUE(eng::showsText(eng::Overlay::instance().root(), "i-mobile"));
    bridge()->showNendFullBoard("731204");
    EXPECT_TRUE(log.contains("nend spot 731204 not shown: another ad is on screen"));
    EXPECT_EQ(eng::Overlay::instance().seenChildren().size(), 1u);
    tap("Close");
    EXPECT_FALSE(eng::Overlay::instance().isCovering());
    EXPECT_FALSE(bridge()->isImobileShowing());
    // The refused spot was not queued, as nothing covers the game after the close, and the refusal
    // did not use it up: it shows now without being created again.
    bridge()->showNendFullBoard("731204");
    EXPECT_TRUE(eng::showsText(eng::Overlay::instance().root(), "nend"));
}

TEST_F(DesktopAdNetworks, WithoutFillNothingLoads) {
    plugin::AdFill never;
    never.mode = plugin::FillMode::Never;
    plugin::setAdFill(never);
    eng::log::Capture log;
    bridge()->createAdGenerationBanner(7, "48211", 320, 50, 320, 50, 640, 1386, 450, 975, "bottom");
    bridge()->showAdGenerationBanner(7);
    bridge()->createNendFullBoard("5d0e8a7c41f3b29e6c8d17a4f0b3e5c92a6d4f81", "731205");
    bridge()->showNendFullBoard("731205");
    EXPECT_TRUE(log.contains("AdGeneration banner 7 failed to load: no fill"));
    EXPECT_TRUE(log.contains("nend spot 731205 failed to load: no fill"));
    EXPECT_TRUE(eng::Overlay::instance().seenChildren().empty());

    // With the default fill back, banner 7 appears without a second create call, so a failed load
    // does not retire it.
    plugin::setAdFill({});
    bridge()->showAdGenerationBanner(7);
    EXPECT_TRUE(eng::showsText(eng::Overlay::instance().root(), "AdGeneration test ad"));
    EXPECT_FALSE(eng::Overlay::instance().isCovering()) << "a banner covers nothing";
    bridge()->hideAdGenerationBanner(7);
    EXPECT_TRUE(eng::Overlay::instance().seenChildren().empty());
}

// A window's Java side, which has an opener, for one test: the dialog is
// drawn only where something may be opened from it.
class WithOpener {
public:
    explicit WithOpener(const char* opener) { set(opener); }
    ~WithOpener() { set(""); }

private:
    // A separate void function, because gtest's fatal assertions cannot be used directly in a
    // constructor or destructor.
    static void set(const char* opener) {
        JNIEnv* env = jni::env();
        ASSERT_NE(env, nullptr);
        jclass system = env->FindClass("java/lang/System");
        jmethodID setProperty =
            env->GetStaticMethodID(system, "setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
        env->CallStaticObjectMethod(system, setProperty, env->NewStringUTF("heartline.opener"),
                                    env->NewStringUTF(opener));
        // A pending Java exception would make most later JNI calls on this thread invalid.
        jni::clearException(env);
    }
};

TEST_F(DesktopAdNetworks, TheNativeDialogIsDrawnAndItsAcceptOpensTheLinkOrSaysItCannot) {
    std::vector<std::string> notices;
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    jni::setDesktopNoticeHandler(
        [&notices](const std::string& what, const std::string& detail) { notices.push_back(what + " " + detail); });
    // Headless: logged, not drawn.
    bridge()->showDialogAds("Lumivorex Tech.", "点赞吧", "以后再说", "去看看", "https://www.facebook.com/x");
    EXPECT_FALSE(eng::Overlay::instance().isCovering());
    // Declared after the first call on purpose: that call must run without an opener, and this one
    // lasts until the test ends.
    WithOpener opener("false");  // an opener that finds no program, as xdg-open without a browser
    bridge()->showDialogAds("Lumivorex Tech.", "点赞吧", "以后再说", "去看看", "https://www.facebook.com/x");
    ASSERT_TRUE(eng::Overlay::instance().isCovering()) << "the dialog covers the game";
    EXPECT_NE(eng::findFrontmostWithText(eng::Overlay::instance().root(), "点赞吧"), nullptr);
    tap("以后再说");
    // The dialog is checked after one more frame, unlike the ads above, whose close is checked
    // straight after the tap.
    frames(1);
    EXPECT_FALSE(eng::Overlay::instance().isCovering());
    // The back key cancels it, as a phone's dialog.
    bridge()->showDialogAds("Lumivorex Tech.", "点赞吧", "以后再说", "去看看", "https://www.facebook.com/x");
    eng::Director::instance().getEventDispatcher()->key(eng::KeyCode::Back, true);
    eng::Director::instance().getEventDispatcher()->key(eng::KeyCode::Back, false);
    frames(1);
    EXPECT_FALSE(eng::Overlay::instance().isCovering());

    bridge()->showDialogAds("Lumivorex Tech.", "点赞吧", "以后再说", "去看看", "https://www.facebook.com/x");
    tap("去看看");
    frames(1);
    EXPECT_FALSE(eng::Overlay::instance().isCovering());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (notices.empty() && std::chrono::steady_clock::now() < limit) {
        eng::MainThreadQueue::instance().drain();
        std::this_thread::yield();
    }
    // Three dialogs were drawn and one notice is expected, so declining and the back key must
    // report nothing. The detail is just the link's scheme, not its full address.
    EXPECT_THAT(notices, ElementsAre("cannotOpen https")) << "only the accepted dialog opened its link";
    jni::setDesktopNoticeHandler(nullptr);
}

}  // namespace
