// Scene transitions: a scene that shows the outgoing and the incoming scene
// for a while and then hands over to the incoming one.
//
//   director.replaceScene(eng::TransitionFade::create(0.3f, next));
//   director.replaceScene(eng::TransitionSlideInL::create(0.15f, hub));
//
// The incoming scene enters when the transition starts; the outgoing one
// leaves (and is cleaned up unless it stays on the scene stack) when it ends.
// Touches are ignored while a transition runs.
#pragma once

#include "engine/scene/scene.h"

namespace eng {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    // Set by the director as the transition takes the screen.
    void setOutScene(Scene* scene) { out_ = RefPtr<Scene>(scene); }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) override;
    const char* typeName() const override { return "TransitionScene"; }

protected:
    TransitionScene(float duration, Scene* in);
    // Draws both scenes at progress 0..1.
    virtual void drawTransition(Renderer& renderer, const Affine& world, uint8_t opacity, float progress) = 0;
    void finish();

    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_;
    float elapsed_ = 0;
    bool finished_ = false;
};

// Fades the outgoing scene to black, then the incoming scene in from black.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);

private:
    using TransitionScene::TransitionScene;
    void drawTransition(Renderer& renderer, const Affine& world, uint8_t opacity, float progress) override;
};

// The incoming scene slides in from one side, pushing the outgoing one out.
class TransitionSlideIn : public TransitionScene {
protected:
    TransitionSlideIn(float duration, Scene* in, float direction)
        : TransitionScene(duration, in), direction_(direction) {}

private:
    void drawTransition(Renderer& renderer, const Affine& world, uint8_t opacity, float progress) override;
    float direction_;  // -1: enters from the left, +1: from the right
};

class TransitionSlideInL : public TransitionSlideIn {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);

private:
    TransitionSlideInL(float duration, Scene* in) : TransitionSlideIn(duration, in, -1) {}
};

class TransitionSlideInR : public TransitionSlideIn {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);

private:
    TransitionSlideInR(float duration, Scene* in) : TransitionSlideIn(duration, in, 1) {}
};

}  // namespace eng
