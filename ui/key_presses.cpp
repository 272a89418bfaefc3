/*
 * Turns a key release into a synthetic tap on whichever node the caller's function returns at that
 * moment. The tap takes the dispatcher's ordinary touch route instead of calling a click handler
 * directly.
 */
#include "ui/key_presses.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/overlay.h"
#include "engine/scene/scene.h"

namespace {

// A finger of its own, apart from the mouse's and the script driver's.
constexpr int kKeyTouchId = 9;

}  // namespace

bool isOnScreen(const eng::Node* node) {
    if (!node || !node->isVisibleInTree()) return false;
    const eng::Node* root = node;
    while (root->getParent()) root = root->getParent();
    // A detached node climbs to a root that is neither of these, so it counts as off screen even
    // with its visible flag set.
    return root == eng::Director::instance().getRunningScene() || root == eng::Overlay::instance().root();
}

void pressOnKey(eng::Node* owner, int keyCode, std::function<eng::Node*()> control) {
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [keyCode, control = std::move(control)](int released, eng::Event* event) {
        if (released != keyCode) return;
        eng::Node* target = control();
        if (!isOnScreen(target)) return;
        event->stopPropagation();
        eng::Size size = target->getContentSize();
        // The midpoint is in the node's own unscaled units, (50, 20) for a 100 by 40 control; the
        // conversion applies scale and ancestors.
        eng::Vec2 centre = target->convertToWorldSpace({size.width / 2, size.height / 2});
        eng::EventDispatcher& dispatcher = *eng::Director::instance().getEventDispatcher();
        dispatcher.touch(eng::TouchPhase::Began, kKeyTouchId, centre);
        dispatcher.touch(eng::TouchPhase::Ended, kKeyTouchId, centre);
    };
    eng::Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
}
