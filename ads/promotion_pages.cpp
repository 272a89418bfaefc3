// AdsManager: the promotion server's two pages kept in web views, the
// more-apps page (shown over the hub) and the strip of app icons, with the
// strip's navigation callbacks. See ads_manager.h.
#include "ads/ad_url_filter.h"
#include "ads/ads_manager.h"
#include "config/configuration.h"
#include "engine/base/log.h"
#include "engine/services/http_client.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/services/device.h"
#include "engine/widgets/label.h"
#include "engine/widgets/web_view.h"
#include "platform/localized_string.h"
#include "ui/fonts.h"
#include "ui/nodes.h"
#include "ui/screen_metrics.h"
#include "ui/smart_button.h"

namespace {

// Builds and shows the more-apps page and the icon strip, two web views that AdsManager creates
// hidden, starts loading at once and attaches to a parent only while they are on show. Showing
// does nothing until the matching create call has run. The strip also has a wanted state,
// webViewIconShown, which the house-ad overlay reads to know whether to bring it back; the page
// relies on the view's own visibility instead.
constexpr int kPageZ = 10000;
constexpr float kMoreAppTopMargin = 100;
constexpr float kIconStripHeight = 100;
constexpr const char* kLoadFailure = "LoadFailure";

}  // namespace

bool webViewIconShouldStartLoadWithRequest(eng::WebView*, const std::string& url) {
    // A load refused during the pause is dropped here, not queued for a retry as the ad slots do.
    if (AdsManager::getInstance()->isPaused()) return false;
    eng::log::info("AdsManager: webViewIconShouldStartLoadWithRequest %s", eng::loggableText(url).c_str());
    // Urls the filter accepts stay in the strip; others open through the device, and false leaves
    // the strip's page in place.
    if (ads::isIconStripUrl(url, config::Configuration::instance().values().promotionHost)) return true;
    eng::Device::instance().openUrl(url);
    return false;
}

void webViewIconDidFinishLoad(eng::WebView*, const std::string& url) {
    eng::log::info("AdsManager: webViewIconDidFinishLoad %s", eng::loggableText(url).c_str());
}

void webViewIconDidFailLoad(eng::WebView*, const std::string& url) {
    eng::log::info("AdsManager: webViewIconDidFailLoad %s", eng::loggableText(url).c_str());
}

namespace {

// The more-apps page covers the header and the tabs, and only the back key
// closes it; without its server it would be an empty panel. It then says it
// cannot load, and offers a button that is the back key.
void showMoreAppFailure(eng::WebView* view, const std::string&) {
    // A load can fail more than once; the name finds the notice already there, so a second one is
    // not stacked on it.
    if (view->getChildByName(kLoadFailure)) return;
    eng::Node* notice = eng::Node::create();
    notice->setName(kLoadFailure);
    const eng::Vec2 middle = view->getContentSize().toVec2() / 2;
    // The wrap width leaves 40 units free on each side of the centred text; the height of 0 sets
    // no fixed one.
    eng::Label* message = nodes::label(LocalizedString("MOREAPP_CANNOT_LOAD", "ERROR"), fonts::kRegular, 28,
                                       {view->getContentSize().width - 80, 0});
    message->setAlignment(eng::TextHAlignment::Center);
    message->setTextColor(nodes::kBlack);
    message->setAnchorPoint({0.5f, 0.5f});
    // The notice is a child of the view, so positions count from the view's corner, not the
    // screen's: text 60 above the middle, button 40 below it.
    message->setPosition(middle + eng::Vec2{0, 60});
    notice->addChild(message);
    SmartButton* back = nodes::button("other/ynDialogbtn.png", [](eng::Ref*) {
        eng::EventDispatcher& dispatcher = *eng::Director::instance().getEventDispatcher();
        // Press and release are both sent, so whichever of the two a listener acts on, the button
        // works like the key and the closing stays in that one place.
        dispatcher.key(eng::KeyCode::Back, true);
        dispatcher.key(eng::KeyCode::Back, false);
    });
    back->setPosition(middle - eng::Vec2{0, 40});
    eng::Label* caption = nodes::label(LocalizedString("MOREAPP_BACK", "ERROR"), fonts::kRegular, 26);
    caption->setTextColor(nodes::kBlack);
    caption->setAnchorPoint({0.5f, 0.5f});
    // As a child of the button, the caption is centred at half the button's own size.
    caption->setPosition(back->getContentSize().toVec2() / 2);
    back->addChild(caption);
    notice->addChild(back);
    view->addChild(notice);
}

}  // namespace

