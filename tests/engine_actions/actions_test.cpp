// Actions stepped by a set frame clock.
#include "../engine_scene/engine_fixture.h"

#include "engine/actions/animate.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/scene/capture.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "tests/support/test_folder.h"

#include <SDL.h>

#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

using namespace eng;

// Runs actions on nodes and sprites in a live scene and checks their state after frames of chosen
// length, so the expected values can be worked out by hand. A test adds its node to the running
// scene, starts the actions and calls frames() with a count and the seconds per frame. Time adds
// up over the calls within a test, and several tests depend on what one frame leaves for the next
// action.
TEST_F(EngineTest, MovesAndFadesInterpolateOverTheirDuration) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->setPosition(10, 10);
    node->runAction(MoveTo::create(1, {110, 210}));
    node->runAction(FadeTo::create(1, 55));
    frames(1, 0.25f);
    // A quarter of the way: 10 + 100 × 0.25 = 35 and 10 + 200 × 0.25 = 60. Opacity falls from 255
    // towards 55, so it stands at 255 - 50 = 205.
    EXPECT_NEAR(node->getPositionX(), 35, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
    EXPECT_EQ(node->getOpacity(), 205);
    frames(1, 1.0f);  // past the end: exactly at the target, and done
    EXPECT_EQ(node->getPosition(), Vec2(110, 210));
    EXPECT_EQ(node->getOpacity(), 55);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, MoveByStartsFromWhereTheNodeIsWhenItStarts) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->setPosition(5, 0);
    // The second move must take its start when its turn comes: 5 + 10 + 10 = 25. Had both taken it
    // at creation, the node would end at 15.
    node->runAction(Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {10, 0})));
    frames(1, 1.0f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-4);
}

TEST_F(EngineTest, SequenceHandsLeftoverTimeOnAndRunsInstantStepsInOrder) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<std::string> calls;
    // The list closes with a nullptr, which must not upset the steps before it.
    node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { calls.push_back("a"); }),
                                      Hide::create(), CallFunc::create([&] { calls.push_back("b"); }),
                                      DelayTime::create(0.5f), Show::create(), nullptr}));
    frames(1, 0.4f);
    EXPECT_TRUE(calls.empty());
    frames(1, 0.2f);  // 0.6 s: past the first delay
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(node->isVisible());
    // The second delay began at 0.5 s with 0.1 s already spent, so 0.4 s more finishes it. If the
    // leftover were lost, it would still have 0.1 s to go and the node would stay hidden.
    frames(1, 0.4f);  // 1.0 s
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, FadeInAndOutStartFromTheCurrentOpacity) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->setOpacity(100);
    node->runAction(FadeIn::create(1));
    frames(1, 0.5f);
    // Halfway from 100 to 255 is 177.5, hence the tolerance of 1. A fade starting at 0 would be
    // near 128.
    EXPECT_NEAR(node->getOpacity(), 178, 1);
    // Without this, the unfinished fade in would go on setting the opacity against the fade out.
    node->stopAllActions();
    node->runAction(FadeOut::create(1));
    frames(1, 1);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(EngineTest, RepeatForeverRestartsAndCarriesTime) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int count = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++count; }))));
    frames(10, 0.1f);
    EXPECT_EQ(count, 10);
    frames(1, 0.35f);  // several rounds in one long frame
    // 0.35 s holds three rounds of 0.1 s, so 10 becomes 13, with about 0.05 s carried into the
    // next round.
    EXPECT_EQ(count, 13);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // An endless instant loop runs once a frame instead of hanging.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++count; })));
    // The count rises by one from the instant loop alone; the default frame has to be shorter than
    // the roughly 0.05 s the first loop still needs.
    frames(1);
    EXPECT_EQ(count, 14);
}

TEST_F(EngineTest, RemoveSelfInASequenceStopsTheRest) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    bool after = false;
    node->runAction(
        Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    frames(1, 0.2f);
    // Asked of the scene, because the node may have been destroyed when it was removed.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after);
}

TEST_F(EngineTest, StoppingActionsByTagAndOneByOne) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    Action* move = node->runAction(MoveBy::create(1, {100, 0}));
    Action* fade = FadeOut::create(1);
    // The tag is set before the action runs, and both ways of stopping are used before the first
    // frame, so neither action gets to change the node.
    fade->setTag(7);
    node->runAction(fade);
    EXPECT_EQ(node->getActionByTag(7), fade);
    node->stopActionByTag(7);
    node->stopAction(move);
    frames(1, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(EngineTest, FramesAnimateAndRestoreTheOriginalPictureWhenAsked) {
    const auto dir = freshTestFolder("engine_animate");
    std::vector<std::string> files;
    // The pictures differ in width, so the sprite's content size tells which one is showing.
    for (int w : {10, 20, 30}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, 5, 32, SDL_PIXELFORMAT_ARGB8888);
        files.push_back((dir / ("f" + std::to_string(w) + ".png")).string());
        ASSERT_TRUE(savePng(s, files.back()));
        SDL_FreeSurface(s);
    }
    Scene* scene = runScene();
    for (bool restore : {true, false}) {
        // Starts on the 30 wide picture, which is not part of the animation, so a restored picture
        // cannot be confused with its last frame.
        Sprite* sprite = Sprite::create(files[2]);
        scene->addChild(sprite);
        auto* animate = Animate::create(Animation::create({files[0], files[1]}, 0.1f));
        animate->setRestoreOriginalFrame(restore);
        sprite->runAction(animate);
        frames(1, 0.05f);
        EXPECT_EQ(sprite->getContentSize().width, 10);
        frames(1, 0.1f);
        EXPECT_EQ(sprite->getContentSize().width, 20);
        // The clock stands at 0.05, 0.15 and now 0.25 s. Two pictures of 0.1 s end at 0.2 s, so
        // the animation is over and the restore choice shows.
        frames(1, 0.1f);
        EXPECT_EQ(sprite->pictureName(), restore ? files[2] : files[1]);
        EXPECT_EQ(sprite->getContentSize().width, restore ? 30 : 20);
    }
    TextureCache::instance().removeAllTextures();
    std::filesystem::remove_all(dir);
}
