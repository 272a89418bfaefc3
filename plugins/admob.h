// Stand-in for the plugin kit's AdMob banner plugin. On the desktop there is
// no AdMob: a banner is "loaded" on the main thread at the next frame, with the
// fill of the stand-in networks (ad_fill.h), and drawn by the overlay service
// at the bottom of the screen, above every scene, while it is shown.
//
//   plugin::PluginAdMob::init();
//   plugin::PluginAdMob::setListener(listener);
//   plugin::PluginAdMob::cache("Banner");  // -> adViewDidReceiveAd("Banner") or ...FailToReceiveAd...
//   plugin::PluginAdMob::show("Banner");   // drawn once loaded
//   plugin::PluginAdMob::hide("Banner");
#pragma once

#include <string>

namespace plugin {

class AdMobListener {
public:
    virtual ~AdMobListener() = default;
    virtual void adViewDidReceiveAd(const std::string& /*name*/) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string& /*name*/, const std::string& /*error*/) {}
    virtual void adViewWillPresentScreen(const std::string& /*name*/) {}
    virtual void adViewDidDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillDismissScreen(const std::string& /*name*/) {}
    virtual void adViewWillLeaveApplication(const std::string& /*name*/) {}
};

class PluginAdMob {
public:
    static void init();
    static bool isInitialized();
    static void setListener(AdMobListener* listener);
    static AdMobListener* getListener();

    // Loads a banner; the answer comes to the listener at the next frame.
    static void cache(const std::string& name);
    // Wants the banner on screen; it is drawn while it is loaded.
    static void show(const std::string& name);
    static void hide(const std::string& name);

    // Whether the banner is drawn now.
    static bool isShowing(const std::string& name);
    // Forgets every banner and the listener (tests).
    static void reset();
};

}  // namespace plugin
