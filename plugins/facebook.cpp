// Desktop stand-in of the Facebook plugin; see facebook.h.
#include "plugins/facebook.h"

#include "engine/base/log.h"

namespace plugin {
namespace {

// The one record behind all the static calls. It lives in memory only, so each run starts logged
// out.
struct State {
    bool initialized = false;
    bool loggedIn = false;
    FacebookListener* listener = nullptr;
};

// Built on first use, so the other calls work before init has run.
State& state() {
    static State s;
    return s;
}

}  // namespace

void PluginFacebook::init() {
    state().initialized = true;
    eng::log::info("PluginFacebook: init (desktop stand-in, no network)");
}

bool PluginFacebook::isInitialized() { return state().initialized; }
void PluginFacebook::setListener(FacebookListener* listener) { state().listener = listener; }
FacebookListener* PluginFacebook::getListener() { return state().listener; }

// Does not look at initialized, and calling it again changes nothing.
void PluginFacebook::login() { state().loggedIn = true; }
void PluginFacebook::logout() { state().loggedIn = false; }
bool PluginFacebook::isLoggedIn() { return state().loggedIn; }

}  // namespace plugin
