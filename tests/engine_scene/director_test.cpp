// The director: resolution policies, the scene stack and transitions.
#include "engine_fixture.h"

#include "engine/scene/transition.h"

#include <string>
#include <vector>

using namespace eng;

namespace {

// Records its life-cycle calls into a shared log.
class LoggedScene : public Scene {
public:
    // The log is borrowed through a raw pointer and written to on exit and cleanup too, so it has
    // to live longer than the scene.
    LoggedScene(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    // The scene goes straight to the release pool, so a test never releases it. It must be handed
    // to the director before the next frame ends, or the pool drops the last reference.
    static LoggedScene* make(const std::string& name, std::vector<std::string>* log) {
        return autoreleased(new LoggedScene(name, log));
    }
    // The base class runs first in each of the three overrides, so a log entry means that step of
    // the base class is already done.
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(name_ + ".enter");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(name_ + ".exit");
    }
    void cleanup() override {
        Scene::cleanup();
        log_->push_back(name_ + ".cleanup");
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// The log outlives the scenes: the fixture's tear-down still cleans them up.
class SceneStackTest : public EngineTest {
protected:
    // A fixture member, not a local of each test, because locals are gone by the time TearDown
    // resets the director.
    std::vector<std::string> log;
};

}  // namespace

// One row of the table below: frame is in pixels, visible is in design units, and scale is pixels
// per design unit.
struct PolicyCase {
    Size frame;
    ResolutionPolicy policy;
    Size visible;
    float scale;
};

// EngineTest's SetUp has already set a 640 x 960 frame with fixed width, and each case then
// overrides both the frame and the policy.
class PolicyTest : public EngineTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(PolicyTest, VisibleSizeFollowsThePolicy) {
    const PolicyCase& c = GetParam();
    director().setFrameSize(c.frame);
    director().setDesignResolutionSize(640, 960, c.policy);
    // The tolerance is for expected sizes written to two decimals: 975 / (450 / 640) is
    // 1386.666..., given as 1386.67.
    EXPECT_NEAR(director().getVisibleSize().width, c.visible.width, 0.01);
    EXPECT_NEAR(director().getVisibleSize().height, c.visible.height, 0.01);
    EXPECT_EQ(director().getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(director().getWinSize(), director().getVisibleSize());
    EXPECT_FLOAT_EQ(director().getContentScale(), c.scale);
    EXPECT_EQ(director().getFrameSize(), c.frame);
    // The frame's corners map to the visible area's corners.
    Vec2 topRight = director().convertToDesign({c.frame.width, 0});
    // Frame y counts down from the top and design y counts up from the bottom, so frame y 0 comes
    // back as the full visible height. For the 768 x 1024 case the corner (768, 0) becomes (720,
    // 960).
    EXPECT_NEAR(topRight.x, c.visible.width, 0.01);
    EXPECT_NEAR(topRight.y, c.visible.height, 0.01);
}

// The fixed side keeps its design length and sets the scale, and the other side follows from the
// frame. With FixedHeight, 1024 / 960 is the scale and 768 divided by it gives a width of 720.
// With FixedWidth, a 640 pixel frame has scale 1, so 1386 pixels of height stay 1386 units.
INSTANTIATE_TEST_SUITE_P(
    Frames, PolicyTest,
    ::testing::Values(PolicyCase{{768, 1024}, ResolutionPolicy::FixedHeight, {720, 960}, 1024.0f / 960},
                      PolicyCase{{640, 960}, ResolutionPolicy::FixedWidth, {640, 960}, 1},
                      PolicyCase{{450, 975}, ResolutionPolicy::FixedWidth, {640, 1386.67f}, 450.0f / 640},
                      PolicyCase{{640, 1386}, ResolutionPolicy::FixedWidth, {640, 1386}, 1}));

TEST_F(SceneStackTest, ReplaceTakesEffectAtTheNextFrameAndCleansTheOldScene) {
    director().runWithScene(LoggedScene::make("a", &log));
    // The first scene enters inside runWithScene itself; no frame has run yet.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter"}));
    Scene* b = LoggedScene::make("b", &log);
    director().replaceScene(b);
    // replaceScene only notes the request, so code still running in the old scene keeps a live
    // scene until the next frame.
    EXPECT_NE(director().getRunningScene(), b);
    frames(1);
    EXPECT_EQ(director().getRunningScene(), b);
    // In a plain replace the old scene has left and been cleaned up before the new one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit", "a.cleanup", "b.enter"}));
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(SceneStackTest, PushKeepsTheSceneBelowAndPopReentersIt) {
    Scene* a = LoggedScene::make("a", &log);
    director().runWithScene(a);
    director().pushScene(LoggedScene::make("b", &log));
    // This frame carries out the push. Without it b would not have entered before the pop is asked
    // for.
    frames(1);
    EXPECT_EQ(director().getSceneCount(), 2u);
    director().popScene();
    frames(1);
    EXPECT_EQ(director().getRunningScene(), a);
    // The push makes a exit but not clean up, so the same object can enter again. The popped b
    // gets both calls, before a comes back.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.exit", "b.enter", "b.exit", "b.cleanup", "a.enter"}));
    // Popping the last scene ends the program.
    director().popScene();
    // The request shows at once, without another frame.
    EXPECT_TRUE(director().isEndRequested());
}

TEST_F(SceneStackTest, FadeShowsBothScenesThenHandsOver) {
    director().runWithScene(LoggedScene::make("a", &log));
    Scene* b = LoggedScene::make("b", &log);
    // The transition is a scene itself and wraps b, so it is what the director is given to replace
    // a with.
    auto* fade = TransitionFade::create(0.3f, b);
    director().replaceScene(fade);
    frames(1);
    EXPECT_TRUE(director().isInTransition());
    // Unlike in a plain replace, the new scene enters while the old one has not yet exited.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter"}));  // a stays on screen meanwhile
    // One frame and then twenty at 1/60 s make 0.35 s in all.
    frames(20);                                                        // past 0.3 s
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter", "a.exit", "a.cleanup"}));
    // Neither a nor the finished fade stays behind on the stack.
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(SceneStackTest, PushWithASlideKeepsTheOldSceneForThePop) {
    Scene* a = LoggedScene::make("a", &log);
    director().runWithScene(a);
    Scene* b = LoggedScene::make("b", &log);
    director().pushScene(TransitionSlideInR::create(0.15f, b));
    // Twelve frames are 0.2 s, enough for the 0.15 s slide to end.
    frames(12);
    EXPECT_EQ(director().getRunningScene(), b);
    // A slide moves scenes about, so b has to end exactly at the origin, and so does a once it is
    // shown again.
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
    // There is no a.cleanup here: a is still on the stack under b and is needed by the pop.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter", "a.exit"}));
    director().popScene();
    frames(1);
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_EQ(a->getPosition(), Vec2(0, 0));
}

TEST_F(SceneStackTest, AReplaceDuringATransitionLeavesBothOfItsScenes) {
    director().runWithScene(LoggedScene::make("a", &log));
    director().replaceScene(TransitionSlideInL::create(1.0f, LoggedScene::make("b", &log)));
    // Two frames are about 0.03 s of a 1 s slide, so both scenes have entered and neither has
    // left.
    frames(2);
    Scene* c = LoggedScene::make("c", &log);
    director().replaceScene(c);
    frames(1);
    EXPECT_EQ(director().getRunningScene(), c);
    // Both scenes of the broken-off slide get their exit and cleanup, the outgoing one first,
    // before c enters.
    EXPECT_EQ(
        log, (std::vector<std::string>{"a.enter", "b.enter", "a.exit", "a.cleanup", "b.exit", "b.cleanup", "c.enter"}));
    // Seventy frames are about 1.17 s, longer than the whole slide, so a transition still running
    // would have put b in place by now.
    frames(70);  // the abandoned transition never comes back
    EXPECT_EQ(director().getRunningScene(), c);
}

TEST_F(EngineTest, StoppedAnimationIsReported) {
    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    director().startAnimation();
    EXPECT_TRUE(director().isAnimating());
    director().setAnimationInterval(1.0 / 30);
    // The comparison is for doubles, so an interval kept as a float would fail it.
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30);
}
