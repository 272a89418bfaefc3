// The command line of the route map: options, a tool session for the content
// and the engine, and the picture as SVG, or as PNG through rsvg-convert.
#include "tools/map_tool.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "tools/content_check.h"
#include "tools/content_watch.h"
#include "tools/map_svg.h"
#include "tools/play_session.h"
#include "tools/svg_document.h"
#include "tools/usage.h"

namespace {

// Turns the arguments after the word "map" into one drawing, or into repeated ones with --watch.
// runMapTool parses and checks the whole command line first, so a usage error returns before a
// session is opened. draw then does the work in a session of its own: it opens the session, asks
// the engine for its affection rule, builds the SVG from that rule and writes it. The same parsed
// arguments serve each draw.
constexpr const char* kUsage =
    "usage: heartline map --gender M|F (--partner 0-9 | --all) [--out FILE.svg|FILE.png] [--content DIR]\n"
    "                     [--lang zh|en] [--watch]\n";

struct MapArgs {
    ToolSessionOptions session;
    int partner = -1;
    bool all = false;
    std::string out;  // empty: the SVG on standard output
    LabelLanguage language = LabelLanguage::Chinese;
    bool watch = false;  // draw again on each save of the content
    bool help = false;
};

bool endsWith(std::string_view text, std::string_view end) {
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the ending. For "map.svg" the last four of seven characters are compared.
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
        } else if (arg == "--lang" && hasValue) {
            const std::string_view lang = argv[++i];
            if (lang != "zh" && lang != "en") return "--lang must be zh or en";
            args.language = lang == "en" ? LabelLanguage::English : LabelLanguage::Chinese;
        } else if (arg == "--watch") {
            args.watch = true;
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
    // Help waives the required options, but only after the whole line has parsed, so a bad option
    // next to --help is still reported.
    if (args.help) return {};
    if (args.session.gender.empty()) return "--gender is required";
    // Equal means both or neither was given: --all with partner 3 is true == true, and no choice
    // at all is false == false with partner still -1.
    if (args.all == (args.partner >= 0)) return "give either --partner N or --all";
    return {};
}

int draw(const MapArgs& args) {
    ToolSession session;
    // The map reads no saved game; its session only gives the engine a store to answer in.
    if (const int status = openToolSession("map", args.session, session)) return status;
    const AffectionRule rule = affectionRuleOfTheEngine();
    const std::string svg = args.all ? listSheetSvg(args.session.gender, rule, args.language)
                                     : routeMapSvg(args.session.gender, args.partner, rule, args.language);
    // Written before the close, which removes the temporary folder handed over here. A failed
    // write still reaches the close and gives status 1.
    const int status = writePicture("map", svg, args.out, session.dataDir) ? 0 : 1;
    closeToolSession(session);
    return status;
}

}  // namespace

int runMapTool(int argc, char** argv) {
    MapArgs args;
    const std::string problem = parseArgs(argc, argv, args);
    if (!problem.empty()) return tool_usage::error("heartline map", problem, kUsage);
    if (args.help) return tool_usage::help(kUsage);
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    return runOnceOrWatching("map", args.session.contentDir, args.watch, [&args] { return draw(args); });
}
