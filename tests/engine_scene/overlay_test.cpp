// The system overlay: above the scene for input, text queries and the dump;
// a covering node keeps every touch and key from the scene while it is up.
#include "engine/driver/scene_dump.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/key_code.h"
#include "engine/scene/overlay.h"
#include "engine_fixture.h"

#include <gmock/gmock.h>

namespace {

using eng::Overlay;

// Both counters start at 0 for each test, as gtest builds a new fixture object each time.
class OverlayTest : public EngineTest {
protected:
    // A full-screen node of the scene that counts what reaches it.
    void SetUp() override {
        // The base must go first: its reset would take away a scene started before it.
        EngineTest::SetUp();
        eng::Scene* scene = runScene();
        eng::Node* target = eng::Node::create();
        target->setContentSize({640, 960});
        scene->addChild(target);
        auto* touch = eng::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++touches;
            // Claims the touch, as a button in the scene would.
            return true;
        };
        auto* keys = eng::EventListenerKeyboard::create();
        // Counts the release alone, so a press and release of Back add one.
        keys->onKeyReleased = [this](int, eng::Event*) { ++keysHeard; };
        input().addEventListenerWithSceneGraphPriority(touch, target);
        input().addEventListenerWithSceneGraphPriority(keys, target);
    }
    static eng::EventDispatcher& input() { return *director().getEventDispatcher(); }
    // Adds one to each counter when nothing is in the way. The tap lands in the middle of the 640
    // x 960 target.
    static void tapAndBack() {
        input().touch(eng::TouchPhase::Began, 0, {320, 480});
        input().touch(eng::TouchPhase::Ended, 0, {320, 480});
        input().key(eng::KeyCode::Back, true);
        input().key(eng::KeyCode::Back, false);
    }
    int touches = 0;
    int keysHeard = 0;
};

TEST_F(OverlayTest, ACoveringNodeKeepsTouchesAndKeysFromTheSceneWhileItIsUp) {
    eng::Node* banner = eng::Node::create();
    // The number orders the overlay's nodes, higher in front; the flag says whether the node
    // covers the scene.
    Overlay::instance().add(banner, 0, false);
    tapAndBack();
    EXPECT_EQ(touches, 1) << "a banner leaves the scene its input";
    EXPECT_EQ(keysHeard, 1);

    eng::Node* ad = eng::Node::create();
    ad->setContentSize({640, 960});
    Overlay::instance().add(ad, 10, true);
    EXPECT_TRUE(Overlay::instance().isCovering());
    tapAndBack();
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keysHeard, 1);

    ad->setVisible(false);
    tapAndBack();
    EXPECT_EQ(touches, 2) << "a hidden ad covers nothing";
    // Shown again first, so that the removal, and not the hiding, is what ends the covering.
    ad->setVisible(true);
    Overlay::instance().remove(ad);
    EXPECT_FALSE(Overlay::instance().isCovering());
    tapAndBack();
    EXPECT_EQ(touches, 3);
    // One each for the banner, the hidden ad and the removed ad. The Back sent under the visible
    // ad is not made up for later.
    EXPECT_EQ(keysHeard, 3);
}

TEST_F(OverlayTest, ACoveringNodeRemovedByOtherHandsNoLongerCovers) {
    eng::Node* ad = eng::Node::create();
    Overlay::instance().add(ad, 10, true);
    ad->removeFromParent(true);
    // The node left without the overlay being told, so a frame is run before it is asked.
    frames(1);
    EXPECT_FALSE(Overlay::instance().isCovering());
    tapAndBack();
    EXPECT_EQ(touches, 1);
}

TEST_F(OverlayTest, APlayerSeesTheFrontMostCoveringNodeAndWhatIsAboveIt) {
    eng::Node* banner = eng::Node::create();
    eng::Node* ad = eng::Node::create();
    eng::Node* toast = eng::Node::create();
    Overlay::instance().add(banner, 0, false);
    Overlay::instance().add(toast, 20, false);
    // Added last, yet its 10 puts it between the banner's 0 and the toast's 20. It is given no
    // size: the flag alone makes it cover.
    Overlay::instance().add(ad, 10, true);
    // Back to front, starting at the covering node; the banner behind it is left out.
    EXPECT_THAT(Overlay::instance().seenChildren(), testing::ElementsAre(ad, toast));
    Overlay::instance().remove(ad);
    EXPECT_THAT(Overlay::instance().seenChildren(), testing::ElementsAre(banner, toast));
}

TEST_F(OverlayTest, ItsNodesRunTheirSchedulesAndAreDumpedWithTheScene) {
    eng::Node* banner = eng::Node::create();
    banner->setName("banner");
    bool ran = false;
    banner->scheduleOnce([&](float) { ran = true; }, 0.5f, "later");
    Overlay::instance().add(banner, 0, false);
    // 40 frames of 1/60 s are about 0.67 s, past the 0.5 s delay.
    frames(40);
    EXPECT_TRUE(ran);
    // The overlay is not part of the running scene, so its root is handed over separately.
    const std::string dump = eng::dumpScene(director().getRunningScene(), Overlay::instance().root());
    EXPECT_NE(dump.find("\"overlay\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"banner\""), std::string::npos);
}

TEST_F(OverlayTest, TheDirectorsResetEmptiesIt) {
    // The overlay is one shared instance, so a covering node left in it would block input in the
    // next test.
    Overlay::instance().add(eng::Node::create(), 10, true);
    director().reset();
    EXPECT_FALSE(Overlay::instance().isCovering());
    EXPECT_TRUE(Overlay::instance().seenChildren().empty());
}

}  // namespace
