// Content files: any text as a script and as a character list gives content
// and problems, never a crash or a hang.
#include "conversation/content_parser.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ContentProblem> problems;
    (void)parseScript(text, "fuzz.json", problems);
    (void)parseCharacters(text, "fuzz.json", problems);
    return 0;
}
