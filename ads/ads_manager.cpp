// AdsManager: initialisation, banners, interstitials, rewarded video and the
// plugin-kit callbacks. See ads_manager.h.
#include "ads/ads_manager.h"

#include <cstdint>

#include "config/configuration.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/node.h"
#include "engine/services/device.h"
#include "engine/services/http_client.h"
#include "engine/services/json.h"
#include "platform/common_function.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

constexpr const char* kStaticInterstitial = "Static-Interstitial";
constexpr const char* kRewardedVideo = "Rewarded-Video";
constexpr const char* kRatioTag = "InterstitialRatio";
constexpr const char* kMoreAppPath = "/app/apps2.php";
constexpr const char* kWebViewIconPath = "/ad/android/house_top/";
// Stands in for a weight the ratio answer lacks, and for both weights in showInterstitial when
// their total is not positive.
constexpr int kDefaultRatio = 50;

AdsManager* g_instance = nullptr;

CommonFunction* bridge() { return CommonFunction::getInstance(); }

// The device language as the game context decides it: "ja", "cn" or "en".
std::string deviceLanguage() {
    // Chinese counts only with region "CN"; "zh" with another region falls through to "en".
    const eng::Device& device = eng::Device::instance();
    if (device.languageCode() == "ja") return "ja";
    if (device.languageCode() == "zh" && device.region() == "CN") return "cn";
    return "en";
}

bool isJapanese() { return deviceLanguage() == "ja"; }

// Separates rewarded-video callbacks from interstitial ones: "Rewarded-Video" contains "Video",
// "Static-Interstitial" does not. A renamed or added video location has to keep that word, or its
// ready, started and closed events never reach the listener.
bool isVideoLocation(const std::string& location) { return location.find("Video") != std::string::npos; }

// The path brings its own leading slash and the query comes without '?', which is added here.
std::string promotionUrl(const char* path, const std::string& query) {
    return "http://" + config::Configuration::instance().values().promotionHost + path + "?" + query;
}

void notInited(const char* operation) { eng::log::info("AdsManager: %s return [NotInited]", operation); }

bool femalePlayer() { return DataManager::getInstance()->loadData(keys::gender(), keys::kGenderDefault, true) == "F"; }

// A weight from the ratio answer: a non-negative integer member, else the default.
int ratioMember(const eng::json::Value& root, const char* name) {
    const eng::json::Value* member = eng::json::find(root, name);
    // A missing member, a string such as "30", a fraction or a negative number gives 50; an
    // explicit 0 is kept and takes that network out of the draw.
    if (!member || !member->IsInt() || member->GetInt() < 0) return kDefaultRatio;
    return member->GetInt();
}

}  // namespace

AdsManager* AdsManager::getInstance() {
    if (!g_instance) {
        // The pointer is set before init runs, so a plug-in callback that arrives during init and
        // calls getInstance finds this manager instead of building a second one.
        g_instance = new AdsManager();
        g_instance->init();
    }
    return g_instance;
}

AdsManager* AdsManager::recreateForTesting() {
    // Kept, and reachable, for the callbacks still in flight to it (never
    // destroyed, so it still holds them when the process ends).
    static auto* retired = new std::vector<AdsManager*>();
    if (g_instance) retired->push_back(g_instance);
    // The next getInstance builds a new manager and runs init again. Callbacks that look the
    // manager up through getInstance then reach the new one, which has no video listener until one
    // is set.
    g_instance = nullptr;
    return getInstance();
}

// Clears the bridge's video callbacks, so it reports no video events until setAdsVideoListener
// registers the handlers.
AdsManager::AdsManager() { bridge()->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr); }

void AdsManager::init() {
    const std::string lang = deviceLanguage();
    const std::string pn = bridge()->getPackageName();
    const std::string moreAppUrl = promotionUrl(kMoreAppPath, "l=" + lang + "&os=android&pn=" + pn);
    const std::string webViewIconUrl = promotionUrl(kWebViewIconPath, "pn=" + pn + "&l=" + lang);
    eng::log::info("AdsManager: moreAppUrl %s", moreAppUrl.c_str());
    eng::log::info("AdsManager: webViewIconUrl %s", webViewIconUrl.c_str());
    createMoreApp(moreAppUrl);
    createWebViewIcon(webViewIconUrl);
    // On Japanese devices set-up ends here: chartboostInited stays false, so showChartboost only
    // logs and isChartboostAvailable answers false. Their interstitials and videos go through the
    // bridge networks, which the init calls below switch on one by one.
    if (lang == "ja") return;
    eng::log::info("AdsManager: init AdMob");
    plugin::PluginAdMob::init();
    plugin::PluginAdMob::setListener(this);
    eng::log::info("AdsManager: init Chartboost");
    plugin::PluginChartboost::init();
    // Registered before the cache call below, so that the answer for the rewarded video finds this
    // manager listening.
    plugin::PluginChartboost::setListener(this);
    plugin::PluginChartboost::setAutoCacheAds(true);
    plugin::PluginChartboost::cache(kRewardedVideo);
    chartboostInited = true;
}

