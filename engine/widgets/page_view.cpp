// Page views: see page_view.h.
#include "engine/widgets/page_view.h"

#include "engine/driver/scene_dump.h"
#include "engine/widgets/layout.h"

#include <algorithm>

namespace eng::ui {

namespace {

// A swipe turns the page past a fifth of the view width, or when flicked faster than this.
constexpr float kTurnFraction = 0.2f;
constexpr float kFlickSpeed = 500.0f;

}  // namespace

PageView* PageView::create() { return autoreleased(new PageView()); }

PageView::PageView() {
    setDirection(Direction::Horizontal);
    setInertiaScrollEnabled(false);
    setBounceEnabled(true);
}

void PageView::addEventListener(std::function<void(Ref*, EventType)> callback) {
    // Wrapping an empty callback would make a listener_ that tests as set and throws when called,
    // so null clears it instead.
    if (!callback) {
        listener_ = nullptr;
        return;
    }
    listener_ = [callback = std::move(callback)](Ref* sender, int type) {
        callback(sender, static_cast<EventType>(type));
    };
}

Layout* PageView::getPage(int index) const {
    return index >= 0 && static_cast<size_t>(index) < pages_.size() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int PageView::clampIndex(int index) const {
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; 0 stands for the current page then.
    return pages_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
}

void PageView::addPage(Layout* page) { insertPage(page, static_cast<int>(pages_.size())); }

void PageView::insertPage(Layout* page, int index) {
    // A page that already has a parent is ignored, so one page can't be added twice.
    if (!page || page->getParent()) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()));
    pages_.insert(pages_.begin() + index, page);
    ScrollView::addChild(page);
    arrangePages();
}

void PageView::removePage(Layout* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    // pages_ holds plain pointers, so the entry goes before the removal that may free the page.
    pages_.erase(it);
    ScrollView::removeChild(page, true);
    arrangePages();
}

void PageView::removePageAtIndex(int index) { removePage(getPage(index)); }

void PageView::removeAllPages() {
    for (Layout* page : std::vector<Layout*>(pages_)) ScrollView::removeChild(page, true);
    pages_.clear();
    arrangePages();
}

void PageView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    arrangePages();
}

// Lays the pages out again after any change of pages or size, and jumps to the current one without
// animation. With a 640 wide view and three pages, page 2 starts at x 1280, the container is 1920
// wide, and showing page 2 moves it to -1280. The index is kept, not the page: inserting before
// the current page brings its neighbour into view.
void PageView::arrangePages() {
    Size view = Node::getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        Layout* page = pages_[i];
        page->setContentSize(view);
        Vec2 a = page->getAnchorPoint();
        page->setPosition(static_cast<float>(i) * view.width + a.x * view.width, a.y * view.height);
    }
    // Counting at least one page keeps the container one view wide when there are none.
    setInnerContainerSize({view.width * static_cast<float>(std::max<size_t>(1, pages_.size())), view.height});
    current_ = clampIndex(current_);
    setInnerContainerPosition({-static_cast<float>(current_) * view.width, 0});
}

void PageView::setCurrentPageIndex(int index) {
    stopScroll();
    turning_ = false;
    current_ = clampIndex(index);
    setInnerContainerPosition({-static_cast<float>(current_) * Node::getContentSize().width, 0});
}

void PageView::scrollToPage(int index, float time) {
    // The index changes when the move starts, so getCurrentPageIndex() gives the destination while
    // the pages are still sliding.
    current_ = clampIndex(index);
    turning_ = true;
    startAutoScroll({-static_cast<float>(current_) * Node::getContentSize().width, 0}, time, true);
}

bool PageView::onWheel(Vec2 location, Vec2 delta) {
    if (isDragging() || !isTouchEnabled() || !isRunning() || !isVisibleInTree() || !hitTest(location)) return false;
    if (delta.x == 0 && delta.y == 0) return false;
    if (isAutoScrolling()) return true;
    // Horizontal movement decides if there is any; otherwise positive y means the next page. At
    // the first or last page the clamped target equals current_, so the turn is taken but starts
    // no move and sends no event.
    const bool next = delta.x != 0 ? delta.x < 0 : delta.y > 0;
    const int target = clampIndex(current_ + (next ? 1 : -1));
    if (target != current_) scrollToPage(target);
    return true;
}

void PageView::releaseDrag(Vec2 velocity) {
    float width = Node::getContentSize().width;
    float moved = dragDistance().x;
    int target = current_;
    // In a 640 wide view the limit is 128 pixels: a drag of -130 turns to the next page, one of
    // -100 snaps back unless flicked. The leftward test comes first, so a fast left flick wins
    // even after a long drag to the right. A target past either end is clamped in scrollToPage().
    if (moved < -width * kTurnFraction || velocity.x < -kFlickSpeed)
        target = current_ + 1;
    else if (moved > width * kTurnFraction || velocity.x > kFlickSpeed)
        target = current_ - 1;
    scrollToPage(target);
}

void PageView::onAutoScrollEnded() {
    // Only moves begun by scrollToPage() report a turn; other automatic scrolls end silently.
    if (!turning_) return;
    turning_ = false;
    if (!listener_) return;
    // The callback may replace the listener, so a copy is called. turning_ is already cleared, so
    // a turn started from the callback keeps its own flag and reports its own end.
    auto call = listener_;
    call(this, static_cast<int>(EventType::Turning));
}

void PageView::describe(DumpWriter& writer) const {
    ScrollView::describe(writer);
    writer.field("pages", static_cast<int>(pages_.size()));
    writer.field("currentPage", current_);
}

}  // namespace eng::ui
