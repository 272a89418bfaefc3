// Automation scripts: any text parses to commands within their ranges or to
// one error naming its line.
#include "engine/driver/script.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::ParsedScript script = eng::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (script.error && script.error->line < 1) std::abort();
    for (const eng::ScriptCommand& command : script.commands)
        for (double n : command.numbers)
            if (!(n >= -10000 && n <= 400 * 86400)) std::abort();
    return 0;
}
