// Director: see director.h.
#include "engine/scene/director.h"

#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/draw_changes.h"
#include "engine/scene/overlay.h"
#include "engine/scene/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/stats_overlay.h"
#include "engine/scene/texture.h"
#include "engine/scene/transition.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace eng {

// Runs the frame loop and decides which scene is on screen. Scene requests change the stack and
// set next_, and swapToNextScene later makes that scene the running one, sending the exit, cleanup
// and enter calls. mainLoop fixes the order of a frame: queued tasks, swap, updates, swap, draw,
// then the release of pooled objects and unused textures. Drawing is skipped when nothing it
// depends on has changed since the last drawn frame.
Director& Director::instance() { return ServiceSlot<Director>::get(); }

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() { reset(); }

// --- resolution

void Director::setFrameSize(Size pixels) {
    frame_ = pixels;
    updateVisibleSize();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = {width, height};
    policy_ = policy;
    updateVisibleSize();
}

// The fixed side sets the scale and the other side follows. A 1280 x 2560 frame with a 640 x 960
// design at fixed width gives scale 2 and a visible size of 640 x 1280. Sizes of zero or less keep
// the previous values, which also avoids dividing by zero.
void Director::updateVisibleSize() {
    if (design_.width <= 0 || design_.height <= 0 || frame_.width <= 0 || frame_.height <= 0) return;
    if (policy_ == ResolutionPolicy::FixedWidth) {
        scale_ = frame_.width / design_.width;
        visible_ = {design_.width, frame_.height / scale_};
    } else {
        scale_ = frame_.height / design_.height;
        visible_ = {frame_.width / scale_, design_.height};
    }
    if (renderer_) renderer_->setMapping(scale_, getVisibleOrigin(), frame_);
}

// Pixels count down from the top and design units up from the bottom: at scale 2 in a frame 1920
// high, pixel (100, 1820) becomes (50, 50).
Vec2 Director::convertToDesign(Vec2 pixel) const { return {pixel.x / scale_, (frame_.height - pixel.y) / scale_}; }

// --- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    next_ = RefPtr<Scene>(scene);
    swapToNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // running_ holds its own reference, so the scene on screen outlives its stack entry until the
    // swap.
    stack_.back() = RefPtr<Scene>(scene);
    next_ = RefPtr<Scene>(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    stack_.emplace_back(scene);
    next_ = RefPtr<Scene>(scene);
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    if (stack_.empty()) {
        // next_ is left alone here, so the popped scene stays the running one until the loop ends
        // or reset() is called.
        log::info("Director: the last scene was popped; ending");
        end();
        return;
    }
    next_ = stack_.back();
}

void Director::popToRootScene() {
    if (stack_.size() <= 1) return;
    stack_.resize(1);
    next_ = stack_.back();
}

bool Director::isOnStack(const Scene* scene) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](const RefPtr<Scene>& s) { return s.get() == scene; });
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(running_.get()) != nullptr; }

// Puts the incoming scene in the transition's stack entry, so that the coming swap finds the
// transition off the stack and cleans it up.
void Director::finishTransition(TransitionScene* transition) {
    Scene* in = transition->getInScene();
    for (auto& s : stack_)
        if (s.get() == transition) s = RefPtr<Scene>(in);
    // Only when nothing else was asked for meanwhile.
    if (!next_ || next_.get() == transition) next_ = RefPtr<Scene>(in);
}

void Director::swapToNextScene() {
    RefPtr<Scene> old = running_;
    RefPtr<Scene> next = next_;
    // next_ stays set while the old scene leaves: a transition checks it to
    // keep the scene it brought in.
    struct ClearNext {
        // Clears the slot on every return path, but just if it still holds the scene being swapped
        // in. A different scene requested from within onExit or onEnter therefore survives until
        // the next swap.
        RefPtr<Scene>& slot;
        RefPtr<Scene> value;
        ~ClearNext() {
            if (slot == value) slot = RefPtr<Scene>();
        }
    } clearNext{next_, next};
    if (old == next) return;
    auto* incomingTransition = dynamic_cast<TransitionScene*>(next.get());
    if (incomingTransition) incomingTransition->setOutScene(old.get());
    // A transition keeps the outgoing scene on screen and leaves it when done.
    if (old && !incomingTransition) {
        if (old->isRunning()) old->onExit();
        // A scene covered by pushScene is still on the stack, so it exits without cleanup and can
        // be entered again after a pop.
        if (!isOnStack(old.get())) old->cleanup();
    }
    running_ = next;
    sceneLeft_ = sceneLeft_ || old;
    if (!running_) return;
    // A scene brought in by a transition may already be running; it then gets the finish call
    // without a second onEnter.
    if (!running_->isRunning()) {
        running_->onEnter();
        if (!incomingTransition) running_->onEnterTransitionDidFinish();
    } else if (dynamic_cast<TransitionScene*>(old.get())) {
        running_->onEnterTransitionDidFinish();
    }
}

