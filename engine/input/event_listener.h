// Listeners for touches (one touch at a time) and keys. Bind one to a node
// with EventDispatcher::addEventListenerWithSceneGraphPriority: it then hears
// events while the node is visible in the running scene, front-most first.
//
//   auto* listener = eng::EventListenerTouchOneByOne::create();
//   listener->setSwallowTouches(true);
//   listener->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return containsWorldPoint(t->getLocation()); };
//   listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { clicked(); };
//   eng::Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
#pragma once

#include "engine/base/ref.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace eng {

class Event;
class Node;
class Touch;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };
    Type getType() const { return type_; }
    Node* getNode() const { return node_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    // Returns whether the listener takes the touch; only then does it get the rest of it.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener that takes a touch hides it from the listeners behind.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    bool hasClaimed(int touchId) const {
        return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
    }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool swallow_ = false;
    std::vector<int> claimed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace eng
