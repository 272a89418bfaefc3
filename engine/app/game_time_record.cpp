// The game time a sped-up run continues from; see game_time_record.h.
#include "engine/app/game_time_record.h"

#include "engine/base/log.h"
#include "engine/services/atomic_file.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace eng::game_time_record {

namespace {

// Any time scale other than exactly 1 counts here, so a run slowed to 0.5 uses the record as well.
// Such runs read the file when the clock is set up and write it when they stop or go to the
// background; at scale 1 the file is neither read nor written.
bool isSpedUp(const Options& options) { return options.timeScale != 1; }

}  // namespace

std::optional<int64_t> load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    int64_t epoch = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), epoch);
    // The number must fill the whole text left after trimming: "1700 x" stops early and is
    // refused, as are an empty file and a negative time.
    if (error != std::errc() || end != s.data() + s.size() || s.empty() || epoch < 0) {
        log::warning("game time: %s holds no time, starting from the real clock", path.c_str());
        return std::nullopt;
    }
    return epoch;
}

bool store(const std::string& path, int64_t epoch) { return atomic_file::replace(path, std::to_string(epoch) + "\n"); }

int64_t startTime(const std::string& path, const Options& options, int64_t realNow) {
    if (options.clockStart) return *options.clockStart;
    if (!isSpedUp(options)) return realNow;
    std::optional<int64_t> recorded = load(path);
    // With a real time of 4000, a record of 5000 starts the clock at 5000, while one of 3000 is
    // passed over.
    if (!recorded || *recorded <= realNow) return realNow;
    log::info("game time: continuing from %lld, where the last sped-up run stopped", static_cast<long long>(*recorded));
    return *recorded;
}

void remember(const std::string& path, const Options& options, int64_t gameNow) {
    if (!isSpedUp(options)) return;
    if (!store(path, gameNow)) log::warning("game time: cannot write %s", path.c_str());
}

}  // namespace eng::game_time_record
