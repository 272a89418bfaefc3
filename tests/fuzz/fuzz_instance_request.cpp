// Requests to the running game, as any process of the user may send them: a
// line reads as a request or as nothing, and what it asks for travels back
// unchanged.
#include "engine/app/instance_channel.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    auto request = eng::InstanceRequest::parse(line);
    if (!request) return 0;
    for (char c : request->what)
        if (c < 0x21 || c > 0x7e) std::abort();
    std::string again = request->line();
    if (again.empty() || again.back() != '\n') std::abort();
    again.pop_back();
    auto reread = eng::InstanceRequest::parse(again);
    if (!reread || reread->kind != request->kind || reread->what != request->what) std::abort();
    return 0;
}
