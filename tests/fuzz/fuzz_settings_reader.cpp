// The settings file's reader on any bytes: no crash, and whatever it keeps is
// written and read back unchanged.
#include "engine/base/log.h"
#include "engine/services/settings_xml.h"
#include "settings_equal.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::log::setEchoToStderr(false), true);
    (void)quiet;
    eng::settings_xml::Values values;
    auto problems = eng::settings_xml::read(std::string_view(reinterpret_cast<const char*>(data), size), values);
    if (!problems.fatal.empty()) return 0;
    eng::settings_xml::Values again;
    if (!eng::settings_xml::read(eng::settings_xml::write(values), again).whole()) std::abort();
    if (!fuzzsupport::sameValues(values, again)) std::abort();
    return 0;
}
