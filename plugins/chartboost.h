// Stand-in for the plugin kit's Chartboost plugin: interstitials and rewarded
// videos by location. On the desktop there is no Chartboost: a location is
// "cached" at the next frame with the fill of the stand-in networks
// (ad_fill.h), and shown by the overlay service as a full-screen ad above
// every scene: a static interstitial with the network's name, a picture and a
// close button; a location whose name contains "Video" as a rewarded video
// with a countdown of game time and a skip button. Callbacks come on the main
// thread in a real network's order:
//
//   cache:   onChartboostCached | onChartboostFailedToLoad
//   show:    onChartboostShouldDisplay, onChartboostDisplay,
//            [onChartboostReward when a video's countdown ran out,]
//            onChartboostDismiss, onChartboostClose
//
//   plugin::PluginChartboost::init();
//   plugin::PluginChartboost::setListener(listener);
//   plugin::PluginChartboost::setAutoCacheAds(true);
//   plugin::PluginChartboost::cache("Rewarded-Video");
//   if (plugin::PluginChartboost::hasAd("Rewarded-Video")) plugin::PluginChartboost::show("Rewarded-Video");
#pragma once

#include <string>

namespace plugin {

class ChartboostListener {
public:
    virtual ~ChartboostListener() = default;
    virtual void onChartboostCached(const std::string& /*location*/) {}
    virtual bool onChartboostShouldDisplay(const std::string& /*location*/) { return true; }
    virtual void onChartboostDisplay(const std::string& /*location*/) {}
    virtual void onChartboostDismiss(const std::string& /*location*/) {}
    virtual void onChartboostClose(const std::string& /*location*/) {}
    virtual void onChartboostClick(const std::string& /*location*/) {}
    virtual void onChartboostReward(const std::string& /*location*/, int /*amount*/) {}
    virtual void onChartboostFailedToLoad(const std::string& /*location*/, int /*error*/) {}
    virtual void onChartboostFailToRecordClick(const std::string& /*location*/, int /*error*/) {}
    virtual void onChartboostConfirmation() {}
    virtual void onChartboostCompleteStore() {}
};

class PluginChartboost {
public:
    // The failed-to-load error a location without fill reports.
    static constexpr int kErrorNoAdFound = 6;
    // The failed-to-load error of a show while another ad is on screen.
    static constexpr int kErrorImpressionAlreadyVisible = 10;
    // The reward a finished video pays.
    static constexpr int kRewardAmount = 1;

    static void init();
    static bool isInitialized();
    static void setListener(ChartboostListener* listener);
    static ChartboostListener* getListener();
    // On: a location is cached again after each impression.
    static void setAutoCacheAds(bool autoCache);

    static void cache(const std::string& location);
    static bool hasAd(const std::string& location);
    // Shows a cached location, or caches it and shows it once cached. One ad
    // at a time: a show while one is up fails to load with
    // kErrorImpressionAlreadyVisible and leaves the ad on screen alone.
    static void show(const std::string& location);
    static bool isAnyViewVisible();
    // Closes the ad on screen as its close button does.
    static void closeImpression();

    // Forgets every location, the listener and the ad on screen (tests).
    static void reset();
};

}  // namespace plugin
