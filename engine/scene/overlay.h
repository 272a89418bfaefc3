// The system overlay: what a phone's system draws over the game, above every
// scene and every transition (ad banners, interstitials, rewarded videos,
// native dialogs). The director draws it after the running scene; the event
// dispatcher hands its nodes touches first; the script driver finds its texts
// and the scene dump lists it under "overlay". While a covering node (a
// full-screen ad) is up, the overlay takes every touch and key: nothing
// reaches the scene under it.
//
//   auto& overlay = eng::Overlay::instance();
//   overlay.add(banner, 0, false);          // drawn above the scene, touches pass around it
//   overlay.add(interstitial, 10, true);    // the scene hears nothing until it goes
//   overlay.remove(interstitial);           // with cleanup (actions, schedules, listeners)
//
// Nodes in the overlay run their actions and schedules like nodes of a running
// scene. Main thread only.
#pragma once

#include "engine/base/ref.h"
#include "engine/base/service_slot.h"

#include <vector>

namespace eng {

class Node;

class Overlay {
public:
    static Overlay& instance();

    // The overlay's root, created on first use; null before anything was added.
    Node* root() const { return root_.get(); }
    void add(Node* node, int zOrder, bool covering);
    void remove(Node* node);
    bool contains(const Node* node) const;
    // A covering node is in the overlay and visible.
    bool isCovering() const;
    // What a player sees of the overlay, back to front: every child, or from
    // the front-most visible covering node on while one is up.
    std::vector<Node*> seenChildren() const;
    // Removes everything (tests, and the director's reset).
    void reset();

private:
    friend class ServiceSlot<Overlay>;
    Overlay() = default;
    RefPtr<Node> root_;
    // Held so that a covering node removed by other hands is simply no longer counted.
    std::vector<RefPtr<Node>> covering_;
};

}  // namespace eng
