// The banner classes; see ads_banner.h.
#include "ads/ads_banner.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/common_function.h"
#include "plugins/admob.h"

// Only records the wish. The overrides call this first, then forward to their network whatever
// update says.
void AdsBanner::show(bool update) {
    if (update) visible = true;
}

void AdsBanner::hide(bool update) {
    if (update) visible = false;
}

int bannerIndex(const std::string& name) {
    // strtol would read an empty string as 0 and leave end at the terminator, which would pass for
    // index 0.
    if (name.empty()) return -1;
    char* end = nullptr;
    // strtol sets errno only on failure, so a leftover ERANGE would otherwise reject a good
    // number.
    errno = 0;
    long value = std::strtol(name.c_str(), &end, 10);
    // "12" gives 12; "12a" stops at 'a' and gives -1. The int limits matter where long is 64 bits
    // wide.
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return -1;
    return static_cast<int>(value);
}

AdsBannerAdGeneration::AdsBannerAdGeneration(const std::string& bannerName, const std::string& unit, float x, float y,
                                             float w, float h, float sx, float sy, float gx, float gy,
                                             const std::string& position) {
    setName(bannerName);
    // Worked out once, here: a later setName does not change the index that show and hide pass on.
    index = bannerIndex(bannerName);
    CommonFunction::getInstance()->createAdGenerationBanner(index, unit.c_str(), x, y, w, h, sx, sy, gx, gy, position);
}

void AdsBannerAdGeneration::show(bool update) {
    AdsBanner::show(update);
    CommonFunction::getInstance()->showAdGenerationBanner(index);
}

void AdsBannerAdGeneration::hide(bool update) {
    AdsBanner::hide(update);
    CommonFunction::getInstance()->hideAdGenerationBanner(index);
}

// AdMob is addressed by name rather than index, and is first called in show.
AdsBannerAdmob::AdsBannerAdmob(const std::string& bannerName) { setName(bannerName); }

void AdsBannerAdmob::show(bool update) {
    AdsBanner::show(update);
    // Every show asks for an ad again. If it arrives later, AdsManager::adViewDidReceiveAd draws
    // it, provided the banner is still wanted.
    plugin::PluginAdMob::cache(name);
    plugin::PluginAdMob::show(name);
}

void AdsBannerAdmob::hide(bool update) {
    AdsBanner::hide(update);
    plugin::PluginAdMob::hide(name);
}

AdsBannerAdstir::AdsBannerAdstir(const std::string& bannerName, float x, float y, float w, float h, float sx, float sy,
                                 float gx, float gy, const std::string& position) {
    setName(bannerName);
    index = bannerIndex(bannerName);
    CommonFunction::getInstance()->createAdstirBanner(index, x, y, w, h, sx, sy, gx, gy, position);
}

void AdsBannerAdstir::show(bool update) {
    AdsBanner::show(update);
    CommonFunction::getInstance()->showAdstirBanner(index);
}

void AdsBannerAdstir::hide(bool update) {
    AdsBanner::hide(update);
    CommonFunction::getInstance()->hideAdstirBanner(index);
}

// Leaves the flag alone even when update is true, since the base hide is not called.
void AdsNativeAdGeneration::hide(bool) {}
