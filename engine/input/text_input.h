// Keyboard text for edit boxes. A widget that wants text implements
// TextInputTarget and asks for the focus; the window backend (or the script
// driver's `type` line) feeds the focused target.
//
//   eng::TextInput::instance().focus(this);    // starts the platform's text input
//   eng::TextInput::instance().focus(nullptr); // stops it
#pragma once

#include "engine/base/service_slot.h"

#include <functional>
#include <string_view>

namespace eng {

class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    virtual void insertText(std::string_view utf8) = 0;
    virtual void deleteBackward() = 0;
    // Text being composed by an input method, not yet committed (empty when none).
    virtual void setComposition(std::string_view utf8) { (void)utf8; }
    // The return key.
    virtual void submit() {}
};

class TextInput {
public:
    static TextInput& instance();

    void focus(TextInputTarget* target);
    TextInputTarget* focused() const { return target_; }
    // A target going away releases the focus if it holds it.
    void release(TextInputTarget* target) {
        if (target_ == target) focus(nullptr);
    }

    // False when nothing has the focus.
    bool insertText(std::string_view utf8);
    bool deleteBackward();
    bool setComposition(std::string_view utf8);
    bool submit();

    // The backend's switch for the platform's text input (on screen keyboard, IME).
    void setPlatformSwitch(std::function<void(bool on)> onOff) { platform_ = std::move(onOff); }

private:
    friend class ServiceSlot<TextInput>;
    TextInput() = default;
    TextInputTarget* target_ = nullptr;
    std::function<void(bool)> platform_;
};

}  // namespace eng
