// The route map's structure (not its pixels): one box per message, the reply
// colours by the engine's effects, the no-answer message, mail, story log and
// lock boxes, the reachable affection, and the sheet's lock arrows; and the
// command line's bad input.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "conversation/content_library.h"
#include "engine/base/random.h"
#include "tool_test_support.h"
#include "tools/conversation_sim.h"
#include "tools/map_route.h"
#include "tools/map_svg.h"
#include "tools/map_tool.h"

namespace {

// Four messages: the third takes no reply; a mail and a lock (released when
// partner 1 reaches message 3) at the second, a story log before the third.
ScriptContent smallScript() {
    ScriptContent s;
    s.list = "M";
    s.index = 0;
    // Goes with the third message below, the one whose reply list is empty.
    s.noAnswerQuestion = 3;
    // The second text has two lines, so that a test can tell whether the drawing stops after the
    // first.
    s.questions = {{"你好。", {"好啊", "走开", "嗯"}},
                   {"今天下雨了。\n第二行不画。", {"带伞了吗", "关我什么事", "是啊"}},
                   {"我到了。", {}},
                   {"再见。", {"再见", "哦", "明天见"}}};
    MailContent mail;
    mail.question = 1;
    mail.senderName = "林 小雪";
    mail.exchanges = {{"在吗？", "在"}, {"没事了。", ""}};
    s.mails = {mail};
    s.stories = {{2, 1, "雨停了。\n第二行。"}};
    s.lock = LockContent{1, 1, 3};
    return s;
}

class MapTest : public ToolTest {
protected:
    void SetUp() override {
        open("M", kFixtureContent);
        // Comes after open(), so that the small script takes the place of partner 0 of list M
        // while the other partners keep the fixture's content.
        ContentLibrary::instance().setScript(smallScript());
        // The effects come from the engine and are not written down here, so the numbers expected
        // below fail if the engine's rule changes.
        rule_ = affectionRuleOfTheEngine();
    }
    AffectionRule rule_;
};

// Looks boxes up by XPath, so the checks do not depend on where or in what order they are drawn.
// The cast lets the result be compared with plain int literals.
int count(const pugi::xml_document& doc, const char* xpath) { return static_cast<int>(doc.select_nodes(xpath).size()); }

TEST_F(MapTest, OneBoxPerMessageAndRepliesColouredByTheirEffect) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(routeMapSvg("M", 0, rule_, LabelLanguage::English).c_str()));
    EXPECT_EQ(count(doc, "//rect[starts-with(@class,'question')]"), 4);
    EXPECT_EQ(count(doc, "//rect[@class='question no-answer']"), 1);
    EXPECT_EQ(count(doc, "//rect[@class='mail']"), 1);
    EXPECT_EQ(count(doc, "//rect[@class='story']"), 1);
    EXPECT_EQ(count(doc, "//rect[@class='lock']"), 1);
    EXPECT_EQ(count(doc, "//rect[@class='ending']"), 1);
    EXPECT_EQ(count(doc, "//g[@class='range']"), 4);

    struct Case {
        const char* cls;
        const char* colour;
        const char* tag;
    };
    for (const Case& c :
         {Case{"reply effect-plus", kGainColour, "+20"}, Case{"reply effect-neutral", kSmallGainColour, "+10"},
          Case{"reply effect-minus", kLossColour, "−30"}}) {
        const auto pills = doc.select_nodes((std::string("//rect[@class='") + c.cls + "']").c_str());
        EXPECT_EQ(pills.size(), 2u) << c.cls << ": one per message that is answered";
        for (const auto& pill : pills) EXPECT_STREQ(pill.node().attribute("fill").value(), c.colour) << c.cls;
        EXPECT_EQ(count(doc, (std::string("//text[.='") + c.tag + "']").c_str()), 2) << c.tag;
    }
    // The last message ends the route: its replies are drawn as never sent, with no effect.
    EXPECT_EQ(count(doc, "//rect[@class='question last']"), 1);
    EXPECT_EQ(count(doc, "//rect[@class='reply never-sent']"), 3);
    EXPECT_EQ(count(doc, "//text[.='明天见']"), 1);
    // Every line of a message and of a mail is drawn, and the whole text is the hover title.
    EXPECT_EQ(count(doc, "//text[.='今天下雨了。']"), 1);
    EXPECT_EQ(count(doc, "//text[.='第二行不画。']"), 1);
    EXPECT_EQ(count(doc, "//text[.='林 小雪: 没事了。']"), 1);
    EXPECT_EQ(count(doc, "//text[.='you: 在']"), 1) << "a mail's reply";
    EXPECT_EQ(count(doc, "//title[contains(.,'今天下雨了。\n第二行不画。')]"), 1);
    // The ending range is said once, plurals are right; the labels are the content's language unless asked.
    pugi::xml_document chinese;
    ASSERT_TRUE(chinese.load_string(routeMapSvg("M", 0, rule_).c_str()));
    EXPECT_EQ(count(chinese, "//text[.='可能在此结束']"), 1);
    EXPECT_EQ(count(chinese, "//text[.='你：在']"), 1);
    EXPECT_EQ(count(chinese, "//text[contains(.,'can end')]"), 0);
    EXPECT_EQ(count(doc, "//text[.='can end here']"), 1);
    EXPECT_EQ(count(doc, "//text[contains(.,'1 story log ')]"), 1);
    EXPECT_EQ(count(doc, "//text[contains(.,'2 exchanges')]"), 1);
}

