// AdsManager's operations; the networks come with the advertising work, so
// for now they have empty bodies. See ads_manager.h.
#include "ads/ads_manager.h"

AdsManager* AdsManager::getInstance() {
    static AdsManager* instance = new AdsManager();
    return instance;
}

void AdsManager::pause() {}
void AdsManager::resume() {}
void AdsManager::showInterstitial(bool) {}

void AdsManager::initBannerAdGeneration() {}
void AdsManager::createBannerAdGeneration(const std::string&, const std::string&, float, float, float, float, float,
                                          float, float, float, const std::string&) {}
void AdsManager::initNend() {}
void AdsManager::createFullBoardNend(const std::string&, const std::string&) {}
void AdsManager::initImobile(const std::string&, const std::string&) {}
void AdsManager::createImobile(const std::string&) {}
void AdsManager::setInterstitialRatio(const std::string&) {}
void AdsManager::initVideoAdfurikun(const std::string&) {}
void AdsManager::createBannerAdmob(const std::string&) {}
void AdsManager::initNativeAdGeneration() {}

void AdsManager::createWebViewAds(int, const std::string&, eng::Size, eng::Vec2) {}
