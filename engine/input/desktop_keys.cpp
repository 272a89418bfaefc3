/*
 * Turns desktop key strokes into dispatcher events. A focused text input takes precedence for
 * Return and the named keys, but not for Escape. Scripts get a code from byName and hand it to
 * press, once for each half of the stroke.
 */
#include "engine/input/desktop_keys.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/input/text_input.h"

namespace eng::desktop_keys {

namespace {

struct NamedKey {
    std::string_view name;
    int code;
};

constexpr NamedKey kNamedKeys[] = {
    {"space", KeyCode::Space},
    {"1", KeyCode::digit(1)},
    {"2", KeyCode::digit(2)},
    {"3", KeyCode::digit(3)},
    {"4", KeyCode::digit(4)},
    {"ctrl+1", KeyCode::ctrlDigit(1)},
    {"ctrl+2", KeyCode::ctrlDigit(2)},
    {"ctrl+3", KeyCode::ctrlDigit(3)},
    {"ctrl+4", KeyCode::ctrlDigit(4)},
    {"up", KeyCode::Up},
    {"down", KeyCode::Down},
    {"pageup", KeyCode::PageUp},
    {"pagedown", KeyCode::PageDown},
    {"home", KeyCode::Home},
    {"end", KeyCode::End},
};

}  // namespace

void escape(EventDispatcher& dispatcher, bool pressed) {
    dispatcher.key(KeyCode::Back, pressed);
    dispatcher.key(KeyCode::Escape, pressed);
}

void enter(EventDispatcher& dispatcher, bool pressed) {
    // Focus is read anew for the press and the release. While it is held, only the press submits
    // and the release is dropped.
    if (TextInput::instance().focused()) {
        if (pressed) TextInput::instance().submit();
        return;
    }
    dispatcher.key(KeyCode::Enter, pressed);
}

void press(EventDispatcher& dispatcher, int keyCode, bool pressed) {
    if (TextInput::instance().focused()) return;
    dispatcher.key(keyCode, pressed);
}

std::optional<int> byName(std::string_view name) {
    // Names match exactly, including case; an unknown one gives nothing.
    for (const NamedKey& key : kNamedKeys)
        if (key.name == name) return key.code;
    return std::nullopt;
}

std::string names() {
    std::string all;
    for (const NamedKey& key : kNamedKeys) {
        if (!all.empty()) all += ", ";
        all += key.name;
    }
    return all;
}

}  // namespace eng::desktop_keys
