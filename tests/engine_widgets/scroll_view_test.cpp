// Scroll views: where the inner container sits, clamping and bounce, inertia
// on the frame clock, programmatic moves, and taps versus drags for the
// buttons inside.
#include "widget_fixture.h"

#include "engine/widgets/button.h"
#include "engine/widgets/layout.h"
#include "engine/input/key_code.h"
#include "engine/widgets/scroll_view.h"

#include <vector>

using namespace eng;
using ui::ScrollView;

namespace {

class ScrollViewTest : public WidgetTest {
protected:
    // A 400 x 300 view at (100, 100) onto a 400 x 1000 list.
    ScrollView* list(bool bounce = false) {
        ScrollView* v = ScrollView::create();
        v->setContentSize({400, 300});
        v->setInnerContainerSize({400, 1000});
        v->setPosition(100, 100);
        v->setBounceEnabled(bounce);
        scene_->addChild(v);
        return v;
    }
    static float y(ScrollView* v) { return v->getInnerContainerPosition().y; }
};

}  // namespace

TEST_F(ScrollViewTest, TheListOpensAtItsTopAndChildrenGoInside) {
    ScrollView* v = list();
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, -700));  // view height - inner height
    Node* row = Node::create();
    v->addChild(row, 3005);
    EXPECT_EQ(row->getParent(), v->getInnerContainer());
    EXPECT_EQ(v->getChildrenCount(), 1u);
    v->removeAllChildren();
    EXPECT_EQ(v->getInnerContainer()->getChildrenCount(), 0u);
    // The inner container is never smaller than the view.
    v->setInnerContainerSize({400, 100});
    EXPECT_EQ(v->getInnerContainerSize(), Size(400, 300));
    EXPECT_EQ(y(v), 0);
}

TEST_F(ScrollViewTest, JumpsAndAnimatedScrollsReachTheirEnds) {
    ScrollView* v = list();
    v->jumpToBottom();
    EXPECT_EQ(y(v), 0);
    v->jumpToTop();
    EXPECT_EQ(y(v), -700);
    v->jumpToPercentVertical(50);
    EXPECT_EQ(y(v), -350);
    v->scrollToBottom(0.5f, true);
    frames(15);
    EXPECT_GT(y(v), -350);
    EXPECT_LT(y(v), 0);
    frames(20);
    EXPECT_EQ(y(v), 0);
    EXPECT_FALSE(v->isAutoScrolling());
}

TEST_F(ScrollViewTest, DraggingWithoutBounceStopsAtTheEnds) {
    ScrollView* v = list();
    drag({300, 200}, {300, 320}, 6);  // finger up by 120: the list moves up
    EXPECT_NEAR(y(v), -580, 0.01);
    drag({300, 350}, {300, 100}, 6);  // finger down past the top of the list
    EXPECT_EQ(y(v), -700);
    frames(60);
    EXPECT_EQ(y(v), -700);
}

TEST_F(ScrollViewTest, WithBounceTheListOverscrollsAndSpringsBack) {
    ScrollView* v = list(true);
    drag({300, 350}, {300, 150}, 10);
    EXPECT_LT(y(v), -700);
    EXPECT_GT(y(v), -900);  // less than the finger moved
    frames(60);
    EXPECT_NEAR(y(v), -700, 0.01);
}

TEST_F(ScrollViewTest, AFlickKeepsScrollingAndSlowsDown) {
    ScrollView* v = list();
    drag({300, 120}, {300, 220}, 5);  // 100 units in 5 frames: 1200 units a second
    float released = y(v);
    frames(6);
    float soon = y(v);
    EXPECT_GT(soon - released, 60);
    frames(6);
    float later = y(v);
    EXPECT_LT(later - soon, soon - released);  // slowing down
    frames(600);
    EXPECT_FALSE(v->isScrolling());
    EXPECT_LE(y(v), 0);
    // A finger that rests before lifting throws nothing.
    v->jumpToTop();
    press({300, 120});
    for (int i = 1; i <= 5; ++i) {
        frames(1);
        moveTo({300, 120.0f + static_cast<float>(20 * i)});
    }
    frames(20);
    release({300, 220});
    float rested = y(v);
    frames(30);
    EXPECT_EQ(y(v), rested);
}

