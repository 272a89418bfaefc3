// Where a sped-up run's game clock continues from. A run with --time-scale
// lets game time run ahead of the real clock; the saved conversations carry
// those later times, so a restart at the real time would hide what the player
// had reached until the fast clock caught up again. The game time at which
// such a run stops is kept in a small file beside the settings file (never in
// it: the save holds only the game's own values), and the next sped-up run
// with that data folder starts there.
//
//   int64_t start = game_time_record::startTime(path, options, std::time(nullptr));
//   ...
//   game_time_record::remember(path, options, Clock::instance().now());  // at every stop
#pragma once

#include "engine/app/options.h"

#include <cstdint>
#include <optional>
#include <string>

namespace eng::game_time_record {

constexpr const char* kFileName = "game_time.txt";

// The recorded epoch second; none when the file is missing, unreadable, or not a
// number in the range of --clock-start.
std::optional<int64_t> load(const std::string& path);
bool store(const std::string& path, int64_t epoch);

// --clock-start when given; for a sped-up run the recorded time when it is
// later than the real time (game time never runs backwards); else realNow.
int64_t startTime(const std::string& path, const Options& options, int64_t realNow);
// Records the game time of a sped-up run; an ordinary run records nothing.
void remember(const std::string& path, const Options& options, int64_t gameNow);

}  // namespace eng::game_time_record
