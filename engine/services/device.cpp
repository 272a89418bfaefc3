// Device language and region, and the no-shell URL opener (see device.h).
#include "engine/services/device.h"

#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/utf8.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// A locale string is split into subtags to fill the language and region, starting from the
// environment when the singleton is built. A URL passes one gate, isOpenableUrl, before openUrl
// spawns the opener and hands its pid to a detached thread. That thread reaps the child, reports a
// failed exit through the main-thread queue and then lowers runningOpeners_. The count is guarded
// by openersMutex_, and waitForOpeners blocks on it, which keeps the device alive for its threads.
extern char** environ;

namespace eng {
namespace {

// False for empty text, where std::all_of alone would say true. The cast matters because the
// cctype tests are undefined for negative char values.
bool allOf(std::string_view text, int (*test)(int)) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The views point into the caller's text, so they are valid only as long as it is. "zh-Hans-CN"
// gives zh, Hans, CN.
std::vector<std::string_view> subtags(std::string_view tag) {
    // A locale name carries an encoding and a modifier after the region: ja_JP.UTF-8, de_DE@euro.
    tag = tag.substr(0, tag.find_first_of(".@"));
    std::vector<std::string_view> parts;
    while (!tag.empty()) {
        size_t cut = tag.find_first_of("-_");
        parts.push_back(tag.substr(0, cut));
        tag = cut == std::string_view::npos ? std::string_view() : tag.substr(cut + 1);
    }
    return parts;
}

// The scheme of an absolute URL, lower-cased; empty when url has none.
std::string schemeOf(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string_view scheme = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    return lower(scheme);
}

// Valid UTF-8 with no control character (C0, DEL, C1) and no leading or trailing blank.
bool isPrintable(std::string_view url) {
    // Needs a non-empty url, which isOpenableUrl checks first: front() and back() are undefined on
    // an empty view.
    if (!utf8::isValid(url) || url.front() == ' ' || url.back() == ' ') return false;
    // Tests code points, not bytes: U+00C5 is encoded as C3 85, and a byte test would mistake its
    // second byte for a C1 control.
    for (char32_t c : utf8::decode(url))
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    return true;
}

}  // namespace

Device& Device::instance() { return ServiceSlot<Device>::get(); }

Device::Device() { setLanguageFromEnvironment(); }

void Device::setLanguage(std::string_view tag) {
    // Reset first, so that each early return below leaves English with no region. "C" (one letter)
    // and "POSIX" (five) both end there.
    language_ = "en";
    region_.clear();
    std::vector<std::string_view> parts = subtags(tag);
    if (parts.empty() || parts[0].size() < 2 || parts[0].size() > 3 || !allOf(parts[0], std::isalpha)) return;
    language_ = lower(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        // Two letters or three digits make a region, so the script in "zh-Hans-CN" is passed over
        // and CN is taken; "es-419" gives 419.
        if ((part.size() == 2 && allOf(part, std::isalpha)) || (part.size() == 3 && allOf(part, std::isdigit))) {
            region_ = upper(part);
            return;
        }
    }
}

void Device::setLanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset, so an empty LC_ALL still lets LANG decide.
        if (value && *value) {
            setLanguage(value);
            return;
        }
    }
    setLanguage("");
}

void Device::registerAppScheme(std::string_view scheme) {
    // The added colon lets schemeOf judge the bare name by the same rules as a URL's scheme; an
    // empty name or "1app" is dropped. Stored in lower case, because isOpenableUrl looks up a
    // lower-cased scheme.
    if (!schemeOf(std::string(scheme) + ":").empty()) appSchemes_.insert(lower(scheme));
}

bool Device::isOpenableUrl(std::string_view url) const {
    if (url.empty() || url.size() > kMaxUrlLength || !isPrintable(url)) return false;
    const std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https") {
        // Needs a host: "https://" and at least one character that is not part of the path.
        std::string_view rest = url.substr(scheme.size() + 1);
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/' && rest[2] != '?' && rest[2] != '#';
    }
    if (scheme == "mailto") return url.size() > scheme.size() + 1;
    return !scheme.empty() && appSchemes_.count(scheme) > 0;
}

void Device::tellOpenFailure(const std::string& scheme) {
    // The handler is looked up when the queued call runs, not when it is queued, so openFailed_ is
    // touched on the main thread alone and needs no lock.
    MainThreadQueue::instance().runOnMainThread([this, scheme] {
        if (openFailed_) openFailed_(scheme);
    });
}

bool Device::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log::warning("Device: refused to open a URL (scheme \"%s\", %zu bytes)", schemeOf(url).c_str(), url.size());
        if (opensExternally_) tellOpenFailure(schemeOf(url));
        return false;
    }
    if (!opensExternally_) {
        // The view is not null-terminated, hence the explicit length in the log call.
        std::string_view shown = url.substr(0, url.find_first_of("?#"));
        log::info("Device: would open %.*s", static_cast<int>(shown.size()), shown.data());
        return true;
    }
    std::vector<std::string> args = openCommand_;
    args.emplace_back(url);
    std::vector<char*> argv;
    // Pointers are taken only after the URL has been appended: a growing vector moves its strings
    // and would leave earlier pointers dangling. args must outlive the spawn call.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // Returns the error number itself rather than setting errno. As no shell parses the line, "&"
    // or ";" in a URL stays part of the single argument.
    int failed = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        log::error("Device: cannot start %s: %s", argv[0], std::strerror(failed));
        tellOpenFailure(schemeOf(url));
        return false;
    }
    log::info("Device: opening a %s URL with %s", schemeOf(url).c_str(), argv[0]);
    {
        // Counted before the thread starts, so a waitForOpeners call made right after openUrl
        // cannot miss this opener.
        std::lock_guard lock(openersMutex_);
        ++runningOpeners_;
    }
    // The opener may run for a while (it can wait for the browser); reap it off the main thread.
    std::thread([this, pid, scheme = schemeOf(url), opener = std::string(argv[0])] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended; without the retry the child
        // would stay unreaped.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // An opener killed by a signal has no exit code and is logged as -1.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            log::warning("Device: %s could not open a %s URL (status %d)", opener.c_str(), scheme.c_str(),
                         WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            tellOpenFailure(scheme);
        }
        // Comes last because the destructor may proceed once the count reaches zero; the thread
        // must be done with the device's other members by then.
        std::lock_guard lock(openersMutex_);
        --runningOpeners_;
        openersDone_.notify_all();
    }).detach();
    return true;
}

void Device::setOpenCommand(std::vector<std::string> command) {
    // openUrl runs the first element as the program, so with an empty command the URL itself would
    // take that place.
    if (command.empty()) command = {"xdg-open"};
    openCommand_ = std::move(command);
}

void Device::waitForOpeners() {
    std::unique_lock lock(openersMutex_);
    // Returns at once when nothing is running; otherwise it lasts as long as the slowest opener.
    openersDone_.wait(lock, [this] { return runningOpeners_ == 0; });
}

}  // namespace eng
