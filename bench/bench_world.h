// Shared set-up of the game benchmarks: a fresh data folder of the process's
// own with the settings store open in it, quiet logs and the wall clock
// stopped at a given moment.
//
//   benchWorld::openDataFolder("talk", kFirstStart);
#pragma once

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/services/file_utils.h"
#include "storage/settings_file.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace benchWorld {

inline void openDataFolder(const std::string& name, int64_t now) {
    eng::log::setMinimumLevel(eng::log::Level::Error);
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("heartline-bench-" + name + "-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(dir);
    eng::FileUtils::instance().setWritablePath(dir);
    storage::openSettingsStore(dir);
    eng::Clock::instance().useVirtualTime(now);
}

}  // namespace benchWorld
