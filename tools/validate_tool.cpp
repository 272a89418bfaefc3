// The command line of the content check: every problem once, placed at its
// file, line and column, as text or as JSON, and the exit status a build or an
// editor acts on.
#include "tools/validate_tool.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "tools/content_check.h"

namespace {

constexpr const char* kUsage = "usage: heartline validate [--content DIR] [--werror] [--json]\n";

struct ValidateArgs {
    std::string content;  // empty: the shipped content
    bool werror = false;
    bool json = false;
    bool help = false;
};

std::string parseArgs(int argc, char** argv, ValidateArgs& args) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--werror") {
            args.werror = true;
        } else if (arg == "--json") {
            args.json = true;
        } else if (arg == "--content" && i + 1 < argc) {
            args.content = argv[++i];
        } else {
            return "unknown or incomplete option: " + std::string(arg);
        }
    }
    return {};
}

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int runValidateTool(int argc, char** argv) {
    ValidateArgs args;
    const std::string problem = parseArgs(argc, argv, args);
    if (!problem.empty()) {
        std::fprintf(stderr, "heartline validate: %s\n%s", problem.c_str(), kUsage);
        return 2;
    }
    if (args.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    const ContentCheck check = checkContent(args.content);
    if (args.json) {
        std::fputs(contentCheckJson(check).c_str(), stdout);
    } else {
        for (const PlacedProblem& p : check.problems) std::fputs(placedProblemText(p).c_str(), stdout);
        std::printf("heartline validate: %s, %s\n", counted(check.errors, "error", "errors").c_str(),
                    counted(check.warnings, "warning", "warnings").c_str());
    }
    std::fflush(stdout);
    return check.errors > 0 || (args.werror && check.warnings > 0) ? 1 : 0;
}
