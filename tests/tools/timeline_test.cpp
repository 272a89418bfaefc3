// The timeline's structure (not its pixels): one lane per partner, every
// message, mail and story log of every run as a mark at its simulated
// moment, an arrow per released lock, the runs told apart by their seeds;
// the same seeds give the same picture; and the command line's bad input.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "tool_test_support.h"
#include "tools/list_runs.h"
#include "tools/timeline_svg.h"
#include "tools/timeline_tool.h"
#include "tests/support/test_folder.h"

namespace {

// A path that matches nothing gives 0, so a missing mark shows up as a wrong number in the
// comparison.
int count(const pugi::xml_document& doc, const std::string& xpath) {
    return static_cast<int>(doc.select_nodes(xpath.c_str()).size());
}

// Simulates two runs, draws them and reads the SVG back as XML, so the marks can be counted by
// class and attribute and compared with the runs' own event lists.
TEST(Timeline, EveryEventOfEveryRunIsAMarkAtItsMoment) {
    ToolSessionOptions session;
    session.gender = "M";
    session.contentDir = kShippedContent;
    std::vector<ListRun> runs;
    ASSERT_EQ(runList("test", session, SimOptions{}, {1, 2}, runs), 0);
    ASSERT_EQ(runs.size(), 2u);
    // This session is open just across the drawing; the checks below need only the parsed document
    // and the runs.
    ToolSession scratch;
    ASSERT_EQ(openToolSession("test", session, scratch), 0);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(timelineSvg("M", runs).c_str()));
    closeToolSession(scratch);

    // The lanes are counted without a seed: the two runs share the same ten.
    EXPECT_EQ(count(doc, "//rect[@class='lane']"), 10);
    for (const ListRun& run : runs) {
        // Appended to the XPaths below so that one run's marks are not counted with the other's.
        const std::string seed = "[@data-seed='" + std::to_string(run.seed) + "']";
        int questions = 0, mails = 0, stories = 0, unlocks = 0;
        // A comparison adds 1 or 0, so events of other kinds count for nothing.
        for (const SimEvent& e : run.events) {
            questions += e.event == "question";
            mails += e.event == "mail";
            stories += e.event == "story";
            unlocks += e.event == "unlock";
        }
        EXPECT_EQ(count(doc, "//g[@class='question']" + seed), questions);
        EXPECT_EQ(count(doc, "//g[@class='mail']" + seed), mails);
        EXPECT_EQ(count(doc, "//g[@class='story']" + seed), stories);
        EXPECT_EQ(count(doc, "//path[@class='unlock-arrow']" + seed), unlocks);
        // Without a released lock the arrow comparison above would hold as 0 == 0 and prove
        // nothing.
        EXPECT_GT(unlocks, 0);
        // A mark stands at its event's time and carries the message as its title.
        const SimEvent* first = nullptr;
        // The pointer goes into run.events, which stays unchanged while it is used.
        for (const SimEvent& e : run.events)
            if (e.event == "question" && !first) first = &e;
        ASSERT_NE(first, nullptr);
        // Seed, partner and time together pick the mark, then the path steps down to its title. If
        // nothing matches, pugixml gives a null node whose child_value() is an empty string, and
        // the search below fails instead of crashing.
        const pugi::xml_node mark =
            doc.select_node(("//g[@class='question']" + seed + "[@data-partner='" + std::to_string(first->partner) +
                             "'][@data-t='" + std::to_string(first->t) + "']/title")
                                .c_str())
                .node();
        EXPECT_NE(std::string(mark.child_value()).find(first->text), std::string::npos);
    }
}

TEST(Timeline, TheCommandLine) {
    const std::filesystem::path dir = freshTestFolder("heartline_timeline");
    const std::string a = (dir / "a.svg").string(), b = (dir / "b.svg").string();
    // The two calls differ only in the output path, so differing files would mean that the picture
    // depends on more than its settings.
    for (const std::string& out : {a, b}) {
        const ToolRun run = runTool(runTimelineTool, {"--gender", "F", "--content", kShippedContent, "--seed", "4,5",
                                                      "--answer-delay", "30", "--out", out});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    std::ifstream fa(a), fb(b);
    const std::string ta((std::istreambuf_iterator<char>(fa)), std::istreambuf_iterator<char>());
    const std::string tb((std::istreambuf_iterator<char>(fb)), std::istreambuf_iterator<char>());
    // Two empty files would also compare equal, so that is ruled out first.
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb) << "the same seeds, the same picture";
    EXPECT_NE(ta.find("seeds 4, 5"), std::string::npos);

    // Each list has one fault: an unknown gender, a seed that is no number, six seeds, a negative
    // delay, a .gif output, an option refused here, and no gender at all.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--gender", "X"},
                                                 {"--gender", "M", "--seed", "1,x"},
                                                 {"--gender", "M", "--seed", "1,2,3,4,5,6"},
                                                 {"--gender", "M", "--answer-delay", "-1"},
                                                 {"--gender", "M", "--out", "t.gif"},
                                                 {"--gender", "M", "--partner", "1"},
                                                 {"--seed", "1"}}) {
        // runTool passes the arguments alone, with no program name before them, so the tool finds
        // its first option at argv[0].
        const ToolRun run = runTool(runTimelineTool, args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_NE(run.err.find("usage: heartline timeline"), std::string::npos);
    }
    // Help that was asked for goes to standard output with status 0; the usage after bad input
    // goes to standard error with status 2.
    const ToolRun help = runTool(runTimelineTool, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: heartline timeline"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
