// The lints against the pacing, on runs made by hand over the fixture
// content: a time word fires only when the interval or the hour the run
// gives contradicts it, a name of another partner only before that partner
// has appeared; each with the interval or both times in its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "conversation/content_library.h"
#include "tool_test_support.h"
#include "tools/timed_lints.h"

namespace {

SimEvent event(const char* name, int partner, int q, int64_t t) {
    SimEvent e;
    e.event = name;
    e.partner = partner;
    e.q = q;
    e.t = t;
    return e;
}

class TimedLintTest : public ToolTest {
protected:
    // The tools' first start is 12:00 UTC; the hours below are read in UTC.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        open("M", kFixtureContent);
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ToolTest::TearDown();
    }
    std::string savedTz_;
    bool hadTz_ = false;

    // Partner 0's second message says `text`; it arrives `gap` seconds after the first, at `at`
    // seconds into the run (12:00 is 0), and partner 3 appears at `otherAppears`.
    std::vector<ContentProblem> lint(const std::string& text, int64_t at, int64_t gap, int64_t otherAppears) {
        ScriptContent s = ContentLibrary::instance().script("M", 0);
        s.questions[1].text = text;
        ContentLibrary::instance().setScript(s);
        ListRun run;
        run.seed = 7;
        run.events = {event("appear", 0, 0, 0), event("question", 0, 0, at - gap), event("appear", 3, 0, otherAppears),
                      event("question", 0, 1, at)};
        std::stable_sort(run.events.begin(), run.events.end(),
                         [](const SimEvent& a, const SimEvent& b) { return a.t < b.t; });
        return timedLints("M", {run});
    }
};

TEST_F(TimedLintTest, EachFiresOnlyWhereTheRunContradictsTheText) {
    const std::string other = ContentLibrary::instance().character("M", 3).fullName;
    struct Case {
        const char* what;
        std::string text;
        int64_t at, gap, otherAppears;
        const char* code;  // nullptr: no warning
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a day's jump after minutes", "昨天的事谢谢你。", 600, 300, 0, "time-word",
         "says \"昨天\" but follows Q0 by 5 min 0 s (seed 7)"},
        {"a day's jump after a night", "昨天的事谢谢你。", 40000, 9 * 3600, 0, nullptr, ""},
        {"good night at noon", "晚安。", 600, 60, 0, "time-word", "arrives at 12:10 for a player who starts at 12:00"},
        {"good night at eleven", "晚安。", 11 * 3600, 60, 0, nullptr, ""},
        {"good night past midnight", "晚安。", 13 * 3600, 60, 0, nullptr, ""},
        {"a partner not met yet", "我见过" + other + "。", 600, 60, 900, "cross-route",
         "who appears only at 0:15:00, while this line arrives at 0:10:00 (seed 7)"},
        {"a partner met before", "我见过" + other + "。", 600, 60, 300, nullptr, ""},
    };
    for (const Case& c : cases) {
        const std::vector<ContentProblem> found = lint(c.text, c.at, c.gap, c.otherAppears);
        if (!c.code) {
            EXPECT_TRUE(found.empty()) << c.what << ": " << (found.empty() ? "" : found[0].message);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0].code, c.code) << c.what;
        EXPECT_TRUE(found[0].warning);
        EXPECT_EQ(found[0].field, "questions[1].text") << c.what;
        EXPECT_TRUE(found[0].file.ends_with("M/script_0.json")) << found[0].file;
        EXPECT_NE(found[0].message.find(c.says), std::string::npos) << c.what << ": " << found[0].message;
    }
}

}  // namespace
