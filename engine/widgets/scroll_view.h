// A scroll view: a clipped view onto a larger inner container that the
// player drags, with inertia after a flick and, when enabled, a rubber-band
// bounce at the ends.
//
//   auto* list = eng::ui::ScrollView::create();
//   list->setContentSize({640, 600});                 // the view
//   list->setInnerContainerSize({640, 2000});         // the content; the list opens at its top
//   list->addChild(row, 3005);                        // goes into the inner container
//   list->setBounceEnabled(false);
//   list->jumpToBottom();
//
// The inner container's anchor is its bottom-left corner, in view space: at
// the top of a vertical list its y is viewHeight - innerHeight (negative),
// at the bottom 0. The inner size is never smaller than the view.
//
// The mouse wheel and a touchpad's two-finger scroll move the view under the
// pointer as a drag of the same distance would, within the same bounds (and
// past them with a bounce back, when bounce is enabled).
//
// The list keys move the front-most visible vertical scroll view the same
// way: Up and Down by a row (setKeyRowHeight; a wheel notch unless set),
// Page Up and Page Down by the view's height, Home and End to the top and
// the bottom. A view that cannot scroll still takes them, so the keys never
// move a list it covers.
//
// A touch that moves less than kTapThreshold stays a tap for the widget under
// it (a button inside the list still gets its click); once it moves further
// the view takes it over as a drag and the press of that widget ends.
// Children are added to the inner container only through a ScrollView
// pointer (addChild, removeChild, getChildren... are redeclared here).
#pragma once

#include "engine/input/event_dispatcher.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/widget.h"

#include <deque>
#include <functional>
#include <vector>

namespace eng::ui {

class ScrollView : public Widget, public WheelTarget {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        ScrollToTop,
        ScrollToBottom,
        ScrollToLeft,
        ScrollToRight,
        Scrolling,
        BounceTop,
        BounceBottom,
        BounceLeft,
        BounceRight,
        ContainerMoved,
        ScrollingBegan,
        ScrollingEnded,
        AutoscrollEnded,
    };
    using EventCallback = std::function<void(Ref*, EventType)>;

    // How far (design units, along the scrolling axis) a touch may move and still be a tap.
    static constexpr float kTapThreshold = 8;

    static ScrollView* create();
    ScrollView();

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    // The view's size.
    void setContentSize(Size size) override;
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const;
    Layout* getInnerContainer() const { return inner_; }
    void setInnerContainerPosition(Vec2 position);
    Vec2 getInnerContainerPosition() const;

    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool enabled) { inertiaEnabled_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }

    // Animated moves over time seconds; attenuated ones slow down towards the end.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    // 0 is the top (left), 100 the bottom (right).
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Stops any animated move, flick or bounce where it is.
    void stopScroll();

    bool isDragging() const { return dragging_; }
    bool isAutoScrolling() const { return autoScroll_.active; }
    bool isScrolling() const { return dragging_ || autoScroll_.active || inertia_; }

    void addEventListener(EventCallback callback) { event_ = std::move(callback); }

    // Moves the content by delta (design units) when location is over the view.
    bool onWheel(Vec2 location, Vec2 delta) override;
    // A list key of key_code.h; true when the view took it.
    bool onListKey(int keyCode);
    void setKeyRowHeight(float height) { keyRow_ = height; }
    float getKeyRowHeight() const { return keyRow_; }

    void onEnter() override;
    void update(float dt) override;
    const char* typeName() const override { return "ScrollView"; }
    void describe(DumpWriter& writer) const override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    // What a drag does when the finger lifts: a flick, or a bounce back into range.
    virtual void releaseDrag(Vec2 velocity);
    virtual void onAutoScrollEnded() {}
    void startAutoScroll(Vec2 target, float time, bool attenuated);
    void fire(EventType type);
    // Finger movement from the touch's start to its last point, and the flick speed at release.
    Vec2 dragDistance() const { return last_ - start_; }
    // Inner positions in range: minimum (top, right end) and maximum (bottom, left end) corners.
    Vec2 minPosition() const;
    Vec2 clampPosition(Vec2 position) const;
    bool isOutOfRange() const;

private:
    struct AutoScroll {
        bool active = false;
        Vec2 from, to;
        float time = 0, elapsed = 0;
        bool attenuated = false;
    };
    struct Sample {
        float dt;
        Vec2 delta;
    };
    Vec2 alongAxes(Vec2 v) const;
    void beginTouch(Touch* touch, Widget* sender);
    void moveTouch(Touch* touch);
    void endTouch(Touch* touch, bool cancelled);
    void dragBy(Vec2 delta);
    void moveTo(Vec2 position);
    Vec2 releaseVelocity() const;
    void stepInertia(float dt);
    void stepAutoScroll(float dt);

    void registerKeys();

    Layout* inner_;
    RefPtr<EventListenerKeyboard> keys_;
    float keyRow_ = 60;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    bool inertiaEnabled_ = true;
    EventCallback event_;

    int touchId_ = -1;
    bool dragging_ = false;
    RefPtr<Widget> sender_;
    Vec2 start_, last_;
    std::deque<Sample> samples_;
    float clock_ = 0;
    float lastMoveAt_ = 0;

    bool inertia_ = false;
    Vec2 velocity_;
    AutoScroll autoScroll_;
};

}  // namespace eng::ui
