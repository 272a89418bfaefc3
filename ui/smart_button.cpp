// SmartButton; see smart_button.h.
#include "ui/smart_button.h"

SmartButton* SmartButton::create() { return eng::autoreleased(new SmartButton()); }

SmartButton* SmartButton::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                 TextureResType type) {
    auto* button = new SmartButton();
    // The button joins the autorelease pool only after loading succeeds, so a failed one still has
    // a single owner and is deleted here directly.
    if (!button->loadTextures(normal, pressed, disabled, type)) {
        delete button;
        return nullptr;
    }
    return eng::autoreleased(button);
}

void SmartButton::onPressStateChangedToNormal() {
    eng::ui::Button::onPressStateChangedToNormal();
    scaleChildren(1);
}

void SmartButton::onPressStateChangedToPressed() {
    eng::ui::Button::onPressStateChangedToPressed();
    // A zoom scale of 0.1 gives the children 1.1, and the two other states bring them back to 1.
    scaleChildren(1 + getZoomScale());
}

void SmartButton::onPressStateChangedToDisabled() {
    eng::ui::Button::onPressStateChangedToDisabled();
    scaleChildren(1);
}

void SmartButton::scaleChildren(float scale) {
    for (eng::Node* child : getChildren()) {
        // A running scale or move from an earlier press would fight the new state.
        child->stopAllActions();
        // The scale is absolute, so repeated presses don't accumulate, but a child's own scale is
        // replaced: one added at 0.5 stands at 1 after a release.
        child->setScale(scale);
    }
}

void trackPressed(eng::ui::Widget* button, bool* pressed) {
    // The lambda keeps the raw pointer, so the bool must outlive the listener.
    button->addTouchEventListener([pressed](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        *pressed = type == eng::ui::Widget::TouchEventType::Began || type == eng::ui::Widget::TouchEventType::Moved;
    });
}