TEST_F(MapTest, LongTextsWrapWithinTheirBoxesAndTheEpilogueFollowsTheEnding) {
    ScriptContent s = smallScript();
    s.questions[0].text = std::string(60 * 3, 'x');  // far wider than a box
    ContentLibrary::instance().setScript(s);
    CharacterContent partner = ContentLibrary::instance().character("M", 0);
    partner.epilogue = {"第一页。", "第二页，{name}。"};
    ContentLibrary::instance().setCharacter("M", partner);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(routeMapSvg("M", 0, rule_, LabelLanguage::English).c_str()));
    EXPECT_GE(count(doc, "//text[starts-with(.,'xxxxxxxx')]"), 2);
    EXPECT_EQ(count(doc, "//rect[@class='epilogue']"), 2);
    const pugi::xml_node ending = doc.select_node("//rect[@class='ending']").node();
    const pugi::xml_node page = doc.select_node("//rect[@class='epilogue']").node();
    EXPECT_GT(page.attribute("y").as_float(), ending.attribute("y").as_float());
    EXPECT_EQ(count(doc, "//text[.='第二页，{name}。']"), 1);
}

TEST_F(MapTest, AffectionRangesFollowTheEngine) {
    // Each range is the affection on arrival at a message, before its reply is counted.
    const std::vector<AffectionRange> ranges = affectionRanges(smallScript(), rule_);
    ASSERT_EQ(ranges.size(), 4u);
    // The route starts at 50. The worst reply takes 30 and leaves 20, so the first message cannot
    // end it badly.
    EXPECT_EQ(ranges[0].low, 50);
    EXPECT_EQ(ranges[0].high, 50);
    EXPECT_FALSE(ranges[0].canEndBadly);
    EXPECT_EQ(ranges[1].low, 20);
    // One reply on, the limits are 50 - 30 = 20 and 50 + 20 = 70.
    EXPECT_EQ(ranges[1].high, 70);
    EXPECT_TRUE(ranges[1].canEndBadly) << "20 - 30";
    EXPECT_FALSE(ranges[2].canEndBadly) << "no reply to the third message";
    EXPECT_EQ(ranges[3].low, ranges[2].low) << "it changes nothing";
    // The second reply lifts 70 to 90, and the third message adds nothing, so 90 still holds at
    // the fourth.
    EXPECT_EQ(ranges[3].high, 90);
}

TEST_F(MapTest, TheSheetDrawsEveryPartnerAndItsLocksAsArrows) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(listSheetSvg("M", rule_).c_str()));
    // The expected numbers are counted from the loaded scripts, so changed fixture content does
    // not break the test.
    int questions = 0, locks = 0;
    for (int i = 0; i < ContentLibrary::kPartners; ++i) {
        const ScriptContent& s = ContentLibrary::instance().script("M", i);
        questions += static_cast<int>(s.questions.size());
        locks += s.lock ? 1 : 0;
    }
    EXPECT_EQ(count(doc, "//rect[starts-with(@class,'question')]"), questions);
    EXPECT_EQ(count(doc, "//path[@class='lock-arrow']"), locks);
    // This is the small script's lock: the arrow starts at partner 1, whose progress releases it,
    // and ends at partner 0, who is locked.
    EXPECT_EQ(count(doc, "//path[@class='lock-arrow'][@data-from='1'][@data-to='0']"), 1);
}

