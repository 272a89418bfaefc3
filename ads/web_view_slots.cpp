// AdsManager: the web-view ad slots it owns, looked up by id. See
// ads_manager.h and ads_web_view.h.
#include "ads/ads_manager.h"
#include "ads/ads_web_view.h"

// Makes the web-view slots, keeps them in one list and passes show, hide and move calls on to them
// by id or to the whole list. The slot's own visible flag guards each change, so showing a slot
// that is already shown does nothing, even with a different parent. An unknown id is ignored.
void AdsManager::createWebViewAds(int id, const std::string& url, eng::Size size, eng::Vec2 pos) {
    webViewAds.push_back(new AdsWebView(id, url, size, pos));
}

AdsWebView* AdsManager::findWebViewAds(int id) const {
    // If two slots had the same id, the one made first would be found, while setWebviewPos would
    // move both.
    for (AdsWebView* slot : webViewAds)
        if (slot->getId() == id) return slot;
    return nullptr;
}

void AdsManager::showWebViewAds(eng::Node* parent, int id) {
    AdsWebView* slot = findWebViewAds(id);
    if (slot && !slot->isVisible()) slot->show(parent, true);
}

void AdsManager::showWebViewAds(eng::Node* parent) {
    for (AdsWebView* slot : webViewAds)
        if (!slot->isVisible()) slot->show(parent, true);
}

void AdsManager::hideWebViewAds(int id) {
    AdsWebView* slot = findWebViewAds(id);
    if (slot && slot->isVisible()) slot->hide(true);
}

void AdsManager::hideWebViewAds() {
    for (AdsWebView* slot : webViewAds)
        if (slot->isVisible()) slot->hide(true);
}

bool AdsManager::isWebViewAdsVisible(int id) {
    const AdsWebView* slot = findWebViewAds(id);
    return slot && slot->isVisible();
}

void AdsManager::setWebviewPos(int id, float dy) {
    for (AdsWebView* slot : webViewAds)
        if (slot->getId() == id) slot->setPosition(dy);
}