// --- loop

void Director::mainLoop(float dt) {
    delta_ = dt;
    // A moving average for the stats display: from 0.016, one frame of 0.116 s raises it to 0.026.
    smoothedDelta_ = smoothedDelta_ * 0.9f + dt * 0.1f;
    MainThreadQueue::instance().drain();
    // Picks up requests from the queued tasks or the previous frame, so the updates below run with
    // the new scene in place.
    if (next_) swapToNextScene();
    actions_->update(dt);
    scheduler_->update(dt);
    // Scenes requested by actions or scheduled callbacks are swapped in before drawing, so they
    // appear in this same frame.
    if (next_) swapToNextScene();
    drawScene();
    ++frames_;
    AutoreleasePool::instance().clear();
    // Pictures only a closed screen drew would otherwise stay in memory for
    // good; a screen that comes back loads them again.
    TextureCache::instance().trimUnused(sceneLeft_);
#ifdef __GLIBC__
    // Nor does the heap give back the pages the closed screen's small
    // pieces (labels, glyphs, nodes) freed between those still in use.
    if (sceneLeft_) malloc_trim(0);
#endif
    // Cleared after the trimming, since either of the two swaps above may have set it.
    sceneLeft_ = false;
}

void Director::drawScene() {
    if (renderer_ && nothingChangedSinceLastDraw()) {
        lastFrameDrawn_ = false;
    } else if (renderer_) {
        renderer_->setMapping(scale_, getVisibleOrigin(), frame_);
        renderer_->beginFrame();
        if (running_) running_->visit(*renderer_, Affine::identity(), 255);
        if (Node* overlay = Overlay::instance().root()) overlay->visit(*renderer_, Affine::identity(), 255);
        if (displayStats_) drawStatsOverlay(*renderer_, smoothedDelta_, frames_);
        lastFrameDrawn_ = renderer_->endFrame();
        // Changes made while drawing (a layout arranging its children) are in the frame.
        drawn_ = {drawChanges::count(), running_.get(), Overlay::instance().root(), renderer_, scale_,
                  getVisibleOrigin(),   frame_};
    } else {
        lastFrameDrawn_ = false;
    }
    std::vector<std::function<void()>> tasks;
    // Swapped out first, so a task that queues another does not alter the list being walked; the
    // new one waits for the next draw. The tasks run even when the frame was skipped or there is
    // no renderer.
    tasks.swap(afterDraw_);
    for (auto& task : tasks) task();
}

bool Director::nothingChangedSinceLastDraw() const {
    // Needs a renderer, which drawScene checks first. The stats show changing numbers, so they
    // force a redraw each frame.
    if (displayStats_ || !renderer_->showsLastFrame()) return false;
    const DrawnFrom now{drawChanges::count(), running_.get(), Overlay::instance().root(), renderer_, scale_,
                        getVisibleOrigin(),   frame_};
    return now == drawn_;
}

void Director::runAfterNextDraw(std::function<void()> task) { afterDraw_.push_back(std::move(task)); }

// The resolution settings and the renderer pointer are kept.
void Director::reset() {
    next_ = RefPtr<Scene>();
    std::vector<RefPtr<Scene>> stack;
    // The members are emptied before any scene is told to leave, so a scene that asks the director
    // during onExit or cleanup finds no stack and no running scene, while the locals keep the
    // scenes alive.
    stack.swap(stack_);
    RefPtr<Scene> running = running_;
    running_ = RefPtr<Scene>();
    if (running) {
        if (running->isRunning()) running->onExit();
        running->cleanup();
    }
    for (auto& s : stack)
        if (s != running) s->cleanup();
    stack.clear();
    running = RefPtr<Scene>();
    // Dropped after the scenes have left, so tasks they queue on their way out go too.
    afterDraw_.clear();
    Overlay::instance().reset();
    actions_->removeAllActions();
    scheduler_->unscheduleAll();
    dispatcher_->removeAllEventListeners();
    animating_ = true;
    endRequested_ = false;
    frames_ = 0;
    // Comes last, to release what the steps above put in the pool.
    AutoreleasePool::instance().clear();
}

}  // namespace eng
