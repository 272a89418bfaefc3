// The base of the touchable widgets (buttons, scroll and page views, layout
// boxes, edit boxes): touch handling with swallowing, enabled and bright
// states, press highlighting, click and touch listeners, clipping, and the
// hand-over of a touch to the enclosing widget so that a scroll view can take
// a drag that began on a button inside it.
//
//   widget->setTouchEnabled(true);
//   widget->addClickEventListener([](eng::Ref* sender) { ... });   // release inside
//   widget->setSwallowTouches(false);                               // let touches through
//
// Press states: normal, pressed (highlighted while the finger is on it) and
// disabled (not bright); every change calls the matching virtual hook once.
// A touch passes to the nearest enclosing widget (interceptTouchEvent); when
// that one takes the gesture over, the press ends without a click.
#pragma once

#include "engine/base/ref.h"
#include "engine/scene/node.h"

#include <functional>

namespace eng {
class EventListenerTouchOneByOne;
class Event;
class Touch;
}  // namespace eng

namespace eng::ui {

class Widget : public Node {
public:
    enum class TextureResType { Local, Plist };
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    enum class BrightStyle { None, Normal, Highlight };
    using ClickCallback = std::function<void(Ref*)>;
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;

    Widget();
    ~Widget() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // Whether touches are handed to the enclosing widget (default true).
    void setPropagateTouchEvents(bool propagate) { propagate_ = propagate; }
    bool isPropagateTouchEvents() const { return propagate_; }

    // Disabling also darkens (not bright), as on the phone.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    BrightStyle getBrightStyle() const { return brightStyle_; }
    // Kept for the callers that switch keyboard focus off; widgets take no focus here.
    void setFocusEnabled(bool enabled) { focusEnabled_ = enabled; }
    bool isFocusEnabled() const { return focusEnabled_; }

    void addClickEventListener(ClickCallback callback) { click_ = std::move(callback); }
    void addTouchEventListener(TouchCallback callback) { touch_ = std::move(callback); }

    // Drawing and touches limited to the content rectangle.
    void setClippingEnabled(bool clipping) { changeTo(clipping_, clipping); }
    bool isClippingEnabled() const { return clipping_; }

    // The point (design space) is on the widget and not clipped away by an enclosing widget.
    bool hitTest(Vec2 worldPoint) const;
    // Whether the current touch is still a press of this widget (no ancestor took it).
    bool isTouchAbandoned() const { return abandoned_; }
    // An enclosing widget takes the gesture over: the press ends without a click.
    void abandonTouch();

    void onEnter() override;
    void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) override;

protected:
    // The widget's own listener calls these.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A touch of a widget inside this one (sender); passes it further out by default.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    Widget* enclosingWidget() const;

    // Hooks of the press states; the base ones do nothing.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    // The listener fired on a release inside (click) and for every touch phase.
    virtual void releaseUpEvent();
    void fireTouchEvent(TouchEventType type);

private:
    void setBrightStyle(BrightStyle style);
    void registerListener();

    RefPtr<EventListenerTouchOneByOne> listener_;
    ClickCallback click_;
    TouchCallback touch_;
    BrightStyle brightStyle_ = BrightStyle::None;
    bool touchEnabled_ = false;
    bool propagate_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool focusEnabled_ = true;
    bool clipping_ = false;
    bool abandoned_ = false;
};

}  // namespace eng::ui
