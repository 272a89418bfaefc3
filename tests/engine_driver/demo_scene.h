// A small scene of the engine's pieces for whole-program runs of the driver:
// coloured sprites made from generated surfaces (no files needed), a node
// moving and fading through actions, and a square that changes colour when
// tapped.
//
//   eng::DemoApp app;                    // an application delegate
//   return eng::Application::main(app, argc, argv);
#pragma once

#include "engine/app/application.h"
#include "engine/scene/scene.h"

namespace eng {

class DemoScene : public Scene {
public:
    static DemoScene* create();
    bool init() override;
    const char* typeName() const override { return "DemoScene"; }
    int tapCount() const { return taps_; }

    // Where the touchable square sits (design units).
    static constexpr Vec2 kSquareCentre{320, 300};

private:
    int taps_ = 0;
};

class DemoApp : public ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override;
};

}  // namespace eng
