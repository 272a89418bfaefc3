// The common command-line options of the program:
//   --headless  --script FILE  --frame WxH  --data-dir DIR  --lang CODE
//   --clock-start EPOCH  --time-scale N  --seed N  --config FILE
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
};

// Empty with a message naming the bad argument when an option is unknown,
// lacks its value or has a malformed one.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace eng
