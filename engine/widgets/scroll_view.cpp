// Scroll views: see scroll_view.h.
#include "engine/widgets/scroll_view.h"

#include "engine/driver/scene_dump.h"
#include "engine/input/event.h"
#include "engine/input/event_listener.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/widgets/layout.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

namespace {

// A flick slows down by this factor per second (close to a phone's list).
constexpr float kFriction = 2.0f;
// Past the ends (bounce enabled) it stops much faster.
constexpr float kOverscrollFriction = 24.0f;
// Slower than this (units per second) the flick is over.
constexpr float kStopSpeed = 10.0f;
// The release speed is the finger's over the last part of the drag.
constexpr float kVelocityWindow = 0.1f;
// Least time a release speed is divided by; samples taken within one frame can add up to zero.
constexpr float kMinSampleTime = 1.0f / 60;
constexpr float kBounceBackTime = 0.3f;
// While out of range the content follows the finger at half speed.
constexpr float kRubberBand = 0.5f;
// Positions this close to an end count as being there, so rounding does not set off a bounce.
constexpr float kEdge = 0.01f;

const char* name(ScrollView::Direction d) {
    switch (d) {
        case ScrollView::Direction::None: return "none";
        case ScrollView::Direction::Vertical: return "vertical";
        case ScrollView::Direction::Horizontal: return "horizontal";
        case ScrollView::Direction::Both: return "both";
    }
    return "";
}

}  // namespace

ScrollView* ScrollView::create() { return autoreleased(new ScrollView()); }

ScrollView::ScrollView() : inner_(Layout::create()), keys_(EventListenerKeyboard::create()) {
    setAnchorPoint({0, 0});
    setClippingEnabled(true);
    setTouchEnabled(true);
    // The qualified call is needed: this class's own addChild() would put the inner container into
    // itself.
    Node::addChild(inner_, 0);
    keys_->onKeyPressed = [this](int keyCode, Event* event) {
        // Only keys the list has used are stopped; the others go on to further listeners.
        if (onListKey(keyCode)) event->stopPropagation();
    };
}

void ScrollView::registerKeys() {
    // The view may enter a scene more than once, and the listener must not be added twice.
    if (!keys_->isRegistered())
        Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys_.get(), this);
}

// --- geometry

