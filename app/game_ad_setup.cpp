// Ad networks and web-view ad slots at start; see game_ad_setup.h.
#include "app/game_ad_setup.h"

#include "ads/ads_manager.h"
#include "config/configuration.h"
#include "app/game.h"
#include "platform/common_function.h"
#include "plugins/ad_fill.h"

#include <cstdlib>

namespace app {
namespace {

using config::Configuration;
using config::DeploymentValues;

// Promotion paths start with a slash because promotionUrl joins them straight onto the host.
constexpr const char* kInterstitialRatioPath = "/ad/ios/Velmorandi2/getInterstitialRateAndroid.php";
constexpr const char* kInlinePath = "/ad/ios/Velmorandi2/android_inline.php";
// Same page as the path above; the s=f query is the only difference between the two variants.
constexpr const char* kInlineFemalePath = "/ad/ios/Velmorandi2/android_inline.php?s=f";
constexpr const char* kNativePath = "/ad/ios/Velmorandi2/android_native.php";
constexpr const char* kNativeFemalePath = "/ad/ios/Velmorandi2/android_native.php?s=f";

// Adds no separator between host and path. The host is read from the configuration at each call,
// so the configuration must be loaded first.
std::string promotionUrl(const char* path) {
    return "http://" + Configuration::instance().values().promotionHost + path;
}

// Banners made here share one geometry and differ only in name and unit. The static screen metrics
// are read at the call, so they must be set before.
void createAdGenerationBanner(AdsManager* ads, const char* name, const std::string& unit) {
    ads->createBannerAdGeneration(name, unit, Game::SCREEN_CENTER.x, 50, 320, 50, Game::SCREEN_SIZE.x,
                                  Game::SCREEN_SIZE.y, Game::SCREEN_GL_SIZE.x, Game::SCREEN_GL_SIZE.y, "bottom");
}

}  // namespace

void configureStandInNetworks() {
    const DeploymentValues& cfg = Configuration::instance().values();
    plugin::AdFill fill;
    plugin::parseAdFill(cfg.adStandInFill, &fill);
    // Set after parsing, so the configured seed replaces whatever the parse left in the field.
    // Text that is not a number gives 0.
    fill.seed = std::strtoll(cfg.adStandInFillSeed.c_str(), nullptr, 10);
    plugin::setAdFill(fill);
    plugin::setVideoSeconds(std::strtof(cfg.adStandInVideoSeconds.c_str(), nullptr));
}

void setUpAdNetworks(bool japaneseDevice) {
    configureStandInNetworks();
    AdsManager* ads = AdsManager::getInstance();
    // Other devices get this single banner and none of the networks below.
    if (!japaneseDevice) {
        ads->createBannerAdmob("Banner");
        return;
    }
    const DeploymentValues& cfg = Configuration::instance().values();
    ads->initBannerAdGeneration();
    createAdGenerationBanner(ads, "1", cfg.adGenerationUnit1);
    createAdGenerationBanner(ads, "0", cfg.adGenerationUnit0);
    ads->initNend();
    ads->createFullBoardNend(cfg.nendKeyMale, cfg.nendSpotMale);
    ads->createFullBoardNend(cfg.nendKeyFemale, cfg.nendSpotFemale);
    ads->initImobile(cfg.imobileAccount1, cfg.imobileAccount2);
    ads->createImobile(cfg.imobileSpotMale);
    ads->createImobile(cfg.imobileSpotFemale);
    ads->setInterstitialRatio(promotionUrl(kInterstitialRatioPath));
    ads->initVideoAdfurikun(cfg.adfurikunAppId);
}

std::vector<WebViewSlot> webViewAdSlots() {
    const float x = Game::SCREEN_CENTER.x;
    const float w = Game::SCREEN_SIZE.x;
    const float h = Game::SCREEN_SIZE.y;
    const float sb = CommonFunction::getInstance()->getStatusBar();
    // Whole 118-unit rows that fit once 185, 85 and the status bar are taken off. With h = 1136
    // and sb = 40, 826 / 118 is cut down to 7.
    const int rows = static_cast<int>((h - 185 - 85 - sb) / 118);
    // Six rows need h - sb of at least 978, where the second formula also gives 244, so the
    // position does not jump at the switch. For h = 1136 and sb = 40 it gives 362; for h = 960
    // only 5 rows fit and 244 is used.
    const float yRow = rows < 6 ? 244 : h - 85 - 649 - sb;
    const float yTop = h - 85 - 177 - sb;
    const float yNative = h - 85 - 70 - 19 - sb;
    // Each pair shares one position, first the plain page and then its s=f variant. When yRow
    // falls back to 244, slots 3 and 6 land exactly where 4 and 7 are.
    return {
        {2, promotionUrl(kInlinePath), {w, 116}, {x, yTop}},
        {5, promotionUrl(kInlineFemalePath), {w, 118}, {x, yTop}},
        {3, promotionUrl(kInlinePath), {w, 116}, {x, yRow}},
        {6, promotionUrl(kInlineFemalePath), {w, 116}, {x, yRow}},
        {4, promotionUrl(kInlinePath), {w, 116}, {x, 244}},
        {7, promotionUrl(kInlineFemalePath), {w, 116}, {x, 244}},
        {0, promotionUrl(kNativePath), {140, 140}, {x, yNative}},
        {1, promotionUrl(kNativeFemalePath), {140, 140}, {x, yNative}},
    };
}

void createWebViewAdSlots() {
    for (const WebViewSlot& slot : webViewAdSlots())
        AdsManager::getInstance()->createWebViewAds(slot.id, slot.url, slot.size, slot.position);
}

}  // namespace app
