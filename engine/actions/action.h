// Actions change a node over time: the action manager steps every running
// action once a frame with the frame's delta.
//
//   node->runAction(eng::Sequence::create(eng::DelayTime::create(3), eng::CallFunc::create(go)));
//
// An action runs on one target at a time. step(dt) returns the part of dt left
// over once the action finished, so that sequences hand it to the next action
// and several short steps can complete within one frame.
#pragma once

#include "engine/base/ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    // The target is not retained here; the action manager retains it while the action runs.
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Total time in seconds; 0 for instant actions, negative for endless ones.
    virtual float getDuration() const { return 0; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action spread over a duration: update(t) gets the progress 0..1.
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration_; }
    float getDuration() const override { return duration_; }
    float getElapsed() const { return static_cast<float>(elapsed_); }

protected:
    explicit ActionInterval(float duration) : duration_(duration < 0 ? 0 : duration) {}
    virtual void update(float progress) = 0;

private:
    float duration_;
    double elapsed_ = 0;
};

// An action done at once, on its first step.
class ActionInstant : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    virtual void execute() = 0;

private:
    bool done_ = false;
};

}  // namespace eng
