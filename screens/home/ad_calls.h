// The ad-manager operations the home screens call that AdsManager does not offer yet
// (its advertising work comes later). Each one does nothing until then, so
// the hub's call sites stay where they belong; showInterstitial already
// reaches AdsManager.
//
//   ad_calls::showBanner("Banner");
//   ad_calls::showWebViewAds(this, 5);
#pragma once

#include <string>

namespace eng {
class Node;
}
class AdsVideoListener;

namespace ad_calls {

void update(float dt, eng::Node* layer);
void showBanner(const std::string& name);
void hideBanner(const std::string& name);
void hideBanner();
void showWebViewAds(eng::Node* node, int slot);
void hideWebViewAds();
void hideWebViewAds(int slot);
void setWebviewPos(int slot, float offset);
void showMoreApp(eng::Node* node);
void hideMoreApp();
void showChartboost(const std::string& location);
void setAdsVideoListener(AdsVideoListener* listener);
void showInterstitial(bool allowJapanese);

}  // namespace ad_calls
