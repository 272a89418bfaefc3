// The click blocker; see click_blocker.h.
#include "ui/click_blocker.h"
#include "ui/screen_metrics.h"

SmartButton* createClickBlocker(const std::string& picture, eng::ui::Widget::ClickCallback onClick) {
    SmartButton* blocker = SmartButton::create(picture, "", "", eng::ui::Widget::TextureResType::Local);
    if (!blocker) return nullptr;
    blocker->setScaleX(ScreenMetrics::SCREEN_SIZE.x);
    blocker->setScaleY(ScreenMetrics::SCREEN_SIZE.y);
    blocker->setPosition(ScreenMetrics::SCREEN_CENTER);
    // The tap is swallowed either way; a blocker without an action of its own just ignores it.
    blocker->addClickEventListener(onClick ? std::move(onClick) : [](eng::Ref*) {});
    return blocker;
}
