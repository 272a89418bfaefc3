// The settings file's reader on files that hold entries of other preference
// types (<long>, <set>, <null>, anything else): no crash, each entry kept is
// exactly a piece of the file, and a write and a second read give the same
// entries, the kept ones byte for byte.
#include "engine/base/log.h"
#include "engine/services/settings_xml.h"
#include "settings_equal.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::log::setEchoToStderr(false), true);
    (void)quiet;
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    eng::settings_xml::Values values;
    eng::settings_xml::Foreign foreign;
    if (!eng::settings_xml::read(xml, values, &foreign).fatal.empty()) return 0;
    for (const auto& [key, entry] : foreign)
        if (entry.empty() || entry.front() != '<' || xml.find(entry) == std::string_view::npos) std::abort();
    eng::settings_xml::Values valuesAgain;
    eng::settings_xml::Foreign foreignAgain;
    if (!eng::settings_xml::read(eng::settings_xml::write(values, foreign), valuesAgain, &foreignAgain).whole())
        std::abort();
    if (!fuzzsupport::sameValues(values, valuesAgain) || foreign != foreignAgain) std::abort();
    return 0;
}
