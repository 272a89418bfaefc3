// AdsManager: the promotion server's two pages kept in web views, the
// more-apps page (shown over the hub) and the strip of app icons, with the
// strip's navigation callbacks. See ads_manager.h.
#include "ads/ad_url_filter.h"
#include "ads/ads_manager.h"
#include "config/configuration.h"
#include "engine/base/log.h"
#include "engine/services/http_client.h"
#include "engine/services/device.h"
#include "engine/widgets/web_view.h"
#include "ui/screen_metrics.h"

namespace {

constexpr int kPageZ = 10000;
constexpr float kMoreAppTopMargin = 100;
constexpr float kIconStripHeight = 100;

}  // namespace

bool webViewIconShouldStartLoadWithRequest(eng::WebView*, const std::string& url) {
    if (AdsManager::getInstance()->isPaused()) return false;
    eng::log::info("AdsManager: webViewIconShouldStartLoadWithRequest %s", eng::loggableText(url).c_str());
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

void AdsManager::createMoreApp(const std::string& url) {
    auto* view = eng::WebView::create();
    view->setVisible(false);
    view->setContentSize({ScreenMetrics::SCREEN_SIZE.x, ScreenMetrics::SCREEN_SIZE.y - kMoreAppTopMargin});
    view->setAnchorPoint({0.5f, 0});
    view->setPosition({ScreenMetrics::SCREEN_CENTER.x, 0});
    view->loadURL(url);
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
    view->loadURL(url);
    view->retain();
    webViewIcon = view;
}

void AdsManager::showWebViewIcon(eng::Node* parent, int gravity) {
    if (!webViewIcon || !parent) return;
    if (webViewIcon->getParent()) webViewIcon->removeFromParent(false);
    webViewIconShown = true;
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
    webViewIconShown = false;
    if (!webViewIcon) return;
    webViewIcon->setVisible(false);
    if (webViewIcon->getParent()) webViewIcon->removeFromParent(false);
}
