// TOVIK: the promotion-server client. At start the game logs in once; the
// answer brings a device number, kept as "device_id", and up to three
// house-ad and three dialog-ad candidates, of which the first whose app is
// not installed is handed to AdsManager.
//
//   TOVIK::getInstance()->logIn();          // once, from the game context
//
// The login goes over HTTPS, checked against the configured CA file, and
// follows no redirect; its credential is never logged. Only a completed 200
// answer is a login: a cut or aborted transfer, or one over the HTTP
// client's body cap, is a failure whatever its status.
#pragma once

#include <string>

#include "engine/services/json.h"

namespace eng {
struct HttpResponse;
}

class TOVIK {
public:
    static TOVIK* getInstance();
    void logIn();
    void onHttpRequestCompleted(const eng::HttpResponse* response);
    bool getHouseAds(const eng::json::Value& candidate);
    bool getDialogAds(const eng::json::Value& candidate);

    // The form body as it is sent (tests).
    static std::string loginBody();

    bool loginInFlight = false;
    bool loginHandled = false;

    // Back to the state of a fresh process (tests).
    void resetForTesting();

private:
    TOVIK() = default;
};
