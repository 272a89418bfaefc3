// The web-view ad slot and its navigation callbacks: see ads_web_view.h.
#include "ads/ads_web_view.h"

#include <cstdio>

#include "ads/ad_url_filter.h"
#include "ads/ads_manager.h"
#include "config/configuration.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/services/device.h"
#include "engine/services/http_client.h"
#include "engine/widgets/web_view.h"

namespace {

// Keeps one ad page in a web view and decides when it may be seen. The callbacks receive only the
// view, so they look its slot up through AdsManager by tag and report the outcome with
// setPageLoaded. Two flags meet there: visible is what the hub asked for, pageLoaded whether there
// is a page to draw.
constexpr int kSlotZ = 10000;
constexpr float kRetrySeconds = 30;
constexpr const char* kZoomScript =
    "javascript:(function() { document.body.style.zoom = (%f / (%f * (window.devicePixelRatio / 2))); })()";
constexpr const char* kNoDragScript =
    "javascript:(function() { $('body').bind('touchmove', function(e) { e.preventDefault() }) })()";

// Loads url again after the retry time; an action of the view, so it dies with it.
void retryLater(eng::WebView* view, const std::string& url) {
    view->runAction(eng::Sequence::create(eng::DelayTime::create(kRetrySeconds),
                                          eng::CallFunc::create([view, url] { view->loadURL(url); })));
}

// The page scaled to the slot's width in device pixels.
std::string zoomScript(float slotWidth) {
    const eng::Director& director = eng::Director::instance();
    // With a 640 wide slot in a 640 wide design on a 1080 pixel frame this gives 1080; at a
    // devicePixelRatio of 3 the script then sets a zoom of 1080 / (640 * 1.5) = 1.125.
    const float pixels = slotWidth / director.getWinSize().width * director.getFrameSize().width;
    char script[256];
    std::snprintf(script, sizeof script, kZoomScript, pixels, slotWidth);
    return script;
}

}  // namespace

AdsWebView::AdsWebView(int slotId, const std::string& url, eng::Size size, eng::Vec2 pos)
    : id(slotId), webView(eng::WebView::create()), baseY(pos.y) {
    webView->setVisible(false);
    // The tag is the callbacks' only way back from the view to its slot, so it must stay equal to
    // id.
    webView->setTag(id);
    webView->setContentSize(size);
    webView->setAnchorPoint({0.5f, 0.5f});
    webView->setPosition(pos);
    // The first page is the slot's own: it is asked for before the filter is in place.
    webView->loadURL(url);
    webView->setOnShouldStartLoading(webViewAdsShouldStartLoadWithRequest);
    webView->setOnDidFinishLoading(webViewAdsDidFinishLoad);
    webView->setOnDidFailLoading(webViewAdsDidFailLoad);
    // The slot's own reference keeps the view alive while it has no parent; the destructor gives
    // it back.
    webView->retain();
}

AdsWebView::~AdsWebView() { webView->release(); }

void AdsWebView::show(eng::Node* parent, bool update) {
    if (!update) {
        // Leaves the visible flag and the parent alone, so callers check isVisible() first, as
        // closeHouseAds does.
        webView->setVisible(pageLoaded);
        return;
    }
    visible = true;
    if (webView->getParent()) {
        eng::log::info("AdsWebView: show Error to add WebViewAds to scene, already added.");
        webView->removeFromParent(false);
    }
    // Without a parent the slot now counts as shown but stays detached until a later call names
    // one.
    if (!parent) return;
    webView->setVisible(pageLoaded);
    parent->addChild(webView, kSlotZ);
}

void AdsWebView::hide(bool update) {
    if (!update) {
        webView->setVisible(false);
        return;
    }
    visible = false;
    if (!webView->getParent()) return;
    webView->setVisible(false);
    webView->removeFromParent(false);
}

void AdsWebView::setPageLoaded(bool loaded) {
    pageLoaded = loaded;
    // Loaded is not shown: a slot the hub has not asked for stays invisible.
    webView->setVisible(loaded && visible);
}

// Measured from baseY, not the current y, so repeated calls do not add up: made at 244, a dy of
// -50 always gives 194.
void AdsWebView::setPosition(float dy) { webView->setPositionY(baseY + dy); }

bool webViewAdsShouldStartLoadWithRequest(eng::WebView* view, const std::string& url) {
    if (AdsManager::getInstance()->isPaused()) {
        retryLater(view, url);
        return false;
    }
    eng::log::info("AdsWebView: webViewAdsShouldStartLoadWithRequest %s", eng::loggableText(url).c_str());
    const config::DeploymentValues& cfg = config::Configuration::instance().values();
    // Pages of the ad domains load in the slot; other urls open through the device, and false
    // keeps the slot's page.
    if (ads::isAdSlotUrl(url, cfg.promotionAdDomain, cfg.imobileAdDomain)) return true;
    eng::Device::instance().openUrl(url);
    return false;
}

void webViewAdsDidFinishLoad(eng::WebView* view, const std::string& url) {
    eng::log::info("AdsWebView: webViewAdsDidFinishLoad %s", eng::loggableText(url).c_str());
    view->evaluateJS(zoomScript(view->getContentSize().width));
    view->evaluateJS(kNoDragScript);
    if (AdsWebView* slot = AdsManager::getInstance()->findWebViewAds(view->getTag())) slot->setPageLoaded(true);
}

void webViewAdsDidFailLoad(eng::WebView* view, const std::string& url) {
    eng::log::info("AdsWebView: webViewAdsDidFailLoad %s", eng::loggableText(url).c_str());
    if (AdsWebView* slot = AdsManager::getInstance()->findWebViewAds(view->getTag())) slot->setPageLoaded(false);
    // Blanks the view even when no slot was found for its tag.
    view->setVisible(false);
    retryLater(view, url);
}