TEST_F(MapTest, BadInputDrawsNothing) {
    const std::filesystem::path out = std::filesystem::path(session_.dataDir) / "map.svg";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--gender", "X", "--partner", "0"},
                                                 {"--gender", "M", "--partner", "10"},
                                                 {"--gender", "M", "--partner", "-1"},
                                                 {"--gender", "M"},
                                                 {"--gender", "M", "--partner", "1", "--all"},
                                                 {"--gender", "M", "--partner", "1", "--out", "map.gif"},
                                                 {"--gender", "M", "--partner", "1", "--lang", "fr"}}) {
        const ToolRun run = runTool(runMapTool, args);
        EXPECT_EQ(run.status, 2) << args[1];
        EXPECT_NE(run.err.find("usage: heartline map"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }

    // A draft with a broken script: the validator's message, nothing drawn.
    const std::filesystem::path draft = std::filesystem::path(session_.dataDir) / "draft";
    std::filesystem::copy(kFixtureContent, draft, std::filesystem::copy_options::recursive);
    {
        std::ofstream broken(draft / "F" / "script_4.json", std::ios::trunc);
        broken << R"({"list": "F", "index": 4, "questions": "none"})";
    }
    const ToolRun run =
        runTool(runMapTool, {"--gender", "F", "--partner", "4", "--content", draft.string(), "--out", out.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("script_4.json"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(MapTest, APngThroughRsvgConvert) {
    const std::filesystem::path out = std::filesystem::path(session_.dataDir) / "route.png";
    const ToolRun run =
        runTool(runMapTool, {"--gender", "F", "--partner", "8", "--content", kShippedContent, "--out", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(std::filesystem::exists(out));
    std::ifstream png(out, std::ios::binary);
    // Zeroed first, so a file shorter than eight bytes fails the comparison and no unset memory is
    // read.
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with an eight-byte signature whose second to fourth bytes spell "PNG".
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace

// The lock labels say what the engine does: in a run of the shipped lists,
// every lock is released in the very second the releasing partner is done
// with the message its label names, and the sheet's arrow starts there.
class LockLabelTest : public ToolTest {};

TEST_F(LockLabelTest, EveryLockIsReleasedWhereItsLabelSays) {
    for (const char* list : {"M", "F"}) {
        open(list, kShippedContent);
        eng::Rand48::process().seed(1);
        SimOptions options;
        options.gender = list;
        std::vector<SimEvent> events;
        ConversationSim(options).run([&events](const SimEvent& e) { events.push_back(e); });
        pugi::xml_document sheet;
        ASSERT_TRUE(sheet.load_string(listSheetSvg(list, affectionRuleOfTheEngine()).c_str()));
        for (int i = 0; i < ContentLibrary::kPartners; ++i) {
            const ScriptContent& s = ContentLibrary::instance().script(list, i);
            if (!s.lock) continue;
            const std::string label = lockReleaseLabel(list, *s.lock);
            const int after = lockReleaseAfterQuestion(list, *s.lock);
            std::optional<int64_t> locked, released, done;
            for (const SimEvent& e : events) {
                if (e.partner == i && e.event == "lock") locked = e.t;
                if (e.partner == i && e.event == "unlock") released = e.t;
                // Done with a message: its answer, or its delivery when it takes no reply.
                if (e.partner == s.lock->unlockName && e.q == after && !done &&
                    (e.event == "answer" || (e.event == "question" && e.replies.empty())))
                    done = e.t;
            }
            ASSERT_TRUE(released.has_value()) << list << i << ": " << label;
            if (after < 0) {
                EXPECT_NE(label.find("at once"), std::string::npos) << label;
            } else {
                ASSERT_TRUE(done.has_value() && locked.has_value()) << list << i << ": " << label;
                // The hub's next step after that moment, or at once when it was over before the wait began.
                const int64_t due = std::max(*locked, *done);
                EXPECT_GE(*released, due) << list << i << ": " << label;
                EXPECT_LE(*released, due + 1) << list << i << ": " << label;
                EXPECT_TRUE(label.ends_with("Q" + std::to_string(after)) ||
                            label.find("Q" + std::to_string(after) + " ") != std::string::npos)
                    << label;
            }
            const std::string arrow = "//path[@class='lock-arrow'][@data-to='" + std::to_string(i) + "']";
            EXPECT_EQ(sheet.select_node(arrow.c_str()).node().attribute("data-after").as_int(-2), after) << label;
        }
    }
}
