// Runs the actions of every node: the director steps it once a frame before
// the nodes' updates. It retains each running action and its target; an
// action that finishes is stopped and dropped.
//
// Actions of a node that is not in the running scene are paused (Node pauses
// and resumes its target on exit and enter).
#pragma once

#include "engine/actions/action.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"

#include <cstddef>
#include <vector>

namespace eng {

class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    // Removal stops the action (an animation then restores its first picture when asked to).
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);
    void removeAllActions();

private:
    struct Entry {
        RefPtr<Action> action;
        RefPtr<Node> target;
        bool paused;
        bool dead;
    };
    void finish(Entry& entry);
    void sweep();

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    bool updating_ = false;
};

}  // namespace eng
