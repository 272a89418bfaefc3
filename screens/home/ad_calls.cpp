// See ad_calls.h.
#include "screens/home/ad_calls.h"

#include "ads/ads_manager.h"

namespace ad_calls {

// Passes interstitial requests on to the AdsManager singleton. The other functions have empty
// bodies, so they may be called in any order, and the pointers given to them are neither read nor
// kept.
void update(float, eng::Node*) {}
void showBanner(const std::string&) {}
void hideBanner(const std::string&) {}
void hideBanner() {}
void showWebViewAds(eng::Node*, int) {}
void hideWebViewAds() {}
void hideWebViewAds(int) {}
void setWebviewPos(int, float) {}
void showMoreApp(eng::Node*) {}
void hideMoreApp() {}
void showChartboost(const std::string&) {}
void setAdsVideoListener(AdsVideoListener*) {}
void showInterstitial(bool allowJapanese) { AdsManager::getInstance()->showInterstitial(allowJapanese); }

}  // namespace ad_calls
