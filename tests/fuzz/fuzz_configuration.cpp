// The configuration file: any text falls back to the shipped values where it
// is wrong, never a crash.
#include "config/configuration.h"
#include "engine/base/log.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::log::setEchoToStderr(false), true);
    (void)quiet;
    config::Configuration& configuration = config::Configuration::instance();
    configuration.reset();
    configuration.loadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    return 0;
}
