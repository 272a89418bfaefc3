#include "engine/input/desktop_keys.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/input/text_input.h"

namespace eng::desktop_keys {

void escape(EventDispatcher& dispatcher, bool pressed) {
    dispatcher.key(KeyCode::Back, pressed);
    dispatcher.key(KeyCode::Escape, pressed);
}

void enter(EventDispatcher& dispatcher, bool pressed) {
    if (TextInput::instance().focused()) {
        if (pressed) TextInput::instance().submit();
        return;
    }
    dispatcher.key(KeyCode::Enter, pressed);
}

}  // namespace eng::desktop_keys
