// Scene transitions: see transition.h.
#include "engine/scene/transition.h"

#include "engine/scene/director.h"
#include "engine/scene/renderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Runs a timed change between two scenes as a scene of its own. Entering it enters the incoming
// scene as well, so both scenes run side by side; update adds up the time and, once the duration
// is reached, finish has the director take over. Drawing is separate: visit turns the elapsed time
// into a progress from 0 to 1, and the subclass's drawTransition picks and places the scenes for
// it. A negative duration becomes 0.
TransitionScene::TransitionScene(float duration, Scene* in) : in_(in), duration_(std::max(0.0f, duration)) {}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (out_ && out_->isRunning()) out_->onExitTransitionDidStart();
    if (in_ && !in_->isRunning()) in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    drawChanges::note();  // the next frame draws the transition further on
    if (elapsed_ >= duration_) finish();
}

void TransitionScene::finish() {
    // Set before the director is called, so an update that still arrives does nothing.
    finished_ = true;
    unscheduleUpdate();
    Director::instance().finishTransition(this);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director& director = Director::instance();
    // The outgoing scene always leaves; the incoming one too when something
    // else replaced the transition before it was done.
    for (Scene* scene : {out_.get(), in_.get()}) {
        if (!scene) continue;
        scene->setPosition(0, 0);
        // The director's next scene stays entered; only its position, which a slide may have
        // moved, is reset.
        if (scene == director.getNextScene()) continue;
        if (scene->isRunning()) scene->onExit();
        if (!director.isOnStack(scene)) scene->cleanup();
    }
    out_ = RefPtr<Scene>();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    out_ = RefPtr<Scene>();
}

void TransitionScene::visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!isVisible()) return;
    // A zero duration counts as done instead of dividing by zero, and a late frame is capped: 0.32
    // s of 0.3 s gives 1.
    float progress = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    drawTransition(renderer, parentToWorld * getNodeToParentTransform(), parentOpacity, progress);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return scene ? autoreleased(new TransitionFade(duration, scene)) : nullptr;
}

void TransitionFade::drawTransition(Renderer& renderer, const Affine& world, uint8_t opacity, float progress) {
    Scene* shown = progress < 0.5f ? out_.get() : in_.get();
    if (shown) shown->visit(renderer, world, opacity);
    // Progress 0.25 gives darkness 0.5 (alpha 128); at 0.5 the cover is fully black, which hides
    // the swap of scenes.
    float darkness = progress < 0.5f ? progress * 2 : (1 - progress) * 2;
    auto alpha = static_cast<uint8_t>(std::lround(std::clamp(darkness, 0.0f, 1.0f) * 255));
    Size size = Director::instance().getVisibleSize();
    renderer.fillRect(world, Rect({0, 0}, size), {0, 0, 0, alpha});
}

void TransitionSlideIn::drawTransition(Renderer& renderer, const Affine& world, uint8_t opacity, float progress) {
    float width = Director::instance().getVisibleSize().width;
    // With width 800, direction -1 and progress 0.25 the incoming scene is at -600 and the
    // outgoing one at 200, edge to edge.
    float inX = direction_ * width * (1 - progress);
    if (out_) {
        out_->setPosition(inX - direction_ * width, 0);
        out_->visit(renderer, world, opacity);
    }
    if (in_) {
        in_->setPosition(inX, 0);
        in_->visit(renderer, world, opacity);
    }
}

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
    return scene ? autoreleased(new TransitionSlideInL(duration, scene)) : nullptr;
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene) {
    return scene ? autoreleased(new TransitionSlideInR(duration, scene)) : nullptr;
}

}  // namespace eng
