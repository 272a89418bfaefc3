// Desktop stand-in of the Chartboost plugin; see chartboost.h.
#include "plugins/chartboost.h"

#include <set>

#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/ref.h"
#include "engine/scene/overlay.h"
#include "plugins/ad_fill.h"
#include "plugins/ad_views.h"

namespace plugin {
namespace {

constexpr const char* kNetwork = "Chartboost";
constexpr int kAdZ = 100;

// The ad on screen. A null view means that there is none; the location is kept so that close can
// name it to the listener.
struct Impression {
    std::string location;
    eng::RefPtr<eng::Node> view;
};

// A location goes from loading to cached in answerLoad and leaves cached in present. An entry in
// showWhenCached is a show that waits for the load's answer.
struct State {
    bool initialized = false;
    bool autoCache = false;
    ChartboostListener* listener = nullptr;
    std::set<std::string> cached;
    std::set<std::string> loading;
    std::set<std::string> showWhenCached;
    Impression impression;
    // Bumped by reset, so that answers still queued for old loads are dropped.
    int generation = 0;
};

State& state() {
    static State s;
    return s;
}

// The match is case-sensitive and may be anywhere in the name: "Rewarded-Video" is a video,
// "rewarded-video" is an interstitial.
bool isVideo(const std::string& location) { return location.find("Video") != std::string::npos; }

void present(const std::string& location);

void answerLoad(const std::string& location, int generation) {
    State& s = state();
    if (generation != s.generation) return;
    // Erased before any callback, so a listener told of a failure can call cache again at once;
    // with the entry still there, that call would be ignored.
    s.loading.erase(location);
    // The waiting show is used up whether or not the load fills, so after a failure a later plain
    // cache does not bring up an ad by surprise.
    const bool show = s.showWhenCached.erase(location) > 0;
    if (!nextLoadFills()) {
        eng::log::info("PluginChartboost: %s failed to load", location.c_str());
        if (s.listener) s.listener->onChartboostFailedToLoad(location, PluginChartboost::kErrorNoAdFound);
        return;
    }
    s.cached.insert(location);
    eng::log::info("PluginChartboost: %s cached", location.c_str());
    if (s.listener) s.listener->onChartboostCached(location);
    if (show) present(location);
}

// Ends the impression for both the ad's own button and closeImpression; byPlayer changes only the
// log line. Without an ad on screen it does nothing, so no callback is sent twice for one ad.
void close(bool byPlayer) {
    State& s = state();
    if (!s.impression.view) return;
    // The shared impression is emptied before the callbacks, so a listener can show the next ad
    // from onChartboostDismiss or onChartboostClose without being told that one is already
    // visible.
    Impression ended = std::move(s.impression);
    s.impression = Impression();
    // Its close button may be what called: the view lives until the frame ends.
    ended.view->retain();
    ended.view->autorelease();
    eng::Overlay::instance().remove(ended.view.get());
    eng::log::info("PluginChartboost: %s closed%s", ended.location.c_str(), byPlayer ? "" : " by the game");
    if (s.listener) s.listener->onChartboostDismiss(ended.location);
    if (s.listener) s.listener->onChartboostClose(ended.location);
    // Comes after the callbacks; if the listener has already started a load for this location,
    // cache ignores this one.
    if (s.autoCache) PluginChartboost::cache(ended.location);
}

// Runs when the countdown ends, with the ad still on screen, and leaves the impression alone. The
// dismiss and close callbacks follow only when the button is tapped or the game closes the ad.
void reward(const std::string& location) {
    State& s = state();
    eng::log::info("PluginChartboost: %s watched to the end", location.c_str());
    if (s.listener) s.listener->onChartboostReward(location, PluginChartboost::kRewardAmount);
}

void present(const std::string& location) {
    State& s = state();
    // Returns before the location is taken out of cached, so an ad refused here can still be shown
    // later.
    if (s.impression.view) {
        eng::log::info("PluginChartboost: %s not shown, an ad is on screen", location.c_str());
        if (s.listener)
            s.listener->onChartboostFailedToLoad(location, PluginChartboost::kErrorImpressionAlreadyVisible);
        return;
    }
    // A listener's refusal also keeps the ad cached, and sends no further callback.
    if (s.listener && !s.listener->onChartboostShouldDisplay(location)) return;
    // One load pays for one impression; the next show of this location needs a new load.
    s.cached.erase(location);
    eng::Node* view = nullptr;
    if (isVideo(location))
        view = ad_views::RewardedVideo::create(
            kNetwork, videoSeconds(), [location] { reward(location); }, [] { close(true); });
    else
        view = ad_views::interstitial(kNetwork, [] { close(true); });
    // Recorded before onChartboostDisplay, so isAnyViewVisible is already true inside that
    // callback.
    s.impression = {location, eng::RefPtr<eng::Node>(view)};
    eng::Overlay::instance().add(view, kAdZ, true);
    eng::log::info("PluginChartboost: %s on screen", location.c_str());
    if (s.listener) s.listener->onChartboostDisplay(location);
}

}  // namespace

void PluginChartboost::init() {
    state().initialized = true;
    eng::log::info("PluginChartboost: init (desktop stand-in, fill %s, videos %g s)", adFillText(adFill()).c_str(),
                   videoSeconds());
}

bool PluginChartboost::isInitialized() { return state().initialized; }
void PluginChartboost::setListener(ChartboostListener* listener) { state().listener = listener; }
ChartboostListener* PluginChartboost::getListener() { return state().listener; }
void PluginChartboost::setAutoCacheAds(bool autoCache) { state().autoCache = autoCache; }

void PluginChartboost::cache(const std::string& location) {
    State& s = state();
    // A location that is cached or still loading is left alone, without a callback: two calls in a
    // row queue one load and get one answer.
    if (s.cached.count(location) || !s.loading.insert(location).second) return;
    eng::log::info("PluginChartboost: load %s", location.c_str());
    const int generation = s.generation;
    eng::MainThreadQueue::instance().post([location, generation] { answerLoad(location, generation); });
}

bool PluginChartboost::hasAd(const std::string& location) { return state().cached.count(location) > 0; }

void PluginChartboost::show(const std::string& location) {
    State& s = state();
    // With an ad on screen even an uncached location goes to present, which reports the error
    // instead of starting a load.
    if (hasAd(location) || s.impression.view) return present(location);
    // Noted before cache is called, because cache returns early when a load is already under way;
    // that load's answer then shows the ad.
    s.showWhenCached.insert(location);
    cache(location);
}

bool PluginChartboost::isAnyViewVisible() { return state().impression.view.get() != nullptr; }

void PluginChartboost::closeImpression() { close(false); }

void PluginChartboost::reset() {
    State& s = state();
    if (s.impression.view) eng::Overlay::instance().remove(s.impression.view.get());
    // The generation is carried over the fresh State, which would set it back to 0 and let a load
    // queued at generation 0 pass the check in answerLoad.
    const int generation = s.generation + 1;
    s = State();
    s.generation = generation;
}

}  // namespace plugin
