// Text input focus: see text_input.h.
#include "engine/input/text_input.h"

namespace eng {

// Hands typed text, deletions, compositions and the return key to whichever single target holds
// the focus; without one, each call returns false and drops the input.
TextInput& TextInput::instance() { return ServiceSlot<TextInput>::get(); }

void TextInput::focus(TextInputTarget* target) {
    bool wasOn = target_ != nullptr;
    target_ = target;
    bool on = target_ != nullptr;
    // Passing the focus straight from one target to another leaves the platform's input on, with
    // no second call.
    if (platform_ && wasOn != on) platform_(on);
}

bool TextInput::insertText(std::string_view utf8) {
    if (!target_) return false;
    target_->insertText(utf8);
    return true;
}

bool TextInput::deleteBackward() {
    if (!target_) return false;
    target_->deleteBackward();
    return true;
}

bool TextInput::setComposition(std::string_view utf8) {
    if (!target_) return false;
    target_->setComposition(utf8);
    return true;
}

bool TextInput::submit() {
    if (!target_) return false;
    target_->submit();
    return true;
}

}  // namespace eng
