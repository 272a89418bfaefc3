// Input events and touches, as the listeners receive them. Locations are in
// design units with y up.
#pragma once

#include "engine/base/geometry.h"

namespace eng {

class Node;

class Touch {
public:
    Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 start_, previous_, location_;
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    // The node of the listener being called.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }
    // Listeners further back get nothing more of this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventTouch : public Event {
public:
    explicit EventTouch(TouchPhase phase) : Event(Type::Touch), phase_(phase) {}
    TouchPhase getPhase() const { return phase_; }

private:
    TouchPhase phase_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(int keyCode, bool pressed) : Event(Type::Keyboard), keyCode_(keyCode), pressed_(pressed) {}
    int getKeyCode() const { return keyCode_; }
    bool isPressed() const { return pressed_; }

private:
    int keyCode_;
    bool pressed_;
};

}  // namespace eng
