// Automation scripts: any text parses to commands within their ranges or to
// one error naming its line; a script whose every include reads the script
// itself again ends at the include limits.
#include "engine/driver/script.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::ScriptSource itself{"fuzz.script", [&text](const std::string&) -> std::optional<std::string> { return text; }};
    eng::ParsedScript script = eng::parseScript(text, {}, itself);
    if (script.error && script.error->line < 1) std::abort();
    for (const eng::ScriptCommand& command : script.commands)
        for (double n : command.numbers)
            if (!(n >= -10000 && n <= 400 * 86400)) std::abort();
    return 0;
}
