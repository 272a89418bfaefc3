// The order in which the game context's set-up and the application's
// background and foreground handlers reach the Java side, seen by the
// recording double: the share set-up before anything is offered, the ad
// loader stopped before the reminders are rebuilt, and started again before
// the weekly dialog is offered.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game.h"
#include "launch/game_app.h"
#include "engine/scene/director.h"
#include "engine/services/device.h"
#include "saved_state_fixture.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

using testing::StartsWith;

namespace {

// Position of the first call that starts with prefix, or calls.size().
size_t indexOf(const std::vector<std::string>& calls, const std::string& prefix) {
    auto it = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(prefix); });
    return static_cast<size_t>(it - calls.begin());
}

class LifecycleCalls : public SavedStateTest {
protected:
    void SetUp() override {
        SavedStateTest::SetUp();
        eng::Device::instance().setLanguage("en");
        eng::Director::instance().setFrameSize({640, 960});
    }
    void TearDown() override {
        eng::Director::instance().reset();
        SavedStateTest::TearDown();
    }
};

TEST_F(LifecycleCalls, ContextSetUpThenBackgroundThenForeground) {
    // The first use of the context runs its set-up.
    Game::destroyInstance();
    Game::getInstance();
    std::vector<std::string> setUp = recording::takeCalls();
    ASSERT_FALSE(setUp.empty());
    EXPECT_EQ(setUp.front(), "initGameShare()");
    EXPECT_THAT(setUp.back(), StartsWith("showDialogAds(\"Lumivorex Tech.\""));

    GameApp app;
    app.applicationDidEnterBackground();
    std::vector<std::string> background = recording::takeCalls();
    const size_t stop = indexOf(background, "stopAIDLoading(");
    const size_t cancel = indexOf(background, "cancelAllNotifications(");
    ASSERT_LT(cancel, background.size());
    EXPECT_LT(stop, cancel);
    for (size_t i = cancel + 1; i < background.size(); ++i)
        EXPECT_THAT(background[i], StartsWith("scheduleNotification(")) << "after the cancel, only reminders";

    // A week later the foreground offers the dialog again, after restarting the loader.
    eng::Clock::instance().useVirtualTime(kNow + 604800);
    DataManager::getInstance()->saveData(keys::dialogFbLastTime(), static_cast<int>(kNow), false);
    app.applicationWillEnterForeground();
    std::vector<std::string> foreground = recording::takeCalls();
    const size_t start = indexOf(foreground, "startAIDLoading(");
    const size_t dialog = indexOf(foreground, "showDialogAds(");
    ASSERT_LT(dialog, foreground.size());
    EXPECT_LT(start, dialog);
}

}  // namespace
