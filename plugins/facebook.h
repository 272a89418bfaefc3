// Stand-in for the plugin kit's Facebook plugin. On the desktop there is no
// Facebook: init records that it ran, login and logout only move the logged-in
// state, and no callback is ever delivered (nobody registers a listener today).
//
//   plugin::PluginFacebook::init();
//   plugin::PluginFacebook::login();
#pragma once

#include <string>

namespace plugin {

class FacebookListener {
public:
    virtual ~FacebookListener() = default;
    virtual void onLogin(bool /*isLogin*/, const std::string& /*message*/) {}
    virtual void onSharedSuccess(const std::string& /*message*/) {}
    virtual void onSharedFailed(const std::string& /*message*/) {}
    virtual void onSharedCancel() {}
    virtual void onAPI(const std::string& /*tag*/, const std::string& /*jsonData*/) {}
    virtual void onPermission(bool /*isLogin*/, const std::string& /*message*/) {}
    virtual void onFetchFriends(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onRequestInvitableFriends(const std::string& /*jsonData*/) {}
    virtual void onInviteFriendsResult(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onGetUserInfo(const std::string& /*jsonData*/) {}
};

class PluginFacebook {
public:
    static void init();
    static bool isInitialized();
    static void setListener(FacebookListener* listener);
    static FacebookListener* getListener();

    static void login();
    static void logout();
    static bool isLoggedIn();
};

}  // namespace plugin
