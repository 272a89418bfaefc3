// Localised text lookup; see localized_string.h.
#include "platform/localized_string.h"

#include <memory>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"

namespace {

std::unique_ptr<rapidjson::Document>& document() {
    static std::unique_ptr<rapidjson::Document> doc;
    return doc;
}

const char* fileForDeviceLanguage() {
    return eng::Device::instance().languageCode() == "ja" ? "localized_ja.json" : "localized_en.json";
}

void loadDocument() {
    const char* file = fileForDeviceLanguage();
    std::string text = eng::FileUtils::instance().readText(file).value_or(std::string());
    auto doc = std::make_unique<rapidjson::Document>();
    doc->Parse(text.c_str(), text.size());
    if (doc->HasParseError()) {
        eng::log::error("LocalizedString: Json_getError %s", rapidjson::GetParseError_En(doc->GetParseError()));
        return;
    }
    if (!doc->IsObject()) {
        eng::log::error("LocalizedString: Json_getError %s is not an object", file);
        return;
    }
    document() = std::move(doc);
}

}  // namespace

std::string LocalizedString(const std::string& key, const std::string& fallback) {
    if (!document()) loadDocument();
    if (!document()) return fallback;
    auto member = document()->FindMember(key.c_str());
    if (member == document()->MemberEnd() || !member->value.IsString()) return fallback;
    return {member->value.GetString(), member->value.GetStringLength()};
}

void resetLocalizedStrings() { document().reset(); }
