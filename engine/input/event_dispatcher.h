// Delivers touches and keys to the listeners of nodes in the running scene.
// Order: front-most first, the reverse of the drawing order; nodes that are
// invisible (themselves or an ancestor) or not in the running scene get
// nothing. The system overlay (overlay.h) is in front of the scene, and while
// a full-screen ad covers it the scene's listeners hear nothing. No touches
// reach the scenes while a transition runs.
//
// The backends and the script driver feed it: touch(phase, id, location in
// design units), key(code, pressed) and wheel(location, delta). A wheel turn
// (or a touchpad's two-finger scroll) goes to the front-most WheelTarget
// under the pointer: the node of a touch listener that also implements it.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/event.h"
#include "engine/input/event_listener.h"

#include <map>
#include <vector>

namespace eng {

class EventListener;
class EventListenerTouchOneByOne;
class Node;

// A node that scrolls under the mouse wheel. delta is how far the content
// should move, in design units (y up); true when it took the turn.
class WheelTarget {
public:
    virtual ~WheelTarget() = default;
    virtual bool onWheel(Vec2 location, Vec2 delta) = 0;
};

class EventDispatcher {
public:
    // The dispatcher retains the listener; removing the node removes it.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    size_t listenerCount() const { return listeners_.size(); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void touch(TouchPhase phase, int id, Vec2 location);
    void key(int keyCode, bool pressed);
    // True when a target under location took the turn.
    bool wheel(Vec2 location, Vec2 delta);
    // Ends every touch in progress as cancelled (the application went to the background).
    void cancelAllTouches();

private:
    // Listeners of the given type in dispatch order, retained for the call.
    std::vector<RefPtr<EventListener>> ordered(int type) const;
    void touchBegan(Touch& touch);
    void touchFollow(Touch& touch, TouchPhase phase);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, Touch> touches_;
    bool enabled_ = true;
};

}  // namespace eng
