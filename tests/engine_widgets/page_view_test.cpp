// Page views: swipes turn pages with a snap and a turning event (type 0),
// short swipes snap back, taps still reach buttons on a page.
#include "widget_fixture.h"

#include "engine/widgets/button.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/page_view.h"

#include <vector>

using namespace eng;
using ui::PageView;

namespace {

// Fixture with a two-page view of 640 by 960, each page covered by one button of the same size.
// The tests send drags, taps and wheel turns, run frames so the snap can finish, then compare the
// page index, the container position and the two recorded lists, events and taps.
class PageViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view = PageView::create();
        view->setContentSize({640, 960});
        for (int i = 0; i < 2; ++i) {
            ui::Layout* page = ui::Layout::create();
            page->setContentSize({640, 960});
            ui::Button* area = ui::Button::create(picture("area.png", 640, 960));
            area->setPosition(320, 480);
            // The page number is captured by value because the loop variable is gone by the time a
            // tap runs this; taps then tells which page's button was hit.
            area->addClickEventListener([this, i](Ref*) { taps.push_back(i); });
            page->addChild(area);
            view->addPage(page);
        }
        // The index is read while the event is being delivered, so a recorded {0, 1} also shows
        // that the view already reported page 1 at that moment.
        view->addEventListener([this](Ref* sender, int type) {
            EXPECT_EQ(sender, view);
            events.push_back({type, view->getCurrentPageIndex()});
        });
        scene_->addChild(view);
    }
    struct Turn {
        int type, page;
        bool operator==(const Turn&) const = default;
    };
    PageView* view = nullptr;
    std::vector<Turn> events;
    std::vector<int> taps;
};

}  // namespace

TEST_F(PageViewTest, PagesSitSideBySide) {
    // Two pages of 640 make 1280; page 1 starts at x 640, so showing it moves the container to
    // -640.
    EXPECT_EQ(view->getInnerContainerSize(), Size(1280, 960));
    EXPECT_EQ(view->getPage(1)->getPosition(), Vec2(640, 0));
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
}

TEST_F(PageViewTest, ASwipeTurnsThePageWithASnapAndOneTurningEvent) {
    drag({500, 480}, {200, 480}, 10);  // finger to the left: the next page
    EXPECT_TRUE(events.empty());       // the event comes once the snap is over
    frames(30);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-640, 0));
    EXPECT_EQ(events, (std::vector<Turn>{{0, 1}}));
    // The drag began and ended on the page's button, yet must not count as a click.
    EXPECT_TRUE(taps.empty());
    // Past the last page the view snaps back.
    drag({500, 480}, {200, 480}, 10);
    frames(30);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-640, 0));
    drag({200, 480}, {500, 480}, 10);
    frames(30);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_EQ(events.back(), (Turn{0, 0}));
}

TEST_F(PageViewTest, AShortSlowSwipeSnapsBack) {
    press({400, 480});
    for (int i = 1; i <= 30; ++i) {
        frames(1);
        moveTo({400.0f - static_cast<float>(2 * i), 480});  // 60 units, slowly
    }
    // The finger rests at 400 - 2 * 30 = 340, the point where it is then released, so the release
    // adds no movement.
    frames(10);
    release({340, 480});
    frames(30);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(PageViewTest, TapsReachThePageAndJumpsSendNoEvent) {
    tap({320, 480});
    EXPECT_EQ(taps, std::vector<int>{0});
    view->setCurrentPageIndex(1);
    // No frames run after the jump: the container must already be in place, and the same screen
    // point now hits page 1's button.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-640, 0));
    tap({320, 480});
    EXPECT_EQ(taps, (std::vector<int>{0, 1}));
    EXPECT_TRUE(events.empty());
}

TEST_F(PageViewTest, AWheelTurnTurnsOnePage) {
    EventDispatcher& input = *Director::instance().getEventDispatcher();
    frames(1);
    EXPECT_TRUE(input.wheel({320, 480}, {0, 60}));  // wheel down: the next page
    // No frame has run since the first turn, so its page turn is still under way.
    EXPECT_TRUE(input.wheel({320, 480}, {0, 60})) << "taken while the page turns, and dropped";
    frames(60);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(events, (std::vector<Turn>{{0, 1}}));
    EXPECT_TRUE(input.wheel({320, 480}, {0, 60}));
    frames(60);
    EXPECT_EQ(view->getCurrentPageIndex(), 1) << "no page after the last";
    EXPECT_TRUE(input.wheel({320, 480}, {60, 0}));  // a sideways scroll to the left: back
    frames(60);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    // Goes forward to page 1 again, so that the upward turn has a page to go back to.
    EXPECT_TRUE(input.wheel({320, 480}, {0, 60}));
    frames(60);
    EXPECT_TRUE(input.wheel({320, 480}, {0, -60}));  // wheel up: back
    frames(60);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
}
