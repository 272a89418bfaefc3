// Widget touch handling and press states: see widget.h.
#include "engine/widgets/widget.h"

#include "engine/input/event.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"

namespace eng::ui {

// Turns the four callbacks of one touch listener into press states, touch events and clicks. A
// touch accepted by onTouchBegan highlights the widget; each later phase is first offered to the
// enclosing widgets and goes no further here if one of them has called abandonTouch. The
// highlighted flag doubles as the record of whether the finger is inside, so the release reads it
// to choose between a click and a cancel. The callbacks capture this, and the listener stays
// disabled until setTouchEnabled turns it on.
Widget::Widget() : listener_(EventListenerTouchOneByOne::create()) {
    setAnchorPoint({0.5f, 0.5f});
    brightStyle_ = BrightStyle::Normal;
    listener_->setSwallowTouches(true);
    listener_->setEnabled(false);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
}

Widget::~Widget() = default;

// Reached from both onEnter and setTouchEnabled, so the check keeps one listener from being added
// to the dispatcher twice.
void Widget::registerListener() {
    if (!listener_->isRegistered())
        Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::onEnter() {
    // Removal with cleanup drops the listener; a widget added again listens again.
    registerListener();
    Node::onEnter();
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    listener_->setEnabled(enabled);
    // A widget that is not running yet is left alone here; onEnter registers it later.
    if (enabled && isRunning()) registerListener();
}

void Widget::setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }
bool Widget::isSwallowTouches() const { return listener_->isSwallowTouches(); }

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    if (bright_) {
        // Clearing the style first gets past the equality test in setBrightStyle. Disabling leaves
        // brightStyle_ as it was, often Normal, so without this step the normal hook would not run
        // and the widget would keep its disabled look.
        brightStyle_ = BrightStyle::None;
        setBrightStyle(BrightStyle::Normal);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (brightStyle_ == style) return;
    brightStyle_ = style;
    if (style == BrightStyle::Normal) onPressStateChangedToNormal();
    if (style == BrightStyle::Highlight) onPressStateChangedToPressed();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    // A widget that is not bright keeps its disabled look through a highlight change, and
    // brightStyle_ is not touched.
    if (!bright_)
        onPressStateChangedToDisabled();
    else
        setBrightStyle(highlighted_ ? BrightStyle::Highlight : BrightStyle::Normal);
}

bool Widget::hitTest(Vec2 worldPoint) const {
    if (!containsWorldPoint(worldPoint)) return false;
    // Each clipping widget up the tree must contain the point as well, however far out it is. A
    // button scrolled half out of a clipping box can be hit only on the half still inside. Other
    // nodes on the way are passed over.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->clipping_ && !w->containsWorldPoint(worldPoint)) return false;
    }
    return true;
}

Widget* Widget::enclosingWidget() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) return w;
    return nullptr;
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!propagate_) return;
    if (Widget* outer = enclosingWidget()) outer->interceptTouchEvent(type, this, touch);
}

// The sender stays the widget that was touched, however many levels the call climbs. A widget with
// propagation off ends the climb, even for touches that began deeper inside it.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!propagate_) return;
    if (Widget* outer = enclosingWidget()) outer->interceptTouchEvent(type, sender, touch);
}

void Widget::abandonTouch() {
    if (abandoned_) return;
    // Set before the listener is called, so a nested call returns at once and the touch is
    // cancelled only once. The flag holds until this touch ends or is cancelled, or the next one
    // begins.
    abandoned_ = true;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::Canceled);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    abandoned_ = false;
    if (!touchEnabled_ || !enabled_ || !isRunning() || !isVisibleInTree() || !hitTest(touch->getLocation()))
        return false;
    // The hooks and listeners called below may drop the last other reference to this widget; this
    // one keeps it alive until the method returns.
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::Began, touch);
    fireTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    propagateTouchEvent(TouchEventType::Moved, touch);
    // An enclosing widget may have taken the gesture during the call above. Canceled has then been
    // fired already, and highlighting again would revive the press.
    if (abandoned_) return;
    setHighlighted(hitTest(touch->getLocation()));
    fireTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    // A click handler may remove (and so release) this widget.
    RefPtr<Widget> keep(this);
    propagateTouchEvent(TouchEventType::Ended, touch);
    if (abandoned_) {
        abandoned_ = false;
        return;
    }
    // Must be read before the highlight is cleared on the next line. The release point is not
    // tested again: the last began or move decides, so dragging off and back on still clicks.
    bool inside = highlighted_;
    setHighlighted(false);
    if (inside) {
        // The touch listener hears Ended before the click goes out through releaseUpEvent, which
        // subclasses override.
        fireTouchEvent(TouchEventType::Ended);
        releaseUpEvent();
    } else {
        fireTouchEvent(TouchEventType::Canceled);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    propagateTouchEvent(TouchEventType::Canceled, touch);
    if (abandoned_) {
        abandoned_ = false;
        return;
    }
    setHighlighted(false);
    fireTouchEvent(TouchEventType::Canceled);
}

void Widget::releaseUpEvent() {
    if (!click_) return;
    ClickCallback call = click_;  // the handler may replace the listener
    call(this);
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!touch_) return;
    // Calls a copy, since the listener may install another one while it runs, which would destroy
    // the function being executed.
    TouchCallback call = touch_;
    call(this, type);
}

void Widget::visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!clipping_ || !isVisible()) {
        Node::visit(renderer, parentToWorld, parentOpacity);
        return;
    }
    Affine world = parentToWorld * getNodeToParentTransform();
    // The clip covers the content rectangle in world space and has to be popped after the children
    // are drawn, or it would also cut whatever is drawn next. The early return above pushes
    // nothing, so it pops nothing.
    renderer.pushClip(world.applyToRect(Rect({0, 0}, getContentSize())));
    Node::visit(renderer, parentToWorld, parentOpacity);
    renderer.popClip();
}

}  // namespace eng::ui
