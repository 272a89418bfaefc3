// Action manager: see action_manager.h.
#include "engine/actions/action_manager.h"

#include "engine/actions/action.h"
#include "engine/scene/node.h"

#include <algorithm>

namespace eng {

// Keeps the running actions as entries and removes them in two stages: finish() marks an entry
// dead and stops its action, and sweep() later takes it out of the lists. While updating_ is set,
// new entries go to pending_ and removals only mark, so entries_ keeps its size under the loop in
// update(). The sweep at the end of that loop merges pending_ in, so an action added during a step
// first runs in the next update.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry entry{RefPtr<Action>(action), RefPtr<Node>(target), paused, false};
    action->startWithTarget(target);
    if (updating_)
        pending_.push_back(std::move(entry));
    else
        entries_.push_back(std::move(entry));
}

void ActionManager::finish(Entry& entry) {
    if (entry.dead) return;
    // Set before stop(), so that a removal made from inside stop() returns early and the action is
    // not stopped twice.
    entry.dead = true;
    // Keep both alive through stop(): it may touch the target.
    RefPtr<Action> action = entry.action;
    RefPtr<Node> target = entry.target;
    // Code run by stop() may add entries and move the vector, so entry must not be used after this
    // call.
    action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_)
        if (e.action.get() == action) finish(e);
    for (auto& e : pending_)
        if (e.action.get() == action) finish(e);
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    // finish() may run code that adds entries: walk by index.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].target.get() == target) finish(entries_[i]);
    for (size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].target.get() == target) finish(pending_[i]);
    if (!updating_) sweep();
}

// Finishes only the first live match, looking through entries_ before pending_; others with the
// same tag keep running.
void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (auto* list : {&entries_, &pending_})
        for (size_t i = 0; i < list->size(); ++i) {
            Entry& e = (*list)[i];
            if (!e.dead && e.target.get() == target && e.action->getTag() == tag) {
                // Sweeping moves the entries, which leaves e invalid; hence the return straight
                // after it.
                finish(e);
                if (!updating_) sweep();
                return;
            }
        }
}

// The pointer is not retained for the caller. Dead entries are passed over, so an action already
// finished but not yet swept gives null.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto* list : {&entries_, &pending_})
        for (const Entry& e : *list)
            if (!e.dead && e.target.get() == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const auto* list : {&entries_, &pending_})
        for (const Entry& e : *list)
            if (!e.dead && e.target.get() == target) ++n;
    return n;
}

// Covers pending_ too, so an action added earlier in the same update starts out paused.
void ActionManager::pauseTarget(const Node* target) {
    for (auto* list : {&entries_, &pending_})
        for (Entry& e : *list)
            if (e.target.get() == target) e.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    for (auto* list : {&entries_, &pending_})
        for (Entry& e : *list)
            if (e.target.get() == target) e.paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Checked at each entry's turn, so an action removed or paused by an earlier one in this
        // update is not stepped.
        if (entries_[i].dead || entries_[i].paused) continue;
        RefPtr<Action> action = entries_[i].action;
        action->step(dt);
        // The step may have removed the action (a RemoveSelf cleans up its own node).
        if (!entries_[i].dead && action->isDone()) finish(entries_[i]);
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    // Dropping the last reference to a target may run destructors that remove
    // more actions: move the dead entries out before they are released.
    std::vector<Entry> dead;
    // Stable, so the surviving actions keep the order in which they are stepped.
    auto split = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
    std::move(split, entries_.end(), std::back_inserter(dead));
    entries_.erase(split, entries_.end());
    for (auto& e : pending_)
        if (e.dead)
            dead.push_back(std::move(e));
        else
            entries_.push_back(std::move(e));
    pending_.clear();
    bool wasUpdating = updating_;
    updating_ = true;  // removals made by destructors below only mark entries
    dead.clear();
    updating_ = wasUpdating;
    // A destructor run by the clear may have queued or marked entries: if releasing a node removes
    // a child's action, that entry is dead now and needs another pass. The passes end once nothing
    // is left over.
    bool again =
        !pending_.empty() || std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; });
    if (!updating_ && again) sweep();
}

// The sizes are read again on each turn, so entries added by a stop() are finished as well.
void ActionManager::removeAllActions() {
    for (size_t i = 0; i < entries_.size(); ++i) finish(entries_[i]);
    for (size_t i = 0; i < pending_.size(); ++i) finish(pending_[i]);
    if (!updating_) sweep();
}

}  // namespace eng