// --- set-up

void AdsManager::initBannerAdGeneration() { bridge()->initAdGenerationBanner(); }

void AdsManager::createBannerAdGeneration(const std::string& name, const std::string& unit, float x, float y, float w,
                                          float h, float sx, float sy, float gx, float gy,
                                          const std::string& position) {
    // The constructor already creates the banner on the bridge, so this call both creates and
    // records it. If a name is used twice, the calls by name reach only the first banner, while
    // the calls without a name reach both.
    banners.push_back(new AdsBannerAdGeneration(name, unit, x, y, w, h, sx, sy, gx, gy, position));
}

void AdsManager::createBannerAdmob(const std::string& name) { banners.push_back(new AdsBannerAdmob(name)); }

void AdsManager::createBannerAdstir(const std::string& name, float x, float y, float w, float h, float sx, float sy,
                                    float gx, float gy, const std::string& position) {
    eng::log::info("Ads...... Alignment %s", position.c_str());
    banners.push_back(new AdsBannerAdstir(name, x, y, w, h, sx, sy, gx, gy, position));
}

void AdsManager::initNend() {
    bridge()->initNend();
    // Opens the nend calls that test this flag, so initNend has to run before createFullBoardNend;
    // in the other order the spot is dropped with just a log line.
    nendInited = true;
}

void AdsManager::createFullBoardNend(const std::string& key, const std::string& spot) {
    if (!nendInited) return notInited("createFullBoardNend");
    bridge()->createNendFullBoard(key.c_str(), spot.c_str());
}

void AdsManager::createInterstitialNend(const std::string& key, const std::string& spot) {
    bridge()->createNendInterstitial(key.c_str(), spot.c_str());
}

void AdsManager::initImobile(const std::string& id1, const std::string& id2) {
    bridge()->initImobile(id1.c_str(), id2.c_str());
    imobileInited = true;
}

void AdsManager::createImobile(const std::string& spot) {
    if (!imobileInited) return notInited("createImobile");
    bridge()->createImobile(spot.c_str());
}

void AdsManager::initVideoAdfurikun(const std::string& id) {
    bridge()->initAdfurikunVideo(id.c_str());
    adfurikunInited = true;
}

void AdsManager::initVideoSmaad(const std::string& a, const std::string& b) {
    bridge()->initSmaadVideo(a.c_str(), b.c_str());
    smaadInited = true;
}

void AdsManager::initBannerAdstir(const std::string& id) { bridge()->initAdstirBanner(id.c_str()); }

void AdsManager::initInterstitialAdstir(const std::string& id, const std::vector<int>& list) {
    bridge()->initAdstirInterstitial(id.c_str(), list);
    adstirInterstitialInited = true;
}

void AdsManager::createInterstitialAdstir(const std::string& text) {
    // The text is read as a decimal index: "3" becomes 3, and anything that is not a number is
    // passed to the bridge as -1.
    bridge()->createAdstirInterstitial(bannerIndex(text));
}

void AdsManager::initOtherAID(const std::string& id) { bridge()->initAID(id.c_str()); }

void AdsManager::setInterstitialRatio(const std::string& url) {
    eng::HttpRequest request;
    request.url = url;
    request.tag = kRatioTag;
    // Captures nothing and looks the manager up when the answer comes, so the weights go to the
    // manager current at that moment.
    request.callback = [](const eng::HttpResponse& response) {
        AdsManager::getInstance()->onInterstitialRatioHttpRequestCompleted(response);
    };
    eng::HttpClient::instance().send(std::move(request));
}