void ScrollView::setContentSize(Size size) {
    Node::setContentSize(size);
    // Applies the minimum size again for the new view. The inner container can grow here but not
    // shrink, and the content goes back to its top left.
    setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(Size size) {
    Size view = Node::getContentSize();
    // The content is never smaller than the view, so minPosition() is at most 0 on both axes, as
    // std::clamp in clampPosition() requires.
    size = {std::max(size.width, view.width), std::max(size.height, view.height)};
    inner_->setContentSize(size);
    // A new size shows the top (and the left end) of the content.
    moveTo({0, view.height - size.height});
}

Size ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::setInnerContainerPosition(Vec2 position) { moveTo(position); }

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

// The position that shows the top and the right end; 0 shows the bottom and the left end. A view
// 960 high with content 2400 high gives y from -1440 (top) to 0 (bottom).
Vec2 ScrollView::minPosition() const {
    Size view = Node::getContentSize(), inner = inner_->getContentSize();
    return {view.width - inner.width, view.height - inner.height};
}

Vec2 ScrollView::clampPosition(Vec2 p) const {
    Vec2 lo = minPosition();
    return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

bool ScrollView::isOutOfRange() const {
    Vec2 p = inner_->getPosition(), c = clampPosition(p);
    return std::abs(p.x - c.x) > kEdge || std::abs(p.y - c.y) > kEdge;
}

// Drops movement along an axis the view does not scroll, so a vertical list ignores the sideways
// part of a drag.
Vec2 ScrollView::alongAxes(Vec2 v) const {
    bool h = direction_ == Direction::Horizontal || direction_ == Direction::Both;
    bool vert = direction_ == Direction::Vertical || direction_ == Direction::Both;
    return {h ? v.x : 0, vert ? v.y : 0};
}

void ScrollView::moveTo(Vec2 position) {
    Vec2 before = inner_->getPosition();
    // No move means no events, so a target equal to the present position is silent here.
    if (before == position) return;
    inner_->setPosition(position);
    fire(EventType::ContainerMoved);
    Vec2 lo = minPosition();
    // Arriving at an end of the list (from inside the range).
    auto arrived = [&](float was, float now, float edge) {
        // The old position must have been away from the edge, or small moves while resting at an
        // end would report it again.
        return std::abs(now - edge) <= kEdge && std::abs(was - edge) > kEdge;
    };
    if (arrived(before.y, position.y, lo.y)) fire(EventType::ScrollToTop);
    if (arrived(before.y, position.y, 0)) fire(EventType::ScrollToBottom);
    if (arrived(before.x, position.x, 0)) fire(EventType::ScrollToLeft);
    if (arrived(before.x, position.x, lo.x)) fire(EventType::ScrollToRight);
}

// --- children go into the inner container

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int localZ) { inner_->addChild(child, localZ); }
void ScrollView::addChild(Node* child, int localZ, int tag) { inner_->addChild(child, localZ, tag); }
void ScrollView::removeChild(Node* child, bool cleanup) { inner_->removeChild(child, cleanup); }
void ScrollView::removeChildByTag(int tag, bool cleanup) { inner_->removeChildByTag(tag, cleanup); }
void ScrollView::removeAllChildren(bool cleanup) { inner_->removeAllChildren(cleanup); }
// Lists the content only; the inner container is a child at Node level and does not appear here.
const std::vector<Node*>& ScrollView::getChildren() const { return inner_->getChildren(); }
size_t ScrollView::getChildrenCount() const { return inner_->getChildrenCount(); }
Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
Node* ScrollView::getChildByName(std::string_view name) const { return inner_->getChildByName(name); }

// --- programmatic moves

void ScrollView::startAutoScroll(Vec2 target, float time, bool attenuated) {
    // Only one motion may drive the content, so a running flick gives way.
    inertia_ = false;
    // Without a duration the scroll finishes within this call, with the same hook and event as an
    // animated one. It also keeps a zero time out of the division in stepAutoScroll().
    if (time <= 0) {
        autoScroll_.active = false;
        moveTo(target);
        onAutoScrollEnded();
        fire(EventType::AutoscrollEnded);
        return;
    }
    autoScroll_ = {true, inner_->getPosition(), target, time, 0, attenuated};
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScroll({inner_->getPositionX(), minPosition().y}, time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScroll({inner_->getPositionX(), 0}, time, attenuated);
}
void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScroll({0, inner_->getPositionY()}, time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScroll({minPosition().x, inner_->getPositionY()}, time, attenuated);
}
void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    // Percent counts from the top: with a lowest y of -1440, 0 gives -1440, 25 gives -1080 and 100
    // gives 0, the bottom.
    startAutoScroll({inner_->getPositionX(), minPosition().y * (1 - percent / 100)}, time, attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    // Percent counts from the left: with a lowest x of -600, 25 gives -150.
    startAutoScroll({minPosition().x * percent / 100, inner_->getPositionY()}, time, attenuated);
}

void ScrollView::jumpToTop() {
    // A motion still running would move the content away again at the next update. Unlike a scroll
    // with zero time, a jump sends no AutoscrollEnded.
    stopScroll();
    moveTo({inner_->getPositionX(), minPosition().y});
}
void ScrollView::jumpToBottom() {
    stopScroll();
    moveTo({inner_->getPositionX(), 0});
}
void ScrollView::jumpToLeft() {
    stopScroll();
    moveTo({0, inner_->getPositionY()});
}
void ScrollView::jumpToRight() {
    stopScroll();
    moveTo({minPosition().x, inner_->getPositionY()});
}
void ScrollView::jumpToPercentVertical(float percent) {
    stopScroll();
    moveTo({inner_->getPositionX(), minPosition().y * (1 - percent / 100)});
}
void ScrollView::jumpToPercentHorizontal(float percent) {
    stopScroll();
    moveTo({minPosition().x * percent / 100, inner_->getPositionY()});
}

// Ends any motion silently: neither the hook nor an end event runs.
void ScrollView::stopScroll() {
    autoScroll_.active = false;
    inertia_ = false;
}

void ScrollView::fire(EventType type) {
    if (!event_) return;
    // A copy is called, so a listener may replace event_ without destroying the function that is
    // running.
    EventCallback call = event_;
    call(this, type);
}

// --- touches

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // Already heard through a widget inside.
    if (touchId_ == touch->getId()) return false;
    if (!Widget::onTouchBegan(touch, event)) return false;
    // No sender: the touch came to the view itself, so there is no inner widget to take it from.
    beginTouch(touch, nullptr);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    moveTouch(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    // Listeners called from endTouch() may release the view, and Widget::onTouchEnded() still
    // needs it afterwards.
    RefPtr<ScrollView> keep(this);
    endTouch(touch, false);
    Widget::onTouchEnded(touch, event);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    endTouch(touch, true);
    Widget::onTouchCancelled(touch, event);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<ScrollView> keep(this);
    switch (type) {
        case TouchEventType::Began:
            // Only the start is checked. Later calls are matched by touch id, so a drag still ends
            // properly if the view is disabled or hidden in the middle of it.
            if (isTouchEnabled() && isEnabled() && isVisibleInTree() && hitTest(touch->getLocation()))
                beginTouch(touch, sender);
            break;
        case TouchEventType::Moved: moveTouch(touch); break;
        case TouchEventType::Ended: endTouch(touch, false); break;
        case TouchEventType::Canceled: endTouch(touch, true); break;
    }
}

void ScrollView::beginTouch(Touch* touch, Widget* sender) {
    // A newer touch replaces the one being followed; moves and the end of the older one no longer
    // match and are ignored.
    touchId_ = touch->getId();
    sender_ = RefPtr<Widget>(sender);
    dragging_ = false;
    start_ = last_ = touch->getLocation();
    samples_.clear();
    lastMoveAt_ = clock_;
    // Touching the view catches a flick or an automatic scroll that is under way.
    stopScroll();
}

void ScrollView::moveTouch(Touch* touch) {
    if (touch->getId() != touchId_ || direction_ == Direction::None) return;
    Vec2 at = touch->getLocation();
    Vec2 delta;
    if (!dragging_) {
        // Up to the threshold the touch may still be a tap. Only the distance along the scrolling
        // axes counts.
        if (alongAxes(at - start_).length() <= kTapThreshold) return;
        dragging_ = true;
        // From here on the touch is a drag, so the pressed widget is told to give it up before any
        // scroll event goes out.
        if (sender_) sender_->abandonTouch();
        fire(EventType::ScrollingBegan);
        // The first step counts from where the finger came down, so the content does not lose the
        // threshold distance.
        delta = alongAxes(at - start_);
    } else {
        delta = alongAxes(at - last_);
    }
    last_ = at;
    // clock_ advances only in update(), so a second move within one frame is stored with a time of
    // 0.
    samples_.push_back({clock_ - lastMoveAt_, delta});
    lastMoveAt_ = clock_;
    while (samples_.size() > 32) samples_.pop_front();
    dragBy(delta);
}

void ScrollView::endTouch(Touch* touch, bool cancelled) {
    if (touch->getId() != touchId_) return;
    // Cleared before releaseDrag() sends its events, so listeners find no touch in progress.
    touchId_ = -1;
    sender_ = RefPtr<Widget>();
    if (!dragging_) return;
    dragging_ = false;
    // A cancelled drag has no speed, so it cannot flick, but content past an end still moves back.
    releaseDrag(cancelled ? Vec2() : releaseVelocity());
}

void ScrollView::dragBy(Vec2 delta) {
    Vec2 p = inner_->getPosition() + delta;
    Vec2 c = clampPosition(p);
    if (bounce_) {
        // Out of range the content lags behind the finger.
        Vec2 was = inner_->getPosition();
        // Worked out anew from the old position, for each axis alone: at y 0 a drag of 20 would
        // leave the range, so the content moves to 10.
        if (p.x != c.x) p.x = was.x + delta.x * kRubberBand;
        if (p.y != c.y) p.y = was.y + delta.y * kRubberBand;
    } else {
        p = c;
    }
    moveTo(p);
    fire(EventType::Scrolling);
}

bool ScrollView::onWheel(Vec2 location, Vec2 delta) {
    if (direction_ == Direction::None || dragging_ || !isTouchEnabled() || !isRunning() || !isVisibleInTree() ||
        !hitTest(location))
        return false;
    Vec2 along = alongAxes(delta);
    if (along.x == 0 && along.y == 0) return false;
    stopScroll();
    start_ = last_ = location;  // a turn is a drag of its own, never a flick
    fire(EventType::ScrollingBegan);
    dragBy(along);
    // The qualified call passes by an override such as PageView's. With no speed it either bounces
    // back or ends the scroll.
    ScrollView::releaseDrag({});
    return true;
}

bool ScrollView::onListKey(int keyCode) {
    if (direction_ != Direction::Vertical && direction_ != Direction::Both) return false;
    if (!isTouchEnabled() || !isRunning() || !isVisibleInTree()) return false;
    // The top is the lowest y and the bottom is 0, so moves towards the end of the list are
    // positive.
    const float y = inner_->getPosition().y, view = Node::getContentSize().height;
    float move = 0;
    switch (keyCode) {
        case KeyCode::Up: move = -keyRow_; break;
        case KeyCode::Down: move = keyRow_; break;
        case KeyCode::PageUp: move = -view; break;
        case KeyCode::PageDown: move = view; break;
        // The exact distance to the top: from y -500 with a lowest y of -1440 the move is -940.
        case KeyCode::Home: move = minPosition().y - y; break;
        case KeyCode::End: move = -y; break;
        default: return false;
    }
    // The key still counts as used, so it does not reach other listeners during a drag.
    if (dragging_) return true;  // the finger owns the view
    stopScroll();
    fire(EventType::ScrollingBegan);
    // A key press is a drag of its own: past an end it bounces back, never flicks.
    dragBy({0, move});
    ScrollView::releaseDrag({});
    return true;
}

Vec2 ScrollView::releaseVelocity() const {
    // A finger that rested before lifting throws nothing.
    if (clock_ - lastMoveAt_ > kVelocityWindow) return {};
    Vec2 moved;
    float time = 0;
    // Walks back from the newest sample until the window is covered. Three samples of 24 units in
    // 0.04 s each give 72 / 0.12 = 600 units per second, and older ones do not count.
    for (auto it = samples_.rbegin(); it != samples_.rend() && time < kVelocityWindow; ++it) {
        moved += it->delta;
        time += it->dt;
    }
    return moved / std::max(time, kMinSampleTime);
}

void ScrollView::releaseDrag(Vec2 velocity) {
    // Being past an end comes first: the content bounces back whatever the speed, and this
    // finishes with AutoscrollEnded instead of ScrollingEnded.
    if (isOutOfRange()) {
        startAutoScroll(clampPosition(inner_->getPosition()), kBounceBackTime, true);
        return;
    }
    // ScrollingEnded is held back until the flick has run out in stepInertia().
    if (inertiaEnabled_ && velocity.length() > kStopSpeed) {
        inertia_ = true;
        velocity_ = velocity;
        return;
    }
    fire(EventType::ScrollingEnded);
}

// --- per frame

void ScrollView::onEnter() {
    registerKeys();
    Widget::onEnter();
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    // Runs also while nothing moves, because the touch code takes its times from this clock.
    clock_ += dt;
    if (autoScroll_.active)
        stepAutoScroll(dt);
    else if (inertia_)
        stepInertia(dt);
}

void ScrollView::stepInertia(float dt) {
    Vec2 p = inner_->getPosition() + velocity_ * dt;
    Vec2 c = clampPosition(p);
    // The exponential makes the slowing independent of the frame rate: two steps of 0.05 s equal
    // one of 0.1 s. Inside the range a speed of 1000 falls to about 135 after a second.
    float slow = std::exp(-kFriction * dt), fast = std::exp(-kOverscrollFriction * dt);
    velocity_.x *= p.x != c.x ? fast : slow;
    velocity_.y *= p.y != c.y ? fast : slow;
    // Without bounce the content stops dead at an end, but only on that axis; the other one keeps
    // its speed.
    if (!bounce_) {
        if (p.x != c.x) velocity_.x = 0;
        if (p.y != c.y) velocity_.y = 0;
        p = c;
    }
    moveTo(p);
    fire(EventType::Scrolling);
    if (velocity_.length() > kStopSpeed) return;
    inertia_ = false;
    // A flick that died past an end still has to come back, and its end is then reported by the
    // automatic scroll.
    if (isOutOfRange())
        startAutoScroll(clampPosition(p), kBounceBackTime, true);
    else
        fire(EventType::ScrollingEnded);
}

void ScrollView::stepAutoScroll(float dt) {
    AutoScroll& a = autoScroll_;
    a.elapsed += dt;
    float t = std::min(1.0f, a.elapsed / a.time);
    // Starts fast and eases out: halfway through the time, 1 - 0.5 * 0.5 * 0.5 = 0.875 of the way
    // is done.
    if (a.attenuated) t = 1 - (1 - t) * (1 - t) * (1 - t);
    moveTo(a.from + (a.to - a.from) * t);
    fire(EventType::Scrolling);
    if (a.elapsed < a.time) return;
    // Cleared before the hook and the event, so either may start a new scroll without it being
    // switched off here.
    a.active = false;
    onAutoScrollEnded();
    fire(EventType::AutoscrollEnded);
}

void ScrollView::describe(DumpWriter& writer) const {
    writer.field("viewSize", Node::getContentSize());
    writer.field("innerSize", getInnerContainerSize());
    writer.field("innerPosition", getInnerContainerPosition());
    writer.field("direction", name(direction_));
    writer.field("bounce", bounce_);
    writer.field("touchEnabled", isTouchEnabled());
    writer.field("swallowTouches", isSwallowTouches());
}

}  // namespace eng::ui
