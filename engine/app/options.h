// The common command-line options of the program:
//   --headless  --script FILE  --frame WxH  --data-dir DIR  --lang CODE
//   --clock-start EPOCH  --time-scale N  --seed N  --config FILE  --open TAG
//
//   std::string error;
//   auto options = eng::parseOptions({"--headless", "--frame", "640x960"}, error);
#pragma once

#include "engine/base/geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct Options {
    bool headless = false;
    std::string script;
    std::optional<Size> frame;
    std::string dataDir;
    std::string lang;
    std::optional<int64_t> clockStart;
    double timeScale = 1;
    std::optional<int64_t> seed;
    std::string config;
    std::string open;  // what a reminder was about, brought up once the game is up (see application.h)
};

// The ranges of the numbers: a frame a software renderer draws in time, a
// clock that stays within the calendar the saves can hold (year 2100), a speed
// that still shows minutes, and the seeds the 48-bit generator tells apart
// (like srand48 it keeps 32 bits of one).
inline constexpr int64_t kMinFrameSide = 16;
inline constexpr int64_t kMaxFrameSide = 4096;
inline constexpr int64_t kMaxFramePixels = 3840 * 2160;
inline constexpr int64_t kMaxClockStart = 4102444800;  // 2100-01-01 00:00 UTC
inline constexpr double kMaxTimeScale = 100000;
inline constexpr int64_t kMaxSeed = 0xFFFFFFFF;

// Empty with a message naming the bad argument and its range when an option is
// unknown, lacks its value or has one out of range; --headless needs --script.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace eng
