// The writer and the reader of the settings file: any keys and values of any
// type, written, read back exactly.
#include "engine/services/settings_xml.h"
#include "settings_equal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Entries from the input: a type byte, a key length byte, the key, a value length byte, the value.
eng::settings_xml::Values entriesFrom(const uint8_t* data, size_t size) {
    eng::settings_xml::Values values;
    size_t pos = 0;
    auto take = [&](size_t n) {
        n = std::min(n, size - pos);
        std::string bytes(reinterpret_cast<const char*>(data + pos), n);
        pos += n;
        return bytes;
    };
    while (pos + 2 < size) {
        const uint8_t type = data[pos++] % 5;
        const std::string key = take(data[pos++]);
        if (pos >= size) break;
        const std::string value = take(data[pos++]);
        uint64_t bits = 0;
        std::memcpy(&bits, value.data(), std::min(value.size(), sizeof bits));
        switch (type) {
            case 0: values[key] = (bits & 1) != 0; break;
            case 1: values[key] = static_cast<int>(static_cast<uint32_t>(bits)); break;
            case 2: {
                float f;
                uint32_t word = static_cast<uint32_t>(bits);
                std::memcpy(&f, &word, sizeof f);
                if (std::isfinite(f)) values[key] = f;  // the store refuses the others
                break;
            }
            case 3: {
                double d;
                std::memcpy(&d, &bits, sizeof d);
                if (std::isfinite(d)) values[key] = d;
                break;
            }
            default: values[key] = value;
        }
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const eng::settings_xml::Values values = entriesFrom(data, size);
    eng::settings_xml::Values read;
    auto problems = eng::settings_xml::read(eng::settings_xml::write(values), read);
    if (!problems.whole() || !fuzzsupport::sameValues(values, read)) std::abort();
    return 0;
}
