// The command line of the route map: options, a tool session for the content
// and the engine, and the picture as SVG, or as PNG through rsvg-convert.
#include "tools/map_tool.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "tools/map_svg.h"
#include "tools/play_session.h"

extern char** environ;

namespace {

constexpr const char* kUsage =
    "usage: heartline map --gender M|F (--partner 0-9 | --all) [--out FILE.svg|FILE.png] [--content DIR]\n";

struct MapArgs {
    ToolSessionOptions session;
    int partner = -1;
    bool all = false;
    std::string out;  // empty: the SVG on standard output
    bool help = false;
};

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string parseArgs(int argc, char** argv, MapArgs& args) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        std::string problem;
        if (parseRouteOption(argc, argv, i, args.session, args.partner, problem)) {
            if (!problem.empty()) return problem;
        } else if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--all") {
            args.all = true;
        } else if (arg == "--out" && hasValue) {
            args.out = argv[++i];
            if (!endsWith(args.out, ".svg") && !endsWith(args.out, ".png"))
                return "--out must name a .svg or .png file";
        } else {
            return "unknown or incomplete option: " + std::string(arg);
        }
    }
    if (args.help) return {};
    if (args.session.gender.empty()) return "--gender is required";
    if (args.all == (args.partner >= 0)) return "give either --partner N or --all";
    return {};
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    return static_cast<bool>(file);
}

// rsvg-convert, the art pipeline's rasteriser, run without a shell.
bool rasterise(const std::string& svgPath, const std::string& pngPath) {
    std::string program = "rsvg-convert", flag = "-o";
    std::string out = pngPath, in = svgPath;
    char* argv[] = {program.data(), flag.data(), out.data(), in.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int draw(const MapArgs& args) {
    ToolSession session;
    // The map reads no saved game; its session only gives the engine a store to answer in.
    if (const int status = openToolSession("map", args.session, session)) return status;
    const AffectionRule rule = affectionRuleOfTheEngine();
    const std::string svg =
        args.all ? listSheetSvg(args.session.gender, rule) : routeMapSvg(args.session.gender, args.partner, rule);
    int status = 0;
    if (args.out.empty()) {
        ignoreClosedPipes();
        if (std::fwrite(svg.data(), 1, svg.size(), stdout) != svg.size() || std::fflush(stdout) != 0) status = 1;
    } else if (endsWith(args.out, ".svg")) {
        if (!writeFile(args.out, svg)) {
            std::fprintf(stderr, "heartline map: cannot write %s\n", args.out.c_str());
            status = 1;
        }
    } else {
        const std::string svgPath = (std::filesystem::path(session.dataDir) / "map.svg").string();
        if (!writeFile(svgPath, svg) || !rasterise(svgPath, args.out)) {
            std::fprintf(stderr, "heartline map: rsvg-convert could not write %s\n", args.out.c_str());
            status = 1;
        }
        std::error_code error;
        std::filesystem::remove(svgPath, error);
    }
    closeToolSession(session);
    return status;
}

}  // namespace

int runMapTool(int argc, char** argv) {
    MapArgs args;
    const std::string problem = parseArgs(argc, argv, args);
    if (!problem.empty()) {
        std::fprintf(stderr, "heartline map: %s\n%s", problem.c_str(), kUsage);
        return 2;
    }
    if (args.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    return draw(args);
}
