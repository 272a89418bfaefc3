// The first screen: "splash.png" for 3 s, then onboarding on a first start
// (isFirstTime) or the home hub at its friend tab. The splash never clears
// isFirstTime; onboarding does.
//
//   eng::Director::instance().runWithScene(SplashScene::scene());
#pragma once

#include "engine/scene/scene.h"

class SplashScene : public eng::Layer {
public:
    static constexpr float kShowSeconds = 3.0f;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr const char* kPicture = "splash.png";

    static eng::Scene* scene();
    // Null when the layer cannot be built.
    static SplashScene* create();

    bool init() override;
    static void gotoOpening();
    static void gotoTitle();

    const char* typeName() const override { return "SplashScene"; }
};