// Replaces the draw weights, or leaves both as they were if the status is not 200, the body does
// not parse or the root is not an object. {"nend":30,"imobile":70} sets 30 and 70; {"nend":30}
// sets 30 and 50.
void AdsManager::onInterstitialRatioHttpRequestCompleted(const eng::HttpResponse& response) {
    eng::log::info("AdsManager: onInterstitialRatioHttpRequestCompleted Status Code: %ld, tag = %s", response.status,
                   response.tag.c_str());
    if (response.status != 200) {
        eng::log::info("AdsManager: onInterstitialRatioHttpRequestCompleted response failed, error buffer: %s",
                       response.error.c_str());
        return;
    }
    eng::log::info("HTTP GET Video ratio json: %s", eng::loggableText(response.body).c_str());
    auto doc = eng::json::parse(response.body);
    if (!doc) {
        eng::log::info("AdsManager: onInterstitialRatioHttpRequestCompleted parse json object failed.");
        return;
    }
    if (!doc->IsObject()) {
        eng::log::info("AdsManager: onInterstitialRatioHttpRequestCompleted parse json is not an object.");
        return;
    }
    const int nend = ratioMember(*doc, "nend");
    const int imobile = ratioMember(*doc, "imobile");
    // Two zero weights leave nothing to draw from.
    if (nend == 0 && imobile == 0) return;
    // Stored only after both members have been read and checked, so the two weights always come
    // from the same answer.
    nendRatio = nend;
    imobileRatio = imobile;
}

void AdsManager::initNativeAdGeneration() {}
void AdsManager::createNativeAdGeneration(const std::string&, const std::string&, float, float, float, float) {}
void AdsManager::setVideoRatio(const std::string&) {}

// --- per frame and lifecycle

void AdsManager::update(float dt, eng::Node* layer) {
    // House ads take their step before dialog ads. The paused flag is not tested here; pause and
    // resume only record it.
    processHouseAds(dt, layer);
    processDialogAds(dt, layer);
}

void AdsManager::pause() {
    paused = true;
    eng::log::info("AdsManager: pause");
}

void AdsManager::resume() {
    paused = false;
    eng::log::info("AdsManager: resume");
}

// --- banners

AdsBanner* AdsManager::findBanner(const std::string& name) const {
    for (AdsBanner* banner : banners)
        if (banner->getName() == name) return banner;
    return nullptr;
}

void AdsManager::showBanner(const std::string& name) {
    AdsBanner* banner = findBanner(name);
    // Calls the network only on a change of the wanted state. A banner taken off with hide(false)
    // still counts as visible, so this does not redraw it; that takes a direct show(false).
    if (banner && !banner->isVisible()) banner->show(true);
}

void AdsManager::hideBanner(const std::string& name) {
    AdsBanner* banner = findBanner(name);
    if (banner && banner->isVisible()) banner->hide(true);
}

void AdsManager::showBanner() {
    for (AdsBanner* banner : banners)
        if (!banner->isVisible()) banner->show(true);
}

void AdsManager::hideBanner() {
    // Banners already unwanted are skipped, so their networks get no second hide call.
    for (AdsBanner* banner : banners)
        if (banner->isVisible()) banner->hide(true);
}

// --- interstitials

void AdsManager::showInterstitial(bool allowJapanese) {
    if (!DataManager::getInstance()->loadData(keys::canShow(), false, true)) return;
    // allowJapanese has no effect on other devices, which go straight to Chartboost; on a Japanese
    // device false means no interstitial at all.
    if (!isJapanese()) return showChartboost(kStaticInterstitial);
    if (!allowJapanese) return;
    const config::DeploymentValues& cfg = config::Configuration::instance().values();
    const bool female = femalePlayer();
    // Weights are never negative and never both zero (see the ratio answer).
    const int64_t total = static_cast<int64_t>(nendRatio) + imobileRatio;
    const int64_t k = eng::Rand48::process().nextNonNegative() % (total > 0 ? total : 2 * kDefaultRatio);
    // With nend 30 and imobile 70, k runs from 0 to 99: 0 to 69 picks i-mobile, 70 to 99 nend. If
    // the network drawn was never set up, its show method logs and nothing appears; the other one
    // is not tried.
    if (k < (total > 0 ? imobileRatio : kDefaultRatio))
        showImobile(female ? cfg.imobileSpotFemale : cfg.imobileSpotMale);
    else
        showFullBoardNend(female ? cfg.nendSpotFemale : cfg.nendSpotMale);
}

