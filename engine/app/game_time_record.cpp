// The game time a sped-up run continues from; see game_time_record.h.
#include "engine/app/game_time_record.h"

#include "engine/base/log.h"
#include "engine/services/atomic_file.h"
#include "engine/services/file_utils.h"

#include <charconv>
#include <unistd.h>

namespace eng::game_time_record {

namespace {

// Any scale other than 1 counts, so a slowed run (0.5, say) reads and writes the record too.
bool isSpedUp(const Options& options) { return options.timeScale != 1; }

}  // namespace

std::optional<int64_t> load(const std::string& path) {
    if (::access(path.c_str(), F_OK) != 0) return std::nullopt;  // no sped-up run yet
    std::string error;
    std::optional<std::string> text = readWholeFile(path, &error);
    if (!text) {
        log::warning("game time: cannot read %s (%s), starting from the real clock", path.c_str(), error.c_str());
        return std::nullopt;
    }
    // The line end that store() writes has to go, since the check below wants the number to reach
    // the end of the text.
    std::string s = std::move(*text);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    int64_t epoch = 0;
    // from_chars stops at the first character that is no digit: "12x" gives 12 with end at the x,
    // which is refused below.
    auto [end, parseError] = std::from_chars(s.data(), s.data() + s.size(), epoch);
    // The range --clock-start takes: a time near the end of int64 would wrap the game clock as it runs.
    if (parseError != std::errc() || end != s.data() + s.size() || s.empty() || epoch < 0 || epoch > kMaxClockStart) {
        log::warning("game time: %s holds no time, starting from the real clock", path.c_str());
        return std::nullopt;
    }
    return epoch;
}

bool store(const std::string& path, int64_t epoch) { return atomic_file::replace(path, std::to_string(epoch) + "\n"); }

int64_t startTime(const std::string& path, const Options& options, int64_t realNow) {
    // An explicit start wins even over a later recorded time, and the file is not read.
    if (options.clockStart) return *options.clockStart;
    if (!isSpedUp(options)) return realNow;
    std::optional<int64_t> recorded = load(path);
    // Recorded 2000 with the real clock at 1500 starts at 2000; with the real clock at 2500 the
    // record is overtaken and 2500 is used.
    if (!recorded || *recorded <= realNow) return realNow;
    log::info("game time: continuing from %lld, where the last sped-up run stopped", static_cast<long long>(*recorded));
    return *recorded;
}

void remember(const std::string& path, const Options& options, int64_t gameNow) {
    // The file is left as it is, so a later sped-up run can still continue from an older record.
    if (!isSpedUp(options)) return;
    if (!store(path, gameNow)) log::warning("game time: cannot write %s", path.c_str());
}

}  // namespace eng::game_time_record
