// Facts about the device and the one thing the game asks of the desktop:
// the language and region (from --lang, else the locale environment), and
// opening a URL in the user's browser or an app.
//
//   auto& device = eng::Device::instance();
//   device.setLanguage("zh-CN");          // --lang
//   device.languageCode();                // "zh"
//   device.region();                      // "CN"
//   device.registerAppScheme("market");
//   device.openUrl("https://example.com/page");
//
// openUrl only opens http, https, mailto and registered app schemes, refuses
// URLs with control characters or invalid UTF-8 or longer than kMaxUrlLength, and
// starts the opener (xdg-open by default) directly, without a shell, with the
// URL as one argument. The child is reaped by a small waiter thread.
// Headless runs open nothing: with setOpensExternally(false) openUrl logs
// what it would open and answers as a phone that opened it. Otherwise a URL
// that is not opened (refused, the opener cannot start or ends with a
// failure, as xdg-open does when no program takes the scheme) is told to the
// open-failure handler, on the main thread.
#pragma once

#include "engine/base/service_slot.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Device {
public:
    static constexpr size_t kMaxUrlLength = 4096;

    static Device& instance();
    // The threads that reap the openers use the device until they end.
    ~Device() { waitForOpeners(); }

    // A language tag or locale name: "zh-CN", "ja", "ja_JP.UTF-8", "pt_BR@euro".
    // "C", "POSIX", an empty or unreadable name mean English with no region.
    void setLanguage(std::string_view tag);
    // Reads LC_ALL, LC_MESSAGES and LANG in that order (the first one set wins).
    void setLanguageFromEnvironment();
    const std::string& languageCode() const { return language_; }  // "ja", "zh", "en"...
    const std::string& region() const { return region_; }          // "CN", "TW", "" when unknown

    void registerAppScheme(std::string_view scheme);
    // Whether url may be opened: an allowed scheme (http and https with a host) and printable text.
    bool isOpenableUrl(std::string_view url) const;
    // Starts the opener for url; true when it was started.
    bool openUrl(std::string_view url);
    // Main thread only; it runs there, with the URL's scheme ("" when it has none).
    void setOpenFailureHandler(std::function<void(const std::string& scheme)> handler) {
        openFailed_ = std::move(handler);
    }

    // False: openUrl logs the URL (without its query) instead of starting the opener.
    void setOpensExternally(bool opens) { opensExternally_ = opens; }
    // The program and leading arguments the URL is appended to (default {"xdg-open"}).
    void setOpenCommand(std::vector<std::string> command);
    // Blocks until every opener started so far has exited (tests, shutdown).
    void waitForOpeners();

private:
    friend class ServiceSlot<Device>;
    Device();
    std::string language_ = "en";
    std::string region_;
    std::set<std::string, std::less<>> appSchemes_;
    std::vector<std::string> openCommand_{"xdg-open"};
    bool opensExternally_ = true;
    std::function<void(const std::string& scheme)> openFailed_;
    // Tells the handler on the main thread; from the opener's waiter thread too.
    void tellOpenFailure(const std::string& scheme);
    std::mutex openersMutex_;
    std::condition_variable openersDone_;
    int runningOpeners_ = 0;
};

}  // namespace eng
