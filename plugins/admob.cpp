// Desktop stand-in of the AdMob banner plugin; see admob.h.
#include "plugins/admob.h"

#include <map>

#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "engine/scene/overlay.h"
#include "plugins/ad_fill.h"
#include "plugins/ad_views.h"

namespace plugin {
namespace {

// Below the captions of a footer, as a 50 dp banner is on a phone held upright.
constexpr float kBannerHeight = 76;
constexpr int kBannerZ = 0;
constexpr const char* kNoFill = "No fill";

// The two flags are independent, so show and the load's answer may come in either order; the
// banner is drawn while both are true. The view holds a reference to the node that place last put
// in the overlay.
struct Banner {
    bool loaded = false;
    bool wanted = false;
    eng::RefPtr<eng::Node> view;
};

struct State {
    bool initialized = false;
    AdMobListener* listener = nullptr;
    std::map<std::string, Banner> banners;
    // Bumped by reset, so that answers still queued for the old banners are dropped.
    int generation = 0;
};

State& state() {
    static State s;
    return s;
}

// Brings the overlay in line with the flags, and changes nothing when they already agree, so it is
// called after every flag change. With show first, loaded is false and nothing is drawn; the later
// answerLoad sets it and the same call draws the banner.
void place(Banner& banner) {
    eng::Overlay& overlay = eng::Overlay::instance();
    // A view that the overlay no longer holds counts as not drawn, so a wanted banner is then
    // built anew.
    const bool drawn = banner.view && overlay.contains(banner.view.get());
    if (banner.loaded && banner.wanted && !drawn) {
        const eng::Size visible = eng::Director::instance().getVisibleSize();
        banner.view = eng::RefPtr<eng::Node>(ad_views::banner("AdMob", {visible.width, kBannerHeight}));
        // The banner is anchored at the middle of its bottom edge: a visible width of 640 gives x
        // = 320, centred and flush with the bottom.
        banner.view->setPosition({visible.width / 2, 0});
        overlay.add(banner.view.get(), kBannerZ, false);
    } else if (!(banner.loaded && banner.wanted) && drawn) {
        overlay.remove(banner.view.get());
        banner.view = eng::RefPtr<eng::Node>();
    }
}

void answerLoad(const std::string& name, int generation) {
    State& s = state();
    // Must come before the map lookup, which would create an entry again in the map that reset has
    // cleared.
    if (generation != s.generation) return;
    Banner& banner = s.banners[name];
    if (nextLoadFills()) {
        banner.loaded = true;
        // Placed before the listener hears of it, so isShowing is already true inside the callback
        // for a wanted banner.
        place(banner);
        eng::log::info("PluginAdMob: banner %s loaded", name.c_str());
        if (s.listener) s.listener->adViewDidReceiveAd(name);
    } else {
        banner.loaded = false;
        // A failed reload also takes down a banner that an earlier load had put on screen.
        place(banner);
        eng::log::info("PluginAdMob: banner %s failed to load", name.c_str());
        if (s.listener) s.listener->adViewDidFailToReceiveAdWithError(name, kNoFill);
    }
}

}  // namespace

void PluginAdMob::init() {
    state().initialized = true;
    eng::log::info("PluginAdMob: init (desktop stand-in, fill %s)", adFillText(adFill()).c_str());
}

bool PluginAdMob::isInitialized() { return state().initialized; }
void PluginAdMob::setListener(AdMobListener* listener) { state().listener = listener; }
AdMobListener* PluginAdMob::getListener() { return state().listener; }

void PluginAdMob::cache(const std::string& name) {
    eng::log::info("PluginAdMob: load banner %s", name.c_str());
    const int generation = state().generation;
    // The name is captured by value because the caller's string may be gone when the queue runs.
    eng::MainThreadQueue::instance().post([name, generation] { answerLoad(name, generation); });
}

void PluginAdMob::show(const std::string& name) {
    // Creates the entry if there is none, so a show before the first cache is remembered.
    Banner& banner = state().banners[name];
    banner.wanted = true;
    place(banner);
}

void PluginAdMob::hide(const std::string& name) {
    Banner& banner = state().banners[name];
    banner.wanted = false;
    place(banner);
}

bool PluginAdMob::isShowing(const std::string& name) {
    auto it = state().banners.find(name);
    return it != state().banners.end() && it->second.view && eng::Overlay::instance().contains(it->second.view.get());
}

void PluginAdMob::reset() {
    State& s = state();
    // The views have to leave the overlay before the map is cleared, since the map holds the
    // pointers needed to remove them.
    for (auto& [name, banner] : s.banners)
        if (banner.view) eng::Overlay::instance().remove(banner.view.get());
    s.banners.clear();
    s.listener = nullptr;
    s.initialized = false;
    ++s.generation;
}

}  // namespace plugin
