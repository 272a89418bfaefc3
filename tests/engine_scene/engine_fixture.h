// A clean director for each test: no scenes, 640 x 960 frame at one pixel per
// design unit, fixed width, and an empty release pool afterwards.
#pragma once

#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        director().setFrameSize({640, 960});
        director().setDesignResolutionSize(640, 960, eng::ResolutionPolicy::FixedWidth);
    }
    void TearDown() override { director().reset(); }

    static eng::Director& director() { return eng::Director::instance(); }
    // A running scene to hang nodes on, so that their actions and schedules run.
    eng::Scene* runScene() {
        eng::Scene* scene = eng::Scene::create();
        director().runWithScene(scene);
        return scene;
    }
    static void frames(int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) director().mainLoop(dt);
    }
};
