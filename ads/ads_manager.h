// AdsManager: the single owner of the game's advertising. Screens never talk
// to an ad network for banners, interstitials or rewarded videos: they call
// this class, which routes each request to the network of the device's
// language set, through the Java bridge (AdGeneration, nend, i-mobile,
// Adfurikun) or through the plugin kit (AdMob, Chartboost).
//
//   AdsManager* ads = AdsManager::getInstance();   // the first use initialises it
//   ads->showBanner("Banner");
//   ads->showInterstitial(true);                    // after "canShow"
//   ads->setAdsVideoListener(hub);                  // ready at once when a video is cached
//   if (ads->isVideoReady()) ads->showVideo();
//
// A request to a network that was never set up logs "AdsManager: <operation>
// return [NotInited]" and does nothing. Everything runs on the main thread.
// House and dialog ads come from the promotion login (ads/tovik.h) and are
// kept in ads/house_ads.cpp; the more-apps page and the icon strip in
// ads/promotion_pages.cpp; the web-view ad slots (ads/ads_web_view.h) in
// ads/web_view_slots.cpp.
#pragma once

#include <string>
#include <vector>

#include "ads/ads_banner.h"
#include "engine/base/geometry.h"
#include "plugins/admob.h"
#include "plugins/chartboost.h"
#include "ui/ads_video_listener.h"

namespace eng {
class Ref;
class Node;
class Texture;
class WebView;
struct HttpResponse;
}  // namespace eng
class AdsWebView;

// The icon strip's navigation callbacks: only its own "/ad" pages load inside.
bool webViewIconShouldStartLoadWithRequest(eng::WebView* view, const std::string& url);
void webViewIconDidFinishLoad(eng::WebView* view, const std::string& url);
void webViewIconDidFailLoad(eng::WebView* view, const std::string& url);

class AdsManager : public plugin::AdMobListener, public plugin::ChartboostListener {
public:
    static AdsManager* getInstance();

    // --- set-up, once at start
    void initBannerAdGeneration();
    void createBannerAdGeneration(const std::string& name, const std::string& unit, float x, float y, float w, float h,
                                  float sx, float sy, float gx, float gy, const std::string& position);
    void createBannerAdmob(const std::string& name);
    void createBannerAdstir(const std::string& name, float x, float y, float w, float h, float sx, float sy, float gx,
                            float gy, const std::string& position);
    void initNend();
    void createFullBoardNend(const std::string& key, const std::string& spot);
    void createInterstitialNend(const std::string& key, const std::string& spot);
    void initImobile(const std::string& id1, const std::string& id2);
    void createImobile(const std::string& spot);
    void initVideoAdfurikun(const std::string& id);
    void initVideoSmaad(const std::string& a, const std::string& b);
    void initBannerAdstir(const std::string& id);
    void initInterstitialAdstir(const std::string& id, const std::vector<int>& list);
    void createInterstitialAdstir(const std::string& text);
    void initOtherAID(const std::string& id);
    // Fetches the weights of the Japanese interstitial draw; 50/50 until they come.
    void setInterstitialRatio(const std::string& url);
    void initNativeAdGeneration();
    void createNativeAdGeneration(const std::string& name, const std::string& unit, float x, float y, float w, float h);
    void setVideoRatio(const std::string& ratio);
    void createWebViewAds(int id, const std::string& url, eng::Size size, eng::Vec2 pos);

    // --- used by the screens
    // Per frame: the house-ad and dialog-ad steps on the given layer.
    void update(float dt, eng::Node* layer);
    void pause();
    void resume();
    bool isPaused() const { return paused; }

    void showBanner(const std::string& name);
    void hideBanner(const std::string& name);
    void showBanner();
    void hideBanner();

    void showInterstitial(bool allowJapanese);
    void showImobile(const std::string& spot);
    void showFullBoardNend(const std::string& spot);
    void showInterstitialNend();
    void showInterstitialAdstir(const std::string& text);
    bool isInterstitialImobileShowing();

    void setAdsVideoListener(AdsVideoListener* listener);
    bool isVideoReady();
    void showVideo();
    bool isVideoAdfurikunReady();
    void showVideoAdfurikun();
    bool isVideoSmaadReady();
    void showVideoSmaad();
    // The bridge's video callbacks: each calls the same-named operation of the listener, if any.
    static void onAdsVideoReady();
    static void onAdsVideoStarted();
    static void onAdsVideoReward();
    static void onAdsVideoClosed();

