// The application delegate: the resolution policy, what launch stores, the
// foreground counters over several returns, and the background pause.
#include <gtest/gtest.h>

#include "app/game.h"
#include "launch/game_app.h"
#include "launch/splash_scene.h"
#include "app_fixture.h"
#include "platform/audio_manager.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Calls the application delegate's lifecycle methods directly and reads the results from the
// director, the settings store and the audio manager. The frame policy is checked without a
// fixture, since it needs only a frame size; the other tests start from the fresh state of the app
// fixture. The return tests first store the saved keys that decide whether a return counts, then
// enter the foreground and read back the counter and the interstitial request.
TEST(GameAppPolicy, TabletsAreFramesLessThanOneAndAHalfTimesAsTallAsWide) {
    struct Case {
        float w, h;
        eng::ResolutionPolicy policy;
    };
    // The bound is strict: 1000 x 1499 has a ratio of 1.499 and is fixed by height, while 640 x
    // 960 reaches 1.5 and is fixed by width.
    const Case cases[] = {
        {768, 1024, eng::ResolutionPolicy::FixedHeight},  {1536, 2048, eng::ResolutionPolicy::FixedHeight},
        {640, 960, eng::ResolutionPolicy::FixedWidth},  // exactly 1.5: a phone
        {1080, 1920, eng::ResolutionPolicy::FixedWidth},  {450, 975, eng::ResolutionPolicy::FixedWidth},
        {1000, 1499, eng::ResolutionPolicy::FixedHeight},
    };
    for (const Case& c : cases) EXPECT_EQ(GameApp::policyForFrame({c.w, c.h}), c.policy) << c.w << " x " << c.h;
}

class GameAppTest : public AppTest {
protected:
    void SetUp() override {
        // Must come first: it opens the store on a fresh folder, so nothing saved by an earlier
        // test is read here.
        AppTest::SetUp();
        data = DataManager::getInstance();
    }
    int andCount() { return data->loadData(keys::andCount(), -100, true); }
    bool interstitialRequested() { return data->loadData(keys::showImobile(), false, true); }

    GameApp app;
    DataManager* data = nullptr;
};

TEST_F(GameAppTest, LaunchSetsTheResolutionAndReleaseModeAndRunsTheSplash) {
    eng::Director::instance().setFrameSize({768, 1024});
    // Both keys get the opposite of what launch must leave, and the reads at the end default to
    // the opposite too, so neither a launch that writes nothing nor a missing key can pass.
    data->saveData(keys::canShow(), false, true);
    data->saveData(keys::videoNotShow(), true, true);

    ASSERT_TRUE(app.applicationDidFinishLaunching());

    auto& director = eng::Director::instance();
    EXPECT_EQ(director.getResolutionPolicy(), eng::ResolutionPolicy::FixedHeight);
    EXPECT_EQ(director.getDesignResolutionSize(), eng::Size(640, 960));
    // The splash is placed before the game context (built behind it) exists.
    EXPECT_EQ(Game::SCREEN_SIZE, eng::Vec2(director.getVisibleOrigin().x + director.getVisibleSize().width,
                                           director.getVisibleOrigin().y + director.getVisibleSize().height));
    // The first frame shows the splash; the next builds the game context.
    director.mainLoop(1.0f / 60);
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(Game::getInstance()->getMode(), Game::Release);
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    ASSERT_NE(director.getRunningScene(), nullptr);
    ASSERT_EQ(director.getRunningScene()->getChildrenCount(), 1u);
    EXPECT_STREQ(director.getRunningScene()->getChildren()[0]->typeName(), "SplashScene");
    EXPECT_TRUE(data->loadData(keys::canShow(), false, true));
    EXPECT_FALSE(data->loadData(keys::videoNotShow(), true, true));
}

TEST_F(GameAppTest, ReturnsBeforeOnboardingOrDuringAVideoCountNothing) {
    data->saveData(keys::showNendCount(), 3, true);
    app.applicationWillEnterForeground();
    // Asks for the key itself, since any stored count would already mean that the return was
    // counted.
    EXPECT_FALSE(store().has(keys::andCount()));

    data->saveData(keys::isFirstTime(), false, true);
    data->saveData(keys::videoNotShow(), true, true);
    app.applicationWillEnterForeground();
    EXPECT_FALSE(store().has(keys::andCount()));
}

TEST_F(GameAppTest, EverySecondCountedReturnRequestsAnInterstitialTheFirstAtOnce) {
    data->saveData(keys::isFirstTime(), false, true);
    data->saveData(keys::showNendCount(), 3, true);
    struct Step {
        int andCount;
        bool requested;
    };
    // A counted return adds one, and reaching 2 requests the ad and stores 0. A missing counter
    // goes to 2 on the first return, as the next test shows, hence 0, 1, 0, 1, 0.
    const Step steps[] = {{0, true}, {1, false}, {0, true}, {1, false}, {0, true}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        // Cleared before each return, or the request of return 1 would still read as true after
        // return 2.
        data->saveData(keys::showImobile(), false, true);
        app.applicationWillEnterForeground();
        EXPECT_EQ(andCount(), steps[i].andCount) << "return " << i + 1;
        EXPECT_EQ(interstitialRequested(), steps[i].requested) << "return " << i + 1;
    }
}

TEST_F(GameAppTest, WithoutTheHubsCounterReturnsOnlyCountUp) {
    data->saveData(keys::isFirstTime(), false, true);
    for (int expected : {2, 3, 4, 5}) {
        app.applicationWillEnterForeground();
        EXPECT_EQ(andCount(), expected);
        EXPECT_FALSE(interstitialRequested());
    }
}

TEST_F(GameAppTest, BackgroundStopsTheLoopAndPausesAudioResumableForTheReturn) {
    auto& director = eng::Director::instance();
    auto* audio = AudioManager::getInstance();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    EXPECT_TRUE(audio->bgmResumable);
    EXPECT_TRUE(audio->sfxResumable);
    app.applicationWillEnterForeground();
    // No onboarding key is stored here, so the loop must restart even on a return that is not
    // counted.
    EXPECT_TRUE(director.isAnimating());
}

}  // namespace
