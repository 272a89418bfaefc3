// Deployment values: promotion hosts, ad identifiers, the store host, the
// promotion login credential and the value key of the saved state. They are
// read once at start from one file, with the shipped values compiled in:
//
//   --config FILE            when given,
//   DATA_DIR/heartline.conf  else, when it exists,
//   the compiled-in values   else.
//
// The file holds `name = value` lines; blank lines and lines starting with '#'
// are ignored. An unknown name or a value of the wrong form is reported with
// the file and line and the entry keeps its default. Values are never logged:
// the login credential is a secret.
//
//   config::Configuration::instance().loadAtStart(options.configFile, dataDir);
//   const auto& cfg = config::Configuration::instance().values();
//   http.post("http://" + cfg.promotionLoginHost + "/tovik/post/post_android.php", ...);
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace config {

struct DeploymentValues {
    // Promotion server: host[:port] of the login and of the pages opened over
    // https, and of every other (plain http) path.
    std::string promotionLoginHost;
    std::string promotionHost;
    // Domain names that the web-view ad slots keep inside the slot.
    std::string promotionAdDomain;
    std::string imobileAdDomain;
    // The certificate the promotion login's HTTPS is checked against (the
    // stand-in server's own, made by scripts/setup); empty: the system's.
    std::string promotionCaFile;
    // "user:password", sent as Basic authorization to the promotion login.
    std::string loginCredential;
    // Host of the application store's web pages.
    std::string storeHost;
    // XXTEA key of the saved values. It only obfuscates the save file: anybody
    // with the game's binary or this file can read and change the saves.
    std::string valueKey;

    std::string adGenerationUnit1;
    std::string adGenerationUnit0;
    std::string nendKeyMale;
    std::string nendKeyFemale;
    std::string nendSpotMale;
    std::string nendSpotFemale;
    std::string imobileAccount1;
    std::string imobileAccount2;
    std::string imobileSpotMale;
    std::string imobileSpotFemale;
    std::string adfurikunAppId;

    // The desktop's stand-in ad networks: their fill ("always", "never" or a
    // rate from 0 to 1), the seed of the rate's draws, and the length of a
    // rewarded video in game seconds.
    std::string adStandInFill;
    std::string adStandInFillSeed;
    std::string adStandInVideoSeconds;
};

class Configuration {
public:
    static constexpr std::string_view kFileName = "heartline.conf";

    static Configuration& instance();

    const DeploymentValues& values() const { return values_; }

    // explicitFile: the --config option ("" when absent). A named file that
    // cannot be read is reported; the data folder's file is optional.
    void loadAtStart(const std::string& explicitFile, const std::string& dataDir);
    // Applies one file over the compiled-in values. False when it cannot be read.
    bool loadFile(const std::string& path);
    // Applies configuration text; `origin` names it in the reports.
    void loadText(std::string_view text, std::string_view origin);
    // Back to the compiled-in values.
    void reset();

    // Problems found by the last load, as "FILE:LINE: what" (also logged).
    const std::vector<std::string>& problems() const { return problems_; }

    static DeploymentValues shippedValues();

private:
    Configuration();
    void report(std::string line);

    DeploymentValues values_;
    std::vector<std::string> problems_;
};

}  // namespace config