void AdsManager::showImobile(const std::string& spot) {
    if (!imobileInited) return notInited("showImobile");
    bridge()->showImobile(spot.c_str());
}

void AdsManager::showFullBoardNend(const std::string& spot) {
    if (!nendInited) return notInited("showFullBoardNend");
    bridge()->showNendFullBoard(spot.c_str());
}

void AdsManager::showInterstitialNend() {
    if (!nendInited) return notInited("showInterstitialNend");
    bridge()->showNendInterstitial();
}

void AdsManager::showInterstitialAdstir(const std::string& text) {
    if (!adstirInterstitialInited) return notInited("showInterstitialAdstir");
    bridge()->showAdstirInterstitial(bannerIndex(text));
}

bool AdsManager::isInterstitialImobileShowing() {
    // Answers false when i-mobile was never set up, so a caller waiting for the ad to go away is
    // not held up.
    if (!imobileInited) {
        notInited("isInterstitialImobileShowing");
        return false;
    }
    return bridge()->isImobileShowing();
}

// --- rewarded video

void AdsManager::setAdsVideoListener(AdsVideoListener* listener) {
    // Stored before the callbacks are registered, since each of them reads it. The pointer is not
    // owned: pass null, or another listener, before the current one is destroyed.
    videoListener = listener;
    if (!listener) {
        bridge()->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    bridge()->setAdsVideoCallback(&AdsManager::onAdsVideoReady, &AdsManager::onAdsVideoStarted,
                                  &AdsManager::onAdsVideoReward, &AdsManager::onAdsVideoClosed);
    // A video cached earlier has already sent its ready event, which was dropped for want of a
    // listener. This repeats it, so the listener may be called before setAdsVideoListener returns
    // and must be ready for that.
    if (isVideoReady()) onAdsVideoReady();
}

void AdsManager::onAdsVideoReady() {
    // Static because the bridge is handed function addresses without an object; the manager is
    // looked up on each call. Without a listener the event is dropped, not queued.
    if (AdsVideoListener* l = getInstance()->videoListener) l->onAdsVideoReady();
}

void AdsManager::onAdsVideoStarted() {
    if (AdsVideoListener* l = getInstance()->videoListener) l->onAdsVideoStarted();
}

void AdsManager::onAdsVideoReward() {
    if (AdsVideoListener* l = getInstance()->videoListener) l->onAdsVideoReward();
}

void AdsManager::onAdsVideoClosed() {
    if (AdsVideoListener* l = getInstance()->videoListener) l->onAdsVideoClosed();
}

bool AdsManager::isVideoReady() {
    if (isVideoAdfurikunReady()) return true;
    if (isVideoSmaadReady()) return true;
    return isChartboostAvailable(kRewardedVideo);
}

void AdsManager::showVideo() {
    // Follows the split made in init: Chartboost is set up only on devices that are not Japanese.
    // If the chosen network is not set up, the call logs and no started or closed event follows
    // from it.
    if (isJapanese())
        showVideoAdfurikun();
    else
        showChartboost(kRewardedVideo);
}

// The flag is tested first, so a network that was never set up counts as not ready, without a
// bridge call or a log line. That lets isVideoReady ask about networks this device does not use.
bool AdsManager::isVideoAdfurikunReady() { return adfurikunInited && bridge()->isAdfurikunVideoReady(); }

void AdsManager::showVideoAdfurikun() {
    if (!adfurikunInited) return notInited("showVideoAdfurikun");
    bridge()->showAdfurikunVideo();
}

bool AdsManager::isVideoSmaadReady() { return smaadInited && bridge()->isSmaadVideoReady(); }

void AdsManager::showVideoSmaad() {
    if (!smaadInited) return notInited("showVideoSmaad");
    bridge()->showSmaadVideo();
}

// --- Chartboost and the ad loader

void AdsManager::showChartboost(const std::string& location) {
    if (!chartboostInited) return notInited("showChartboost");
    plugin::PluginChartboost::show(location);
}

bool AdsManager::isChartboostAvailable(const std::string& location) {
    return chartboostInited && plugin::PluginChartboost::hasAd(location);
}

bool AdsManager::isChartboostVisible() { return chartboostInited && plugin::PluginChartboost::isAnyViewVisible(); }

void AdsManager::hideChartboost() {
    // Silent when Chartboost was never set up, unlike showChartboost, so it can be called on any
    // device.
    if (chartboostInited) plugin::PluginChartboost::closeImpression();
}

void AdsManager::showOtherAID() { bridge()->showAIDDialog(); }

// --- plugin-kit callbacks

void AdsManager::adViewDidReceiveAd(const std::string& name) {
    eng::log::info("AdsManager::adViewDidReceiveAd %s", name.c_str());
    // An ad that arrives while the house ad is up must not be drawn over it. The banner's wanted
    // flag is left as it is, so it can still be shown again afterwards.
    if (houseAdsMenu && houseAdsMenu->isVisible()) return;
    AdsBanner* banner = findBanner(name);
    // Goes to the plug-in directly: banner->show would call cache as well, and each arriving ad
    // could then set off another request.
    if (banner && banner->isVisible()) plugin::PluginAdMob::show(name);
}

void AdsManager::adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) {
    eng::log::info("AdsManager::adViewDidFailToReceiveAdWithError %s %s", name.c_str(), error.c_str());
    AdsBanner* banner = findBanner(name);
    // hide(true) also clears the wanted flag. The failed banner stays off until the next
    // showBanner, which sees it as not visible and so requests an ad again.
    if (banner && banner->isVisible()) banner->hide(true);
}

