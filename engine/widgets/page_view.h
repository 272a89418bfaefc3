// A horizontal page view: pages of layout boxes side by side, one view wide
// each; a swipe turns to the next or previous page with a snapping move.
//
//   auto* album = eng::ui::PageView::create();
//   album->setContentSize({640, 960});
//   album->addPage(page0);  album->addPage(page1);
//   album->addEventListener([](eng::Ref* sender, int type) { if (type == 0) ...; });
//
// The turning event (type 0) comes when the snapping move after a swipe has
// ended, with getCurrentPageIndex() already the new page (it also comes when
// a short swipe snaps back to the same page). setCurrentPageIndex() jumps
// without an event. A swipe turns when it moved a fifth of the view or was a
// quick flick. Touches are swallowed; taps still reach buttons on the pages.
#pragma once

#include "engine/widgets/scroll_view.h"

#include <functional>
#include <vector>

namespace eng::ui {

class PageView : public ScrollView {
public:
    enum class EventType { Turning = 0 };
    static constexpr float kTurnTime = 0.3f;

    static PageView* create();
    PageView();

    // Pages take the view's size and sit one view width apart.
    void addPage(Layout* page);
    void insertPage(Layout* page, int index);
    void removePage(Layout* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    const std::vector<Layout*>& getPages() const { return pages_; }
    Layout* getPage(int index) const;

    int getCurrentPageIndex() const { return current_; }
    void setCurrentPageIndex(int index);
    // An animated turn, with the turning event at its end.
    void scrollToPage(int index, float time = kTurnTime);

    void addEventListener(std::function<void(Ref*, int type)> callback) { listener_ = std::move(callback); }
    void addEventListener(std::function<void(Ref*, EventType type)> callback);

    void setContentSize(Size size) override;
    // A wheel turn (either axis) turns one page, as a swipe would; turns
    // arriving while a page is turning are taken and dropped.
    bool onWheel(Vec2 location, Vec2 delta) override;
    const char* typeName() const override { return "PageView"; }
    void describe(DumpWriter& writer) const override;

protected:
    void releaseDrag(Vec2 velocity) override;
    void onAutoScrollEnded() override;

private:
    void arrangePages();
    int clampIndex(int index) const;

    std::vector<Layout*> pages_;  // children of the inner container
    int current_ = 0;
    bool turning_ = false;
    std::function<void(Ref*, int)> listener_;
};

}  // namespace eng::ui
