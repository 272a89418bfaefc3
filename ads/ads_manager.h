// AdsManager: the single owner of the game's advertising (banners,
// interstitials, rewarded videos, web-view ad slots). This is its interface
// as the application core calls it; the networks behind it are not wired yet,
// so every operation does nothing for now.
//
//   AdsManager::getInstance()->pause();                  // going to the background
//   AdsManager::getInstance()->showInterstitial(true);
#pragma once

#include <string>

#include "engine/base/geometry.h"

class AdsManager {
public:
    static AdsManager* getInstance();

    // Application lifecycle.
    void pause();
    void resume();

    void showInterstitial(bool allowJapanese);

    // Network set-up at start (Japanese device).
    void initBannerAdGeneration();
    void createBannerAdGeneration(const std::string& name, const std::string& unit, float x, float y, float w, float h,
                                  float sx, float sy, float gx, float gy, const std::string& position);
    void initNend();
    void createFullBoardNend(const std::string& key, const std::string& spot);
    void initImobile(const std::string& id1, const std::string& id2);
    void createImobile(const std::string& spot);
    void setInterstitialRatio(const std::string& url);
    void initVideoAdfurikun(const std::string& id);
    // Network set-up at start (other languages).
    void createBannerAdmob(const std::string& name);
    void initNativeAdGeneration();

    // Web-view ad slots, created once at start.
    void createWebViewAds(int id, const std::string& url, eng::Size size, eng::Vec2 pos);

private:
    AdsManager() = default;
};
