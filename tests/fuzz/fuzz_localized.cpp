// Localisation files: the content check on any text.
#include "platform/localized_string.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)checkLocalizedFile(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
