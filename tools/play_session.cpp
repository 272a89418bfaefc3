// The writers' tools' data folder, clock, content and first start; see play_session.h.
#include "tools/play_session.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "conversation/content_library.h"
#include "engine/base/clock.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings_store.h"
#include "storage/settings_file.h"
#include "tools/content_check.h"
#include "conversation/first_start.h"

namespace {

// Prepares and removes the surroundings a writers' tool runs in, and parses the option values the
// tools share. openToolSession settles the data folder first, then points the process-wide clock
// and writable path at it, opens the settings store, checks the content and saves the first start
// last. Each step relies on those before it, and a failing one ends the set-up with an exit
// status. closeToolSession undoes only what was made here: a folder the writer named stays.
std::string makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "heartline-tool-XXXXXX").string();
    // mkdtemp replaces the six X's inside the string itself, so pattern holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

bool parseWholeNumber(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    // The first test refuses a text without digits, the second one with something after them, such
    // as "3x". out is written in either case, so callers look at the result first.
    return end != text && *end == '\0';
}

void ignoreClosedPipes() { signal(SIGPIPE, SIG_IGN); }

bool parseClockStart(const char* text, int64_t& out) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    char between = 0;
    int used = 0;
    // %n is not counted among the six conversions. It stores how many characters were read, 16 for
    // "2016-10-01 12:00", so text[used] must be the end of the text.
    if (std::sscanf(text, "%4d-%2d-%2d%c%2d:%2d%n", &year, &month, &day, &between, &hour, &minute, &used) != 6 ||
        text[used] != '\0' || (between != ' ' && between != 'T'))
        return false;
    // mktime would quietly turn month 13 into January of the next year with the same day, which
    // the day test further down cannot notice.
    if (year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        hour < 0 || minute < 0)
        return false;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // Negative lets mktime find out whether summer time applies on that date.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    if (when == static_cast<std::time_t>(-1) || local.tm_mday != day) return false;  // 31 April and the like
    out = static_cast<int64_t>(when);
    return true;
}

bool parseRouteOption(int argc, char** argv, int& i, ToolSessionOptions& session, int& partner, std::string& problem) {
    const std::string_view arg = argv[i];
    // An option of this set standing last, without a value, is left to the caller with i unmoved;
    // the callers then report it as incomplete.
    if (i + 1 >= argc || (arg != "--gender" && arg != "--partner" && arg != "--content")) return false;
    const char* value = argv[++i];
    long long number = 0;
    if (arg == "--gender") {
        session.gender = value;
        if (session.gender != "M" && session.gender != "F") problem = "--gender must be M or F";
    } else if (arg == "--partner") {
        if (!parseWholeNumber(value, number) || number < 0 || number >= ContentLibrary::kPartners)
            problem = "--partner must be 0-9";
        else
            partner = static_cast<int>(number);
    } else {
        session.contentDir = value;
    }
    return true;
}

int openToolSession(const char* tool, const ToolSessionOptions& options, ToolSession& session) {
    session.temporary = options.dataDir.empty();
    session.dataDir = session.temporary ? makeTemporaryFolder() : options.dataDir;
    if (session.dataDir.empty()) {
        std::fprintf(stderr, "heartline %s: cannot create a temporary data folder\n", tool);
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(session.dataDir, error);
    // The folder itself is tested, not the result of creating it, because a folder that already
    // exists is fine.
    if (!std::filesystem::is_directory(session.dataDir, error) || access(session.dataDir.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "heartline %s: cannot write into %s\n", tool, session.dataDir.c_str());
        return 2;
    }
    eng::Clock::instance().useVirtualTime(options.firstStart);
    eng::FileUtils::instance().setWritablePath(session.dataDir);
    // A folder that holds a saved game is somebody's: never play over it. The
    // file is not opened to find out, since opening a damaged save for
    // writing sets it aside.
    if (std::filesystem::exists(storage::settingsFilePath(session.dataDir), error) || error) {
        std::fprintf(stderr, "heartline %s: %s already holds a saved game; give an empty folder\n", tool,
                     session.dataDir.c_str());
        // Keeps a later closeToolSession from removing a folder that holds a save.
        session.temporary = false;
        return 2;
    }
    storage::openSettingsStore(session.dataDir);
    // Errors only: the warnings are heartline validate's to show.
    const ContentCheck check = checkContent(options.contentDir);
    for (const PlacedProblem& p : check.problems)
        if (!p.problem.warning) std::fprintf(stderr, "heartline %s: %s", tool, placedProblemText(p).c_str());
    if (check.errors > 0) {
        // The caller returns on a nonzero status without closing, so the temporary folder has to
        // go here.
        closeToolSession(session);
        return 1;
    }
    saveFirstStart(options.gender, options.playerName);
    return 0;
}

void closeToolSession(ToolSession& session) {
    if (!session.temporary || session.dataDir.empty()) return;
    // The last saves are synced now, not by the background writer after the folder is gone.
    eng::SettingsStore::instance().syncToDisk();
    std::error_code error;
    std::filesystem::remove_all(session.dataDir, error);
    // An empty path makes a second close do nothing.
    session.dataDir.clear();
}
