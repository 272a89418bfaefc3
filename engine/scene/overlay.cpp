// The system overlay: see overlay.h.
#include "engine/scene/overlay.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

#include <algorithm>

namespace eng {

// Keeps system nodes under a root of its own, outside the scene's tree, made by the first add()
// and dropped by reset(). Covering nodes are also held in a second list, and one counts only while
// it is still a child of the root and visible, so isCovering() stays right when a node leaves
// without remove().
Overlay& Overlay::instance() { return ServiceSlot<Overlay>::get(); }

void Overlay::add(Node* node, int zOrder, bool covering) {
    if (!node || node->getParent()) return;
    if (!root_) {
        root_ = RefPtr<Node>(Node::create());
        root_->setName("Overlay");
        // The root has no parent to enter it. Once running, it enters each node added, which
        // starts that node's actions and schedules.
        root_->onEnter();
    }
    root_->setContentSize(Director::instance().getVisibleSize());
    root_->addChild(node, zOrder);
    if (!covering) return;
    covering_.emplace_back(node);
    // Touches that no button of the ad takes stop here, not in the game below.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, node);
}

void Overlay::remove(Node* node) {
    if (!node || !contains(node)) return;
    // Dropping this reference leaves the node alive, as the root still holds its own until the
    // next line.
    std::erase_if(covering_, [node](const RefPtr<Node>& n) { return n.get() == node; });
    node->removeFromParent(true);
}

bool Overlay::contains(const Node* node) const { return root_ && node && node->getParent() == root_.get(); }

bool Overlay::isCovering() const {
    return std::any_of(covering_.begin(), covering_.end(),
                       [this](const RefPtr<Node>& n) { return n->getParent() == root_.get() && n->isVisible(); });
}

std::vector<Node*> Overlay::seenChildren() const {
    if (!root_) return {};
    std::vector<Node*> children(root_->getChildren().begin(), root_->getChildren().end());
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    auto covers = [this](const Node* n) {
        return n->isVisible() &&
               std::any_of(covering_.begin(), covering_.end(), [n](const RefPtr<Node>& c) { return c.get() == n; });
    };
    auto front = std::find_if(children.rbegin(), children.rend(), covers);
    // A reverse iterator's base() lies one past its element, so prev() steps back onto the
    // covering node and keeps it: banner, ad, dialog with the ad covering becomes ad, dialog.
    if (front != children.rend()) children.erase(children.begin(), std::prev(front.base()));
    return children;
}

// The root goes too (the next add makes another): a node leaving reaches the
// director, which resets the overlay while it is still there.
void Overlay::reset() {
    covering_.clear();
    if (!root_) return;
    // Done while the root is still running and linked, so running children get their exit and
    // cleanup calls with their parent in place.
    root_->removeAllChildren(true);
    root_->onExit();
    root_ = RefPtr<Node>();
}

}  // namespace eng
