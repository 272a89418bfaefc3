// Localised text lookup; see localized_string.h.
#include "platform/localized_string.h"

#include <memory>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"

namespace {

// Holds the parsed file in a function-local static, created on first use. Null means that nothing
// is loaded, and LocalizedString goes by that null alone when it decides whether to read the file.
std::unique_ptr<eng::json::Document>& document() {
    static std::unique_ptr<eng::json::Document> doc;
    return doc;
}

const char* fileForDeviceLanguage() {
    return eng::Device::instance().languageCode() == "ja" ? "localized_ja.json" : "localized_en.json";
}

// Stores a document only after it has passed both the parse and the object check. A failure leaves
// the holder null, so the next lookup reads the file again and logs again.
void loadDocument() {
    const char* file = fileForDeviceLanguage();
    // A file that cannot be read goes to the parser as empty text, so it has no error path of its
    // own here.
    std::string text = eng::FileUtils::instance().readText(file).value_or(std::string());
    std::string error;
    std::optional<eng::json::Document> parsed = eng::json::parse(text, &error, kLocalizedLimits);
    if (!parsed) {
        eng::log::error("LocalizedString: Json_getError %s", error.c_str());
        return;
    }
    auto doc = std::make_unique<eng::json::Document>(std::move(*parsed));
    // Valid JSON such as [] has no members to look a key up in, so it is turned away before it is
    // stored.
    if (!doc->IsObject()) {
        eng::log::error("LocalizedString: Json_getError %s is not an object", file);
        return;
    }
    document() = std::move(doc);
}

}  // namespace

// The second test catches a load that has just failed. A key that is absent, or whose value is not
// a text, gives the fallback without a log line. The result is returned by value, so it outlives
// resetLocalizedStrings.
std::string LocalizedString(const std::string& key, const std::string& fallback) {
    if (!document()) loadDocument();
    if (!document()) return fallback;
    const eng::json::Value* text = eng::json::find(*document(), key);
    return text && text->IsString() ? eng::json::asString(*text) : fallback;
}

const std::vector<std::string>& localizedKeysInUse() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list = {"APP_NAME", "CANCEL_TEXT",    "INSTALL_TEXT",  "LINK_FB",
                                         "MSG_FB",   "SHARE_DESC_end", "SHARE_URL_AND", "TXT_OK"};
        // Gives SHARE_DESC_1 to SHARE_DESC_7; SHARE_DESC_end is in the list above.
        for (int k = 1; k <= 7; ++k) list.push_back("SHARE_DESC_" + std::to_string(k));
        for (const char* day : {"1_1", "1_2", "2_1", "2_2", "3_1", "3_2", "3_3"})
            list.push_back(std::string("NOTIFICATION_DAY_") + day);
        // The desktop's toasts (ui/desktop_notices.cpp).
        for (const char* toast : {"NO_APP", "NO_BROWSER", "NO_MAIL", "NO_STORE", "SHARE_SAVED"})
            list.push_back(std::string("TOAST_") + toast);
        // The more-apps page without its server (ads/promotion_pages.cpp).
        list.push_back("MOREAPP_BACK");
        list.push_back("MOREAPP_CANNOT_LOAD");
        return list;
    }();
    return keys;
}

// The first two faults are returned alone, because the loops below need an object to walk. After
// that every fault is collected: first the members that are not texts, then the keys that are
// missing. Keys the game does not use are not reported.
std::vector<std::string> checkLocalizedFile(std::string_view text) {
    std::string error;
    std::optional<eng::json::Document> doc = eng::json::parse(text, &error, kLocalizedLimits);
    if (!doc) return {"not valid JSON: " + error};
    if (!doc->IsObject()) return {"must be a JSON object"};
    std::vector<std::string> problems;
    const eng::json::Value& object = *doc;
    for (auto member = object.MemberBegin(); member < object.MemberEnd(); ++member)
        if (!member->value.IsString()) problems.push_back(eng::json::asString(member->name) + ": must be a text");
    for (const std::string& key : localizedKeysInUse())
        if (!eng::json::find(*doc, key)) problems.push_back(key + ": missing");
    return problems;
}

void resetLocalizedStrings() { document().reset(); }
