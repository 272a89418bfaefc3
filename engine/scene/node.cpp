// Node: see node.h.
#include "engine/scene/node.h"

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

#include <algorithm>

namespace eng {

namespace {

// Keeps a tree in which a parent holds one reference to each child and the child points back with
// a plain pointer. The running state spreads down it: adding to a running node enters the child at
// once, removing a running child exits it, and actions and schedules pause and resume along with
// it. Calls that change the order only mark the parent's list dirty; the next drawing walk sorts
// it. Transforms and displayed opacity are not cached but worked out from the parent chain or
// passed down while drawing.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

Scheduler& scheduler() { return *Director::instance().getScheduler(); }
ActionManager& actions() { return *Director::instance().getActionManager(); }

}  // namespace

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::Node() : arrival_(nextArrival()) {}

Node::~Node() {
    // A child that others still hold outlives this node, so its back pointer is cleared before the
    // reference taken in addChild() is dropped.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    // scheduleUpdate() hands the scheduler a lambda holding a plain this, which must not be called
    // once the node is gone.
    scheduler().unscheduleAllForTarget(this);
    Director::instance().getEventDispatcher()->removeEventListenersForTarget(this);
}

// --- tree

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZ_, child->tag_);
}

void Node::addChild(Node* child, int localZ) {
    if (child) addChild(child, localZ, child->tag_);
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        log::error("Node: addChild of a %s that already has a parent", child->typeName());
        return;
    }
    // The list holds plain pointers, so this reference keeps the child alive until detachChild(),
    // removeAllChildren() or the destructor gives it back.
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZ;
    child->tag_ = tag;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    reorderDirty_ = true;
    drawChanges::note();
    // Comes last, so that the child's enter code finds its parent and siblings in place.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeFromParent(bool cleanup) {
    // The parent's reference may be the last one, so this node may be gone when the call returns:
    // nothing may touch its members afterwards.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    // Out of the list first: the child's exit code may change its former siblings.
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    drawChanges::note();
    // The parent pointer still stands while exit and cleanup run, and release() comes last because
    // it may destroy the child.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeAllChildren(bool cleanup) {
    // The swap empties the list before any exit code runs, so a child added by that code lands in
    // the new list and stays.
    std::vector<Node*> old;
    old.swap(children_);
    if (!old.empty()) drawChanges::note();
    for (Node* child : old) {
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    reorderDirty_ = false;
}

// Takes effect even when z is unchanged: with siblings A and B both at 0, A.setLocalZOrder(0)
// gives A the higher arrival number and so draws it after B.
void Node::setLocalZOrder(int z) {
    localZ_ = z;
    drawChanges::note();  // among equal orders, the node now comes last
    arrival_ = nextArrival();
    if (parent_) parent_->reorderDirty_ = true;
}

// --- geometry

Affine Node::getNodeToParentTransform() const {
    Vec2 a = getAnchorPointInPoints();
    // The anchor offset is scaled before it is taken off the position. Size 100 x 50, anchor (0.5,
    // 0.5), scale 2 and position (320, 480) put the node's origin at (320 - 100, 480 - 50) = (220,
    // 430).
    return {scaleX_, 0, 0, scaleY_, position_.x - a.x * scaleX_, position_.y - a.y * scaleY_};
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each ancestor's transform goes on the left, so a point passes through the nearest parent
    // first and the root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const { return getNodeToParentTransform().applyToRect(Rect({0, 0}, size_)); }

bool Node::containsWorldPoint(Vec2 worldPoint) const {
    return Rect({0, 0}, size_).contains(convertToNodeSpace(worldPoint));
}

// --- appearance

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

uint8_t Node::getDisplayedOpacity() const {
    if (!parent_) return opacity_;
    // Integer division rounds down at each level, as in visit(): 128 under a parent displayed at
    // 128 gives 16384 / 255 = 64.
    return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

// --- actions

Action* Node::runAction(Action* action) {
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

// --- scheduling

void Node::scheduleUpdate(int priority) {
    scheduler().scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    scheduler().schedule(std::move(callback), this, 0, 0, delay, !running_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

// --- life cycle

void Node::onEnter() {
    // Set before the children enter, so that addChild() enters a child added meanwhile; the test
    // below skips one that is already running.
    running_ = true;
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
    // A copy: entering may add children, which addChild enters by itself.
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    // An earlier sibling's exit may have removed this child: the copy keeps it alive, and the
    // parent test skips it.
    for (auto& child : children)
        if (child->parent_ == this && child->running_) child->onExit();
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    scheduler().unscheduleAllForTarget(this);
    Director::instance().getEventDispatcher()->removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    // Goes down whether or not a child is running, so a subtree that never entered is cleaned up
    // too.
    for (auto& child : children) child->cleanup();
}

// --- drawing

void Node::visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    Affine world = parentToWorld * getNodeToParentTransform();
    auto opacity = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    sortAllChildren();
    size_t i = 0;
    // The index carries on into the second loop: with z-orders -2, -1, 0, 3 it stops at 2, the
    // node draws itself, and the last two follow. This needs the sorted list.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visit(renderer, world, opacity);
    draw(renderer, world, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, opacity);
}

void Node::forEachVisibleInDrawOrder(const std::function<void(Node*)>& fn) {
    if (!visible_) return;
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->forEachVisibleInDrawOrder(fn);
    fn(this);
    for (; i < children_.size(); ++i) children_[i]->forEachVisibleInDrawOrder(fn);
}

}  // namespace eng
