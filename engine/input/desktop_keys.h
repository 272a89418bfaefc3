// The desktop's Escape and Return as the screens hear them, the same from the
// window and from a script. Escape is the phone's back key, so every screen's
// back behaviour stays as it is, followed by KeyCode::Escape for the screens
// where the back key does nothing. Return submits the focused text input, or
// else goes out as KeyCode::Enter (a dialog's yes, a confirm button).
//
//   desktop_keys::escape(dispatcher, pressed);
//   desktop_keys::enter(dispatcher, pressed);
#pragma once

namespace eng {
class EventDispatcher;
}

namespace eng::desktop_keys {

void escape(EventDispatcher& dispatcher, bool pressed);
void enter(EventDispatcher& dispatcher, bool pressed);

}  // namespace eng::desktop_keys