void AdsManager::createMoreApp(const std::string& url) {
    auto* view = eng::WebView::create();
    view->setVisible(false);
    // Anchored at the bottom edge, the page leaves the top 100 units of the screen free: a screen
    // 960 high gives a page of 860.
    view->setContentSize({ScreenMetrics::SCREEN_SIZE.x, ScreenMetrics::SCREEN_SIZE.y - kMoreAppTopMargin});
    view->setAnchorPoint({0.5f, 0});
    view->setPosition({ScreenMetrics::SCREEN_CENTER.x, 0});
    view->setOnDidFailLoading(showMoreAppFailure);
    view->loadURL(url);
    // This reference keeps the page and its loaded content alive while hideMoreApp has it
    // detached.
    view->retain();
    _moreApp = view;
}

void AdsManager::showMoreApp(eng::Node* parent) {
    if (!_moreApp || !parent) return;
    if (_moreApp->getParent()) {
        eng::log::info("AdsManager: showMoreApp Error to add _moreApp to scene, already added.");
        _moreApp->removeFromParent(false);
    }
    parent->addChild(_moreApp, kPageZ);
    _moreApp->setVisible(true);
}

void AdsManager::hideMoreApp() {
    // Visibility doubles as the shown state, so a repeated hide ends here.
    if (!_moreApp || !_moreApp->isVisible()) return;
    _moreApp->setVisible(false);
    if (_moreApp->getParent()) _moreApp->removeFromParent(false);
}

void AdsManager::createWebViewIcon(const std::string& url) {
    webViewIconShown = false;
    auto* view = eng::WebView::create();
    view->setVisible(false);
    view->setFocusEnabled(false);
    view->setContentSize({ScreenMetrics::SCREEN_SIZE.x, kIconStripHeight});
    view->setOnShouldStartLoading(webViewIconShouldStartLoadWithRequest);
    view->setOnDidFinishLoading(webViewIconDidFinishLoad);
    view->setOnDidFailLoading(webViewIconDidFailLoad);
    // All callbacks are set before this first load, so unlike an ad slot's first page, the strip's
    // own url goes through the filter too.
    view->loadURL(url);
    view->retain();
    webViewIcon = view;
}

void AdsManager::showWebViewIcon(eng::Node* parent, int gravity) {
    if (!webViewIcon || !parent) return;
    if (webViewIcon->getParent()) webViewIcon->removeFromParent(false);
    // Records the wish apart from the view's visibility, which the house-ad overlay switches off
    // and on for its own time.
    webViewIconShown = true;
    // A gravity of 1 puts the strip at the bottom edge, any other value at the top; the anchor
    // changes with it so that the full 100 units stay on screen.
    if (gravity == 1) {
        webViewIcon->setAnchorPoint({0.5f, 0});
        webViewIcon->setPosition({ScreenMetrics::SCREEN_CENTER.x, 0});
    } else {
        webViewIcon->setAnchorPoint({0.5f, 1});
        webViewIcon->setPosition({ScreenMetrics::SCREEN_CENTER.x, ScreenMetrics::SCREEN_SIZE.y});
    }
    parent->addChild(webViewIcon, kPageZ);
    webViewIcon->setVisible(true);
}

void AdsManager::hideWebViewIcon() {
    // Cleared before the checks, so that closing a house ad does not bring back a strip hidden in
    // the meantime.
    webViewIconShown = false;
    if (!webViewIcon) return;
    webViewIcon->setVisible(false);
    if (webViewIcon->getParent()) webViewIcon->removeFromParent(false);
}
