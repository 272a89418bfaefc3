// The commands' help and usage errors (see usage.h).
#include "tools/usage.h"

#include <cstdio>
#include <string_view>

namespace tool_usage {

bool asksForHelp(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") return true;
    return false;
}

int help(const char* usage) {
    std::fputs(usage, stdout);
    std::fflush(stdout);
    return kHelpShown;
}

int error(const std::string& command, const std::string& problem, const char* usage) {
    // The problem gets its line break here, but the usage is printed as it stands, so each usage
    // text must end with its own. The first line reads like "heartline save: ...".
    std::fprintf(stderr, "%s: %s\n%s", command.c_str(), problem.c_str(), usage);
    return kUsageError;
}

}  // namespace tool_usage