void AdsManager::adViewWillPresentScreen(const std::string& name) {
    eng::log::info("AdsManager::adViewWillPresentScreen %s", name.c_str());
}

void AdsManager::adViewDidDismissScreen(const std::string& name) {
    eng::log::info("AdsManager::adViewDidDismissScreen %s", name.c_str());
}

void AdsManager::adViewWillDismissScreen(const std::string& name) {
    eng::log::info("AdsManager::adViewWillDismissScreen %s", name.c_str());
}

void AdsManager::adViewWillLeaveApplication(const std::string& name) {
    eng::log::info("AdsManager::adViewWillLeaveApplication %s", name.c_str());
}

void AdsManager::onChartboostCached(const std::string& location) {
    eng::log::info("AdsManager::onChartboostCached %s", location.c_str());
    // Joins the path the bridge's callbacks use, so the listener cannot tell which network has the
    // video ready.
    if (isVideoLocation(location)) onAdsVideoReady();
}

bool AdsManager::onChartboostShouldDisplay(const std::string& location) {
    eng::log::info("AdsManager::onChartboostShouldDisplay %s", location.c_str());
    // Vetoes nothing: the "canShow" test is made earlier, in showInterstitial, and a direct
    // showChartboost call does not pass through it.
    return true;
}

void AdsManager::onChartboostDisplay(const std::string& location) {
    eng::log::info("AdsManager::onChartboostDisplay %s", location.c_str());
    if (isVideoLocation(location)) onAdsVideoStarted();
}

void AdsManager::onChartboostDismiss(const std::string& location) {
    // Only logged. The closed event is sent from onChartboostClose; sending it from here too could
    // tell the listener twice about one video.
    eng::log::info("AdsManager::onChartboostDismiss %s", location.c_str());
}

void AdsManager::onChartboostClose(const std::string& location) {
    eng::log::info("AdsManager::onChartboostClose %s", location.c_str());
    if (isVideoLocation(location)) onAdsVideoClosed();
}

void AdsManager::onChartboostClick(const std::string& location) {
    eng::log::info("AdsManager::onChartboostClick %s", location.c_str());
}

void AdsManager::onChartboostReward(const std::string& location, int amount) {
    eng::log::info("AdsManager::onChartboostReward %s %d", location.c_str(), amount);
    // Passed on for any location, without the "Video" test the other events use. The amount is
    // only logged: the listener learns that a reward is due, not how large it is.
    onAdsVideoReward();
}

void AdsManager::onChartboostFailedToLoad(const std::string& location, int error) {
    // The listener is not told of a failed load; a screen finds out by asking isVideoReady, which
    // stays false as long as no network has a video.
    eng::log::info("AdsManager::onChartboostFailedToLoad %s %d", location.c_str(), error);
}

void AdsManager::onChartboostFailToRecordClick(const std::string& location, int error) {
    eng::log::info("AdsManager::onChartboostFailToRecordClick %s %d", location.c_str(), error);
}

// Goes no further than the log: the listener hears only of ready, started, reward and closed.
void AdsManager::onChartboostConfirmation() { eng::log::info("AdsManager::onChartboostConfirmation"); }

void AdsManager::onChartboostCompleteStore() { eng::log::info("AdsManager::onChartboostCompleteStore"); }
