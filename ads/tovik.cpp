// The promotion-server client; see tovik.h.
#include "ads/tovik.h"

#include <cctype>
#include <cstdlib>

#include "ads/ads_manager.h"
#include "config/configuration.h"
#include "engine/base/log.h"
#include "engine/services/crypto.h"
#include "engine/services/device.h"
#include "engine/services/http_client.h"
#include "platform/common_function.h"
#include "engine/services/settings_store.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Logs in to the promotion server and turns the JSON answer into at most one house ad and one
// dialog ad. logIn posts the form made by loginBody; onHttpRequestCompleted saves the device
// number, then tries the candidates of each kind in order until one is accepted and passed to
// AdsManager. loginInFlight holds back a second request while one is out. loginHandled is set
// after a readable answer and makes later answers count for nothing.
constexpr const char* kLoginPath = "/tovik/post/post_android.php";
constexpr const char* kTag = "TOVIK";
// The order is the priority: the first name whose candidate is accepted ends the search.
constexpr const char* kHouseAdNames[] = {"HOUSEAD", "HOUSEAD2", "HOUSEAD3"};
constexpr const char* kDialogAdNames[] = {"DIALOGAD", "DIALOGAD2", "DIALOGAD3"};

// application/x-www-form-urlencoded: a model or version holding '&' or '='
// must not add or change fields.
std::string formValue(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A candidate member as a string; a missing member (or one of another type) reads "NULL".
std::string member(const eng::json::Value& candidate, const char* name) {
    const eng::json::Value* v = eng::json::find(candidate, name);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : "NULL";
}

// A plain string-to-int conversion: non-numeric text counts as 0.
int frequency(const eng::json::Value& candidate) { return std::atoi(member(candidate, "FREQUENCY").c_str()); }

}  // namespace

TOVIK* TOVIK::getInstance() {
    // Never deleted, so the pointer captured by the request's callback stays valid until the
    // process ends.
    static TOVIK* instance = new TOVIK();
    return instance;
}

void TOVIK::resetForTesting() {
    loginInFlight = false;
    loginHandled = false;
}

std::string TOVIK::loginBody() {
    CommonFunction* bridge = CommonFunction::getInstance();
    const int deviceId = DataManager::getInstance()->loadData(keys::deviceId(), 0, false);
    // Values from the device go through formValue. The language needs no encoding, being reduced
    // to ja or en; a Chinese device sends en.
    std::string body = "pn=" + formValue(bridge->getPackageName()) + "&pv=" + formValue(bridge->getPackageVersion()) +
                       "&ov=" + formValue(bridge->getOSVersion()) +
                       "&lang=" + (eng::Device::instance().languageCode() == "ja" ? "ja" : "en") +
                       "&model=" + formValue(bridge->getModelName()) + "&json=1";
    // 0 is the default for a device that has no number yet, and then the field is left out.
    if (deviceId >= 1) body += "&id=" + std::to_string(deviceId);
    return body;
}

void TOVIK::logIn() {
    if (loginInFlight) return;
    loginInFlight = true;
    const config::DeploymentValues& cfg = config::Configuration::instance().values();
    eng::HttpRequest request;
    request.method = eng::HttpMethod::Post;
    // The Basic credential is only readable to whoever sees the transfer, so
    // it goes over HTTPS with the server's certificate checked.
    request.url = "https://" + cfg.promotionLoginHost + kLoginPath;
    request.caFile = cfg.promotionCaFile;
    // A redirect could lead the form (and a credential libcurl may not drop)
    // off this origin or off HTTPS: the login's answer is its first answer.
    request.followRedirects = false;
    request.tag = kTag;
    request.headers = {{"Authorization", "Basic " + eng::crypto::base64Encode(cfg.loginCredential)},
                       {"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = loginBody();
    eng::log::info("TOVIK body: %s", eng::loggableText(request.body).c_str());
    request.callback = [this](const eng::HttpResponse& response) { onHttpRequestCompleted(&response); };
    eng::HttpClient::instance().send(std::move(request));
}

void TOVIK::onHttpRequestCompleted(const eng::HttpResponse* response) {
    loginInFlight = false;
    if (!response) return;
    // A cut or aborted transfer may still carry a 200 and part of a body:
    // only a completed 200 is a login.
    const bool succeeded = response->status == 200 && response->error.empty();
    if (succeeded) eng::log::info("TOVIK login success!");
    if (loginHandled) return;
    eng::log::info("TOVIK HTTP Status Code: %ld, tag = %s", response->status, response->tag.c_str());
    if (!succeeded) {
        eng::log::info("TOVIK HTTP response failed, error buffer: %s", response->error.c_str());
        return;
    }
    eng::log::info("TOVIK json: %s", eng::loggableText(response->body).c_str());
    std::string error;
    auto doc = eng::json::parse(response->body, &error);
    // An unreadable body takes nothing: the stored device number and house ad stay.
    if (!doc || !doc->IsObject()) {
        eng::log::info("TOVIK json unreadable: %s", error.c_str());
        return;
    }
    DataManager* data = DataManager::getInstance();
    if (const eng::json::Value* id = eng::json::find(*doc, "USERID"); id && id->IsInt())
        data->saveData(keys::deviceId(), id->GetInt(), false);
    bool taken = false;
    for (const char* name : kHouseAdNames) {
        if (taken) break;
        if (const eng::json::Value* candidate = eng::json::getObject(*doc, name)) taken = getHouseAds(*candidate);
    }
    taken = false;
    for (const char* name : kDialogAdNames) {
        if (taken) break;
        if (const eng::json::Value* candidate = eng::json::getObject(*doc, name)) taken = getDialogAds(*candidate);
    }
    eng::SettingsStore::instance().flush();
    loginHandled = true;
}

bool TOVIK::getHouseAds(const eng::json::Value& candidate) {
    const std::string scheme = member(candidate, "URL_SCHEME");
    // Without a scheme there is no way to ask whether the app is installed, so the candidate is
    // passed over.
    if (scheme == "NULL") return false;
    if (CommonFunction::getInstance()->isAppInstalled(scheme)) return false;
    AdsManager::getInstance()->setHouseAds(member(candidate, "IMG_URL"), member(candidate, "LINK_URL"),
                                           frequency(candidate));
    return true;
}

bool TOVIK::getDialogAds(const eng::json::Value& candidate) {
    const std::string scheme = member(candidate, "URL_SCHEME");
    if (scheme == "NULL") return false;
    if (CommonFunction::getInstance()->isAppInstalled(scheme)) return false;
    AdsManager::getInstance()->setDialogAds(member(candidate, "TEXT"), member(candidate, "LINK_URL"),
                                            frequency(candidate));
    // True ends the caller's search; the two refusals above let it go on to the next name.
    return true;
}