    void showChartboost(const std::string& location);
    bool isChartboostAvailable(const std::string& location);
    bool isChartboostVisible();
    void hideChartboost();
    void showOtherAID();

    // Web-view ad slots.
    void showWebViewAds(eng::Node* parent, int id);
    void showWebViewAds(eng::Node* parent);
    void hideWebViewAds(int id);
    void hideWebViewAds();
    // The slot's logical state; false for an id no slot has.
    bool isWebViewAdsVisible(int id);
    // Every slot of that id at its creation y plus dy.
    void setWebviewPos(int id, float dy);
    // The first slot of that id; null when there is none.
    AdsWebView* findWebViewAds(int id) const;

    // More-apps page, icon strip, house and dialog ads.
    void createMoreApp(const std::string& url);
    void showMoreApp(eng::Node* parent);
    void hideMoreApp();
    void createWebViewIcon(const std::string& url);
    // gravity 1: at the bottom; any other value: at the top.
    void showWebViewIcon(eng::Node* parent, int gravity);
    void hideWebViewIcon();
    void processHouseAds(float dt, eng::Node* layer);
    void processDialogAds(float dt, eng::Node* layer);
    // Presentation switches; off at start, and no screen turns them on.
    void showHouseAds(bool enabled);
    void showDialogAds(bool enabled);

    // --- the promotion login's candidates
    void setHouseAds(const std::string& img, const std::string& link, int freq);
    void setDialogAds(const std::string& text, const std::string& link, int freq);
    // The stored picture is complete and belongs to this candidate.
    bool loadedHouseAds(const std::string& img, const std::string& link);
    // Builds the overlay (backdrop, the picture 518 wide, close button) from
    // the stored picture, once it is checked and decoded off the frame.
    void loadHouseAds();
    void buildHouseAds(eng::Texture* picture, const std::string& path);
    void onHouseAdsHttpRequestCompleted(const eng::HttpResponse* response);
    void houseAdsClicked(eng::Ref* sender);
    void houseAdsCloseClicked(eng::Ref* sender);
    void noneClicked(eng::Ref* sender);

    // --- plugin-kit callbacks
    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) override;
    void adViewWillPresentScreen(const std::string& name) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;
    void onChartboostCached(const std::string& location) override;
    bool onChartboostShouldDisplay(const std::string& location) override;
    void onChartboostDisplay(const std::string& location) override;
    void onChartboostDismiss(const std::string& location) override;
    void onChartboostClose(const std::string& location) override;
    void onChartboostClick(const std::string& location) override;
    void onChartboostReward(const std::string& location, int amount) override;
    void onChartboostFailedToLoad(const std::string& location, int error) override;
    void onChartboostFailToRecordClick(const std::string& location, int error) override;
    void onChartboostConfirmation() override;
    void onChartboostCompleteStore() override;

    // The interstitial-ratio answer (status, body) as the HTTP client delivers it.
    void onInterstitialRatioHttpRequestCompleted(const eng::HttpResponse& response);

    // The first banner of that name; null when there is none.
    AdsBanner* findBanner(const std::string& name) const;

    bool paused = false;
    bool adstirInterstitialInited = false;
    bool adfurikunInited = false;
    bool smaadInited = false;
    bool chartboostInited = false;
    bool nendInited = false;
    bool imobileInited = false;
    eng::WebView* _moreApp = nullptr;
    bool webViewIconShown = false;
    eng::WebView* webViewIcon = nullptr;
    std::vector<AdsWebView*> webViewAds;
    eng::Node* houseAdsItem = nullptr;
    std::string houseAdsLink;
    int houseAdsFreq = 60;
    bool houseAdsEnabled = false;
    bool houseAdsDownloading = false;
    eng::Node* houseAdsMenu = nullptr;
    bool dialogAdsEnabled = false;
    std::string dialogAdsText;
    std::string dialogAdsLink;
    int dialogAdsFreq = 0;
    std::vector<AdsBanner*> banners;
    AdsVideoListener* videoListener = nullptr;
    int nendRatio = 50;
    int imobileRatio = 50;

    // Builds a fresh manager as the first getInstance does (tests: a device
    // language or network set-up of their own). The old one is left alive, as
    // callbacks in flight may still reach it.
    static AdsManager* recreateForTesting();

private:
    AdsManager();
    void init();
    // Hides the overlay and gives the other ads back their wanted state.
    void closeHouseAds();
};