TEST_F(ScrollViewTest, ATapReachesAButtonInsideAndADragCancelsItsPress) {
    ScrollView* v = list();
    v->setSwallowTouches(false);
    ui::Button* row = ui::Button::create(picture("row.png", 400, 100));
    row->setPosition(200, 950);  // the first row: world y 300..400 at the top of the list
    v->addChild(row);
    int clicks = 0;
    row->addClickEventListener([&](Ref*) { ++clicks; });
    tap({300, 350});
    EXPECT_EQ(clicks, 1);
    // A small wobble is still a tap.
    press({300, 350});
    moveTo({300, 350 + ScrollView::kTapThreshold - 1});
    release({300, 350});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(y(v), -700);
    // A drag scrolls the list and the row does not click.
    drag({300, 310}, {300, 360}, 5);
    EXPECT_EQ(clicks, 2);
    EXPECT_STREQ(row->stateName(), "normal");
    EXPECT_NEAR(y(v), -650, 0.01);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewIsNotTouchable) {
    ScrollView* v = list();
    ui::Button* hidden = ui::Button::create(picture("row.png", 400, 100));
    hidden->setPosition(200, 50);  // at the bottom of the list, out of view at the top
    v->addChild(hidden);
    int clicks = 0;
    hidden->addClickEventListener([&](Ref*) { ++clicks; });
    Vec2 where = hidden->convertToWorldSpace({200, 50});
    tap(where);
    EXPECT_EQ(clicks, 0);
    v->jumpToBottom();
    tap(hidden->convertToWorldSpace({200, 50}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, TouchDisabledListsDoNotScroll) {
    ScrollView* v = list();
    v->setTouchEnabled(false);
    drag({300, 200}, {300, 320}, 6);
    EXPECT_EQ(y(v), -700);
}

TEST_F(ScrollViewTest, ScrollEventsFollowTheList) {
    ScrollView* v = list();
    std::vector<ScrollView::EventType> events;
    v->addEventListener([&](Ref*, ScrollView::EventType e) { events.push_back(e); });
    drag({300, 120}, {300, 140}, 2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), ScrollView::EventType::ScrollingBegan);
    EXPECT_NE(std::find(events.begin(), events.end(), ScrollView::EventType::Scrolling), events.end());
    events.clear();
    v->jumpToBottom();
    EXPECT_NE(std::find(events.begin(), events.end(), ScrollView::EventType::ScrollToBottom), events.end());
}

// The mouse wheel moves the list under the pointer as a drag would: within
// the ends, or past them with a bounce back when bounce is on; a pointer
// outside every list moves nothing.
TEST_F(ScrollViewTest, TheWheelScrollsTheListUnderThePointerWithinItsBounds) {
    ScrollView* v = list();
    EventDispatcher& input = *Director::instance().getEventDispatcher();
    frames(1);
    EXPECT_TRUE(input.wheel({300, 200}, {0, 120}));  // wheel down: the content moves up
    EXPECT_EQ(y(v), -580);
    EXPECT_FALSE(input.wheel({50, 50}, {0, 120})) << "the pointer is beside the list";
    EXPECT_EQ(y(v), -580);
    EXPECT_TRUE(input.wheel({300, 200}, {0, -500}));  // far past the top
    EXPECT_EQ(y(v), -700) << "no bounce: it stops at the top";
    EXPECT_TRUE(input.wheel({300, 200}, {0, 2000}));
    EXPECT_EQ(y(v), 0);
    EXPECT_FALSE(input.wheel({300, 200}, {60, 0})) << "a vertical list takes no sideways turn";
    v->setDirection(ScrollView::Direction::None);
    EXPECT_FALSE(input.wheel({300, 200}, {0, 60}));
}

TEST_F(ScrollViewTest, WithBounceTheWheelOvershootsAndComesBack) {
    ScrollView* v = list(true);
    EventDispatcher& input = *Director::instance().getEventDispatcher();
    frames(1);
    EXPECT_TRUE(input.wheel({300, 200}, {0, -100}));  // up past the top
    EXPECT_LT(y(v), -700);
    EXPECT_GT(y(v), -800) << "out of range it lags behind, as under a finger";
    frames(30);
    EXPECT_EQ(y(v), -700);
}

TEST_F(ScrollViewTest, TheFrontMostListUnderThePointerTakesTheWheel) {
    ScrollView* outer = list();
    ScrollView* inner = ScrollView::create();
    inner->setContentSize({200, 100});
    inner->setInnerContainerSize({200, 400});
    inner->setPosition(0, 800);  // on screen x 100-300, y 200-300 while the outer list is at its top
    outer->addChild(inner);
    EventDispatcher& input = *Director::instance().getEventDispatcher();
    frames(1);
    EXPECT_TRUE(input.wheel({150, 250}, {0, 100}));
    EXPECT_EQ(inner->getInnerContainerPosition().y, -200);
    EXPECT_EQ(y(outer), -700);
    EXPECT_TRUE(input.wheel({350, 250}, {0, 100})) << "beside the inner list";
    EXPECT_EQ(inner->getInnerContainerPosition().y, -200);
    EXPECT_EQ(y(outer), -600);
}

TEST_F(ScrollViewTest, TheListKeysMoveByARowAScreenAndToTheEnds) {
    ScrollView* v = list();
    v->setKeyRowHeight(50);
    EventDispatcher& input = *Director::instance().getEventDispatcher();
    frames(1);
    struct Step {
        int key;
        float y;
    };
    // From the top (-700): the content moves up to show what is below.
    const Step steps[] = {
        {KeyCode::Down, -650}, {KeyCode::PageDown, -350}, {KeyCode::Up, -400},
        {KeyCode::End, 0},     {KeyCode::PageDown, 0},    {KeyCode::Down, 0},
        {KeyCode::Home, -700}, {KeyCode::Up, -700},       {KeyCode::PageUp, -700},
    };
    for (const Step& step : steps) {
        input.key(step.key, true);
        input.key(step.key, false);
        EXPECT_EQ(y(v), step.y) << "key " << step.key;
    }
}

TEST_F(ScrollViewTest, WithBounceAListKeyOvershootsAndComesBack) {
    ScrollView* v = list(true);
    EventDispatcher& input = *Director::instance().getEventDispatcher();
    frames(1);
    input.key(KeyCode::PageUp, true);
    EXPECT_LT(y(v), -700);
    frames(30);
    EXPECT_EQ(y(v), -700);
    input.key(KeyCode::End, true);
    EXPECT_EQ(y(v), 0) << "Home and End land on the ends themselves";
}

TEST_F(ScrollViewTest, OnlyTheFrontMostVisibleVerticalListTakesAKey) {
    ScrollView* back = list();
    ScrollView* front = list();
    EventDispatcher& input = *Director::instance().getEventDispatcher();
    frames(1);
    input.key(KeyCode::End, true);
    EXPECT_EQ(y(front), 0);
    EXPECT_EQ(y(back), -700);
    front->setVisible(false);
    input.key(KeyCode::End, true);
    EXPECT_EQ(y(back), 0);
    back->setDirection(ScrollView::Direction::Horizontal);
    EXPECT_FALSE(back->onListKey(KeyCode::Home)) << "a sideways list has no row keys";
    back->setDirection(ScrollView::Direction::Vertical);
    EXPECT_FALSE(back->onListKey(KeyCode::Enter)) << "not a list key";
    // A list that fits its view still takes the keys: nothing behind it moves.
    front->setVisible(true);
    front->setInnerContainerSize({400, 300});
    input.key(KeyCode::Home, true);
    EXPECT_EQ(y(back), 0);
}
