// Desktop keys that press a control on screen as a finger would: a tap at the
// control's centre through the event dispatcher, so that whatever covers the
// control (a dialog's click blocker) takes the tap, as it would a finger's.
// The control is asked for when the key is released, so a screen whose close
// control changes (the chat's open mail) names the one showing then; a
// control that is not on screen leaves the key to the listeners behind.
//
//   pressOnKey(this, eng::KeyCode::Escape, [this] { return backButton; });
//   pressOnKey(dialog, eng::KeyCode::Enter, [yes] { return yes; });
#pragma once

#include <functional>

namespace eng {
class Node;
}

// The listener lives as long as owner.
void pressOnKey(eng::Node* owner, int keyCode, std::function<eng::Node*()> control);

// True when the node and its ancestors are visible and it is in the running scene or the overlay.
bool isOnScreen(const eng::Node* node);
