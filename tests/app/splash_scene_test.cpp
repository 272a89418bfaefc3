// The splash routes after 3 s: onboarding on a first start, else the hub.
#include <gtest/gtest.h>

#include "app/game.h"
#include "launch/splash_scene.h"
#include "app_fixture.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Steps the director by hand through the splash and on to the scene it chooses. The tests replace
// real waiting with frames of fixed length, so the three seconds are exact to about a frame, and
// they recognise the destination by the running scene's name.
class SplashTest : public AppTest {
protected:
    // Runs frames of 1/60 s for the given time.
    void run(float seconds) {
        // Half a frame is added before the cast cuts off the fraction, so 2.9 x 60 gives 174
        // frames even if the float product falls slightly below.
        for (int frames = static_cast<int>(seconds * 60 + 0.5f); frames > 0; --frames)
            eng::Director::instance().mainLoop(1.0f / 60);
    }
    std::string runningSceneName() {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        return scene ? scene->getName() : "";
    }
};

TEST_F(SplashTest, ShowsTheSplashPictureAtTheCentre) {
    // Half of 640 x 1136 is 320 x 568, where the picture must sit.
    Game::setScreenMetrics({0, 0}, {640, 1136}, {640, 1136});
    SplashScene* splash = SplashScene::create();
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->getChildrenCount(), 1u);
    eng::Node* picture = splash->getChildren()[0];
    EXPECT_EQ(picture->pictureName(), "splash.png");
    EXPECT_EQ(picture->getPosition(), eng::Vec2(320, 568));
}

TEST_F(SplashTest, RoutesAfterThreeSecondsByTheFirstStartFlag) {
    struct Case {
        std::optional<bool> isFirstTime;
        const char* destination;
    };
    const Case cases[] = {{std::nullopt, "OpeningScene"}, {true, "OpeningScene"}, {false, "GameScene"}};
    for (const Case& c : cases) {
        store().clear();
        // Drops the scene the previous case ended in, so that each route starts from the splash.
        eng::Director::instance().reset();
        if (c.isFirstTime) DataManager::getInstance()->saveData(keys::isFirstTime(), *c.isFirstTime, true);
        const bool stored = store().has(keys::isFirstTime());

        eng::Director::instance().runWithScene(SplashScene::scene());
        run(2.9f);
        EXPECT_EQ(runningSceneName(), "SplashScene") << "still the splash";
        // 2.9 + 0.2 = 3.1 s passes the switch; the fade and another 0.1 s let the transition
        // finish.
        run(0.2f + SplashScene::kFadeSeconds + 0.1f);
        EXPECT_EQ(runningSceneName(), c.destination);
        EXPECT_EQ(store().has(keys::isFirstTime()), stored) << "the splash never writes isFirstTime";
    }
}

}  // namespace
