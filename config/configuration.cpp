// Reads the deployment values; see configuration.h for the file format.
#include "config/configuration.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>

#include "engine/base/log.h"
#include "engine/services/file_utils.h"

namespace config {
namespace {

// The length must match exactly, so an empty value fails for n above 0. The lambda takes unsigned
// char because std::isdigit is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool isDigits(std::string_view v, size_t n) {
    return v.size() == n && std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isLowerHex(std::string_view v, size_t n) {
    return v.size() == n &&
           std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

bool hasNoBlank(std::string_view v) {
    return !v.empty() && std::none_of(v.begin(), v.end(), [](unsigned char c) { return std::isspace(c); });
}

// host or host:port; the paths are fixed by the game, so no '/' here.
bool isHost(std::string_view v) { return hasNoBlank(v) && v.find('/') == std::string_view::npos; }
bool isCredential(std::string_view v) {
    // The first colon ends the user name, which must not be empty, while the password may be:
    // "user:" passes and ":word" fails. Later colons are accepted as part of the password.
    size_t colon = v.find(':');
    return hasNoBlank(v) && colon != std::string_view::npos && colon > 0;
}
// XXTEA uses at most 16 key bytes; a longer key would silently lose its tail.
bool isValueKey(std::string_view v) { return !v.empty() && v.size() <= 16; }

bool digits5(std::string_view v) { return isDigits(v, 5); }
bool digits6(std::string_view v) { return isDigits(v, 6); }
bool digits7(std::string_view v) { return isDigits(v, 7); }
bool hex24(std::string_view v) { return isLowerHex(v, 24); }
bool hex40(std::string_view v) { return isLowerHex(v, 40); }

bool isUnsigned(std::string_view v) {
    // Nine digits give at most 999999999, which still fits a signed 32-bit integer.
    return !v.empty() && v.size() <= 9 &&
           std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A plain decimal number ("0.25", "15", ".5") within [0, max].
bool isDecimalUpTo(std::string_view v, double max) {
    // Together with the character check below, this leaves at least one digit and at most one
    // point, so std::stod has a number to parse and cannot throw. Twelve characters are also far
    // too few to overflow a double.
    if (v.empty() || v.size() > 12 || std::count(v.begin(), v.end(), '.') > 1 || v == ".") return false;
    // Signs and exponents are refused here, so the value cannot be negative and only the upper
    // bound is left to compare.
    if (!std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; })) return false;
    return std::stod(std::string(v)) <= max;
}

// The two words must match exactly, in lower case. As a rate, "0.25" and "1" pass and "1.5" fails.
bool isFill(std::string_view v) { return v == "always" || v == "never" || isDecimalUpTo(v, 1); }
bool isVideoSeconds(std::string_view v) { return isDecimalUpTo(v, 600); }

// Ties an entry's name in the file to the member that stores it. The pointer to member lets
// loadText check and store every entry with the same code.
struct Rule {
    std::string_view name;
    std::string DeploymentValues::*field;
    bool (*valid)(std::string_view);
    // Completes the message "'name' must be ...", so it has to read as a noun phrase.
    std::string_view expected;
};

// A new entry needs a row here and a default in shippedValues(). The defaults are not run through
// these checks, so keep each one within its own rule by hand.
constexpr Rule kRules[] = {
    {"promotion.login_host", &DeploymentValues::promotionLoginHost, isHost, "a host or host:port"},
    {"promotion.host", &DeploymentValues::promotionHost, isHost, "a host or host:port"},
    {"promotion.ad_domain", &DeploymentValues::promotionAdDomain, isHost, "a domain name"},
    {"imobile.ad_domain", &DeploymentValues::imobileAdDomain, isHost, "a domain name"},
    {"promotion.ca_file", &DeploymentValues::promotionCaFile, hasNoBlank, "a file name without blanks"},
    {"promotion.login_credential", &DeploymentValues::loginCredential, isCredential, "user:password"},
    {"store.host", &DeploymentValues::storeHost, isHost, "a host"},
    {"storage.value_key", &DeploymentValues::valueKey, isValueKey, "1 to 16 bytes"},
    {"ads.adgeneration.unit_1", &DeploymentValues::adGenerationUnit1, digits5, "5 digits"},
    {"ads.adgeneration.unit_0", &DeploymentValues::adGenerationUnit0, digits5, "5 digits"},
    {"ads.nend.key_male", &DeploymentValues::nendKeyMale, hex40, "40 lower-case hexadecimal digits"},
    {"ads.nend.key_female", &DeploymentValues::nendKeyFemale, hex40, "40 lower-case hexadecimal digits"},
    {"ads.nend.spot_male", &DeploymentValues::nendSpotMale, digits6, "6 digits"},
    {"ads.nend.spot_female", &DeploymentValues::nendSpotFemale, digits6, "6 digits"},
    {"ads.imobile.account_1", &DeploymentValues::imobileAccount1, digits5, "5 digits"},
    {"ads.imobile.account_2", &DeploymentValues::imobileAccount2, digits6, "6 digits"},
    {"ads.imobile.spot_male", &DeploymentValues::imobileSpotMale, digits7, "7 digits"},
    {"ads.imobile.spot_female", &DeploymentValues::imobileSpotFemale, digits7, "7 digits"},
    {"ads.adfurikun.app_id", &DeploymentValues::adfurikunAppId, hex24, "24 lower-case hexadecimal digits"},
    {"ads.stand_in.fill", &DeploymentValues::adStandInFill, isFill, "always, never or a rate from 0 to 1"},
    {"ads.stand_in.fill_seed", &DeploymentValues::adStandInFillSeed, isUnsigned, "a whole number"},
    {"ads.stand_in.video_seconds", &DeploymentValues::adStandInVideoSeconds, isVideoSeconds, "seconds from 0 to 600"},
};

std::string_view trim(std::string_view s) {
    // Removing '\r' lets files with CRLF line ends read the same as those with LF.
    size_t b = s.find_first_not_of(" \t\r");
    // A blank string has to leave here, since substr would throw when given npos as its start.
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Names match exactly, case included. The pointer refers to the static table and so stays valid;
// an unknown name gives null.
const Rule* findRule(std::string_view name) {
    for (const Rule& r : kRules)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace

// Builds a fresh set on each call, so loadText can take a single default from it without touching
// the other loaded values.
DeploymentValues Configuration::shippedValues() {
    DeploymentValues v;
    // The local stand-in promotion server (tools/promo-server).
    // The login goes over HTTPS on the next port.
    v.promotionLoginHost = "127.0.0.1:8081";
    v.promotionHost = "127.0.0.1:8080";
    v.promotionAdDomain = "127.0.0.1";
    v.imobileAdDomain = "i-mobile.co.jp";
    v.promotionCaFile = "tls/promo-server.pem";
    v.loginCredential = "heartline:demo";
    v.storeHost = "play.google.com";
    v.valueKey = "Pleat+moss/Q";
    v.adGenerationUnit1 = "48211";
    v.adGenerationUnit0 = "48210";
    v.nendKeyMale = "5d0e8a7c41f3b29e6c8d17a4f0b3e5c92a6d4f81";
    v.nendKeyFemale = "a3f19c0b7e2d64518fc3a9e07d2b6c4f1e8a5d30";
    v.nendSpotMale = "731204";
    v.nendSpotFemale = "731205";
    v.imobileAccount1 = "40912";
    v.imobileAccount2 = "318207";
    v.imobileSpotMale = "1203881";
    v.imobileSpotFemale = "1203882";
    v.adfurikunAppId = "5c1e9a04d7b3f28e6a0c4d91";
    v.adStandInFill = "always";
    v.adStandInFillSeed = "1";
    v.adStandInVideoSeconds = "15";
    return v;
}

Configuration& Configuration::instance() {
    static Configuration configuration;
    return configuration;
}

Configuration::Configuration() : values_(shippedValues()) {}

void Configuration::reset() {
    values_ = shippedValues();
    problems_.clear();
}

void Configuration::report(std::string line) {
    // Logged before the move below, which leaves the string unspecified.
    eng::log::warning("Configuration: %s", line.c_str());
    problems_.push_back(std::move(line));
}

// Starts from the defaults each time, so nothing carries over from an earlier load. A named file
// replaces the one in the data folder: even when it cannot be read, the local one is not tried.
void Configuration::loadAtStart(const std::string& explicitFile, const std::string& dataDir) {
    reset();
    if (!explicitFile.empty()) {
        if (!loadFile(explicitFile)) report(explicitFile + ": cannot be read; using the shipped values");
        return;
    }
    std::string local = dataDir;
    if (!local.empty() && local.back() != '/') local += '/';
    local += kFileName;
    // Having no local file is normal and passes silently; only one that exists but cannot be read
    // is reported.
    if (::access(local.c_str(), F_OK) == 0 && !loadFile(local))
        report(local + ": cannot be read; using the shipped values");
}

// False means only that the file could not be read. Bad lines are reported by loadText and still
// give true. Values are laid over the current ones, without a reset.
bool Configuration::loadFile(const std::string& path) {
    auto text = eng::FileUtils::instance().readLocalFile(path);
    if (!text) return false;
    loadText(*text, path);
    eng::log::info("Configuration: read %s", path.c_str());
    return true;
}

void Configuration::loadText(std::string_view text, std::string_view origin) {
    int lineNumber = 0;
    size_t pos = 0;
    // For "a=1\nb=2" (size 7) the first line ends at 3 and pos becomes 4; the second finds no
    // newline, ends at 7, and pos 8 stops the loop. A final newline just yields one more empty
    // line.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so reported numbers match the file.
        ++lineNumber;
        // '#' opens a comment only at the start of a line; after a value it is part of that value.
        if (line.empty() || line.front() == '#') continue;

        std::string where = std::string(origin) + ":" + std::to_string(lineNumber) + ": ";
        // Only the first '=' separates, so a value may itself contain '='.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            report(where + "expected `name = value`; line ignored");
            continue;
        }
        std::string_view name = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        const Rule* rule = findRule(name);
        if (!rule) {
            report(where + "unknown entry '" + std::string(name) + "'; ignored");
            continue;
        }
        if (!rule->valid(value)) {
            report(where + "'" + std::string(name) + "' must be " + std::string(rule->expected) +
                   "; keeping the default");
            // Goes back to the default, not to a value set by an earlier line: "ads.stand_in.fill
            // = 0.5" followed by "ads.stand_in.fill = 2" ends as "always".
            values_.*(rule->field) = shippedValues().*(rule->field);
            continue;
        }
        // Copied because the view points into the caller's text, which loadFile drops on return.
        // When a name is repeated, its last line decides.
        values_.*(rule->field) = std::string(value);
    }
}

}  // namespace config
