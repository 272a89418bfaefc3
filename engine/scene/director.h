// The director: the design resolution and its policy, the scene stack, and the
// frame loop body (queued main-thread tasks, scheduler and actions, drawing,
// after-draw tasks, the release pool).
//
//   auto& director = eng::Director::instance();
//   director.setDesignResolutionSize(640, 960, eng::ResolutionPolicy::FixedWidth);
//   director.runWithScene(SplashScene::scene());
//   director.replaceScene(eng::TransitionFade::create(0.3f, next));   // at the next frame
//
// Fixed width shows the whole design width and as much height as the frame's
// shape gives; fixed height the whole height and a varying width. Nothing is
// cropped, so the visible origin is (0, 0) and the win size is the visible size.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/base/service_slot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TransitionScene;

enum class ResolutionPolicy { FixedWidth, FixedHeight };

class Director {
public:
    static Director& instance();

    // --- resolution
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getVisibleSize() const { return visible_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return visible_; }
    // Pixels per design unit.
    float getContentScale() const { return scale_; }
    // A frame pixel (top-left origin) to design space (bottom-left origin, y up).
    Vec2 convertToDesign(Vec2 pixel) const;

    // --- scenes
    // Shows the first scene at once.
    void runWithScene(Scene* scene);
    // These take effect at the next frame, as the loop swaps scenes between update and draw.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Popping the last scene ends the program.
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }
    size_t getSceneCount() const { return stack_.size(); }
    bool isOnStack(const Scene* scene) const;
    bool isInTransition() const;
    // Called by a transition when it is done: the scene it brought in takes its place.
    void finishTransition(TransitionScene* transition);

    // --- loop
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    float getDeltaTime() const { return delta_; }
    uint64_t getTotalFrames() const { return frames_; }

    // One frame with the given delta: tasks, updates, scene swap, draw, after-draw tasks, pool.
    void mainLoop(float dt);
    // Draws the running scene (no updates); a no-op without a renderer.
    void drawScene();
    // Whether the last drawScene drew anything: false when the frame was the
    // same as the one before it (nothing to show again) or there is no renderer.
    bool lastFrameDrawn() const { return lastFrameDrawn_; }
    // Runs once, right after the next frame is drawn (screen captures).
    void runAfterNextDraw(std::function<void()> task);
    bool hasAfterDrawTasks() const { return !afterDraw_.empty(); }

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }
    EventDispatcher* getEventDispatcher() const { return dispatcher_.get(); }

    // Asks the application loop to end.
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }
    // Leaves every scene (with cleanup) and forgets all state: tests, shutdown.
    void reset();
    // Its scenes leave (see reset) while the services they reach are still there.
    ~Director();

private:
    friend class ServiceSlot<Director>;
    Director();
    void updateVisibleSize();
    void swapToNextScene();
    void drawStats();
    // No node changed, and the scene, overlay, renderer and mapping are those
    // of the last frame drawn, which the renderer still shows.
    bool nothingChangedSinceLastDraw() const;

    Size frame_{640, 960};
    Size design_{640, 960};
    Size visible_{640, 960};
    float scale_ = 1;
    ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;

    double interval_ = 1.0 / 60;
    bool animating_ = true;
    bool displayStats_ = false;
    bool endRequested_ = false;
    bool lastFrameDrawn_ = false;
    bool sceneLeft_ = false;  // a scene left the screen this frame: its pictures may be unused now
    float delta_ = 0;
    uint64_t frames_ = 0;
    float smoothedDelta_ = 1.0f / 60;

    Renderer* renderer_ = nullptr;
    // What the last frame drawn was drawn from.
    struct DrawnFrom {
        uint64_t changes = 0;
        const Scene* scene = nullptr;
        const Node* overlay = nullptr;
        const Renderer* renderer = nullptr;
        float scale = 0;
        Vec2 origin;
        Size frame;
        bool operator==(const DrawnFrom&) const = default;
    };
    DrawnFrom drawn_;
    std::vector<std::function<void()>> afterDraw_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> dispatcher_;
};

}  // namespace eng
