// The desktop's keys as the screens hear them, the same from the window and
// from a script. Escape is the phone's back key, so every screen's back
// behaviour stays as it is, followed by KeyCode::Escape for the screens where
// the back key does nothing. Return submits the focused text input, or else
// goes out as KeyCode::Enter (a dialog's yes, a confirm button). The other
// named keys (Space, the digits, Ctrl+digit, the list keys) go out as their
// own codes while no text input has the focus; with one, typing owns them.
//
//   desktop_keys::escape(dispatcher, pressed);
//   desktop_keys::enter(dispatcher, pressed);
//   if (auto code = desktop_keys::byName("pagedown")) desktop_keys::press(dispatcher, *code, true);
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {
class EventDispatcher;
}

namespace eng::desktop_keys {

void escape(EventDispatcher& dispatcher, bool pressed);
void enter(EventDispatcher& dispatcher, bool pressed);
// Any other key code of key_code.h; nothing while a text input has the focus.
void press(EventDispatcher& dispatcher, int keyCode, bool pressed);

// The code of a key by its script name ("space", "1", "ctrl+2", "up",
// "pagedown", "home"...); Escape and Return are named but have no single
// code (escape and enter above), so they are not in this table.
std::optional<int> byName(std::string_view name);
// Every name byName knows, comma-separated, for an error message.
std::string names();

}  // namespace eng::desktop_keys
