// Content loading and validation: the fixture content (every script with the
// game's structure) loads and passes; each kind of mismatch is reported with
// its file and field; unreadable files stop the start with a clear message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "conversation/content_library.h"
#include "conversation/content_parser.h"
#include "conversation/content_validator.h"
#include "engine/base/log.h"
#include "platform/localized_string.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs the fixture content, and deliberately damaged copies of it, through the parser, the
// validator and the whole start-up load, and looks for the expected problem texts. The parser
// judges the form of a single JSON text; the validator compares parsed content with the fixed
// design of each script and character; loadGameContent does both for a folder and returns the
// errors as texts. The mismatch tests are tables: each case makes one change and names a piece of
// text that must appear among the problems. The library is shared by the process, so a test that
// loads something else or changes a character puts the fixtures back.
const std::string kFixtures = HEARTLINE_SOURCE_DIR "/tests/conversation/fixtures";

// A library of its own, so that the tests never change the one the game reads.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log::setMinimumLevel(eng::log::Level::Warning);
        // Loads the fixtures anew for each test. A fatal failure in SetUp keeps the test body from
        // running, so no test works on half-loaded content.
        ASSERT_TRUE(library().load(kFixtures).empty());
    }
    // This is the process-wide instance, so whatever a test loads or sets in it stays until it is
    // replaced.
    static ContentLibrary& library() { return ContentLibrary::instance(); }

    // Ends each problem with a line break, so that one search covers them all and a failed check
    // can print the whole list.
    static std::string joined(const std::vector<ContentProblem>& problems) {
        std::string out;
        for (const ContentProblem& p : problems) out += p.text() + "\n";
        return out;
    }
    // Takes the list by value, so that warnings are erased from a copy and the caller's list stays
    // whole.
    static std::vector<ContentProblem> errorsOf(std::vector<ContentProblem> problems) {
        std::erase_if(problems, [](const ContentProblem& p) { return p.warning; });
        return problems;
    }
};

TEST_F(ContentTest, FixturesLoadAndMatchTheDesign) {
    // Compared with an empty text and not by count, so that a failure prints the problems
    // themselves.
    EXPECT_EQ(joined(errorsOf(validateContent(library()))), "");
    EXPECT_EQ(library().script("M", 3).questions.size(), 21u);
    // 0 is a real question index here: the very first question can be the one without replies.
    EXPECT_EQ(library().script("F", 8).noAnswerQuestion, 0);
    EXPECT_EQ(library().character("F", 2).shortName, "宇航");
    EXPECT_EQ(library().character("M", 0).fullName, "林 小雨");
    // The blanks at the end belong to the text; loading must not trim them.
    EXPECT_EQ(library().character("M", 0).profile.description, "M0 简介第一行\n第二行   ");
    // Question 8 is the no-answer question of this script, the one place where an empty reply list
    // is right.
    EXPECT_EQ(library().script("M", 2).questions[8].answers.size(), 0u);
}

TEST_F(ContentTest, LookupsOutsideTheContentAreEmpty) {
    // Partners run from 0 to 9, so 10 is the first index past the end. A wrong index or list gives
    // empty content whose fields can still be read.
    EXPECT_TRUE(library().script("M", 10).questions.empty());
    EXPECT_TRUE(library().script("X", 0).questions.empty());
    EXPECT_TRUE(library().script("F", -1).mails.empty());
    EXPECT_EQ(library().character("M", 10).fullName, "");
    EXPECT_EQ(library().character("", 0).shortName, "");
}

TEST_F(ContentTest, MailSenderNames) {
    const ScriptContent& s = library().script("M", 2);
    // The first mail gives its sender as a partner index, which has a meaning only within a list;
    // that is why the list is passed along. The second carries an outsider's name, which is
    // returned as written.
    EXPECT_EQ(library().mailSenderName("M", s.mails[0]), library().character("M", 1).fullName);
    EXPECT_EQ(library().mailSenderName("M", s.mails[1]), "路人 甲");
}

struct ScriptCase {
    const char* what;
    const char* list;
    int index;
    // Makes the one change on a copy of the fixture script; the library's own script is not
    // touched.
    std::function<void(ScriptContent&)> change;
    const char* field;  // expected in the problem text
};

TEST_F(ContentTest, ScriptMismatchesNameFileAndField) {
    // The expected text only has to occur among the problems, so a change may cause others as
    // well. The numbers come from the design of the script named in the case: M 0 has 19
    // questions, so removing one must give "is 18, expected 19".
    const ScriptCase cases[] = {
        {"one message too few", "M", 0, [](ScriptContent& s) { s.questions.pop_back(); },
         "questions (count): is 18, expected 19"},
        {"two replies", "M", 0, [](ScriptContent& s) { s.questions[4].answers.pop_back(); }, "questions[4].answers"},
        {"replies at the no-answer question", "M", 2,
         [](ScriptContent& s) {
             // Three replies are the right number at other questions, so this fails only because
             // of where they stand.
             s.questions[8].answers = {"a", "b", "c"};
         },
         "questions[8].answers"},
        {"no replies elsewhere", "M", 2, [](ScriptContent& s) { s.questions[9].answers.clear(); },
         "questions[9].answers"},
        {"an empty reply", "F", 1, [](ScriptContent& s) { s.questions[0].answers[1] = ""; },
         "questions[0].answers[1]: is empty"},
        {"an empty message", "F", 1, [](ScriptContent& s) { s.questions[2].text = ""; }, "questions[2].text: is empty"},
        {"an emoji", "F", 1, [](ScriptContent& s) { s.questions[2].text = "hi \xF0\x9F\x98\x80"; },
         "questions[2].text: has an emoji"},
        {"no-answer question", "M", 3, [](ScriptContent& s) { s.noAnswerQuestion = 9; },
         "noAnswerQuestion: is 9, expected 10"},
        {"a mail missing", "F", 9, [](ScriptContent& s) { s.mails.pop_back(); }, "mails (count): is 2, expected 3"},
        {"mail question", "F", 9, [](ScriptContent& s) { s.mails[1].question = 10; },
         "mails[1].question: is 10, expected 11"},
        {"mail exchanges", "F", 0, [](ScriptContent& s) { s.mails[0].exchanges.pop_back(); },
         "mails[0].exchanges (count): is 3, expected 4"},
        {"ends with reply", "F", 0, [](ScriptContent& s) { s.mails[0].endsWithReply = 1; }, "mails[0].endsWithReply"},
        {"last reply of a mail without one", "F", 0, [](ScriptContent& s) { s.mails[0].exchanges.back().reply = "x"; },
         "mails[0].exchanges[3].reply: must be empty"},
        {"empty reply of a mail with one", "F", 7, [](ScriptContent& s) { s.mails[0].exchanges.back().reply = ""; },
         "mails[0].exchanges[1].reply: is empty"},
        {"wrong sender", "M", 4, [](ScriptContent& s) { s.mails[1].senderPartner = 8; },
         "mails[1].senderPartner: is 8, expected 7"},
        {"partner given as a name", "M", 4,
         [](ScriptContent& s) {
             // Exactly one kind of sender is still given, which the parser would accept; it is the
             // design that wants a partner in this place.
             s.mails[1].senderPartner = -1;
             s.mails[1].senderName = "x y";
         },
         "mails[1].senderPartner: missing"},
        {"outsider given as a partner", "F", 5, [](ScriptContent& s) { s.mails[0].senderPartner = 2; },
         "mails[0].senderPartner: the sender is outside"},
        {"outsider with a partner's name", "F", 5, [](ScriptContent& s) { s.mails[0].senderName = "陈 宇航"; },
         "mails[0].senderName: is the full name of partner 2"},
        {"too many mail lines", "M", 5,
         [](ScriptContent& s) {
             // Three more exchanges bring the script to 11 lines, one above the limit of 10 for
             // all its mails together.
             for (int i = 0; i < 3; ++i) s.mails[3].exchanges.push_back({"l", "r"});
         },
         "mails: 11 lines in all, at most 10"},
        {"story appear", "M", 9, [](ScriptContent& s) { s.stories[1].appear = 15; },
         "stories[1].appear: is 15, expected 16"},
        {"story detail", "F", 8, [](ScriptContent& s) { s.stories[0].detail = 2; },
         "stories[0].detail: is 2, expected 3"},
        {"story missing", "M", 9, [](ScriptContent& s) { s.stories.pop_back(); }, "stories (count): is 1, expected 2"},
        {"lock missing", "M", 1, [](ScriptContent& s) { s.lock.reset(); }, "lock: missing: expected 0/0/6"},
        {"lock where none", "M", 0,
         [](ScriptContent& s) {
             // The numbers do not matter: this script must have no lock at all.
             s.lock = LockContent{0, 1, 2};
         },
         "lock: must be null"},
        {"lock values", "F", 4, [](ScriptContent& s) { s.lock->unlockQ = 10; }, "lock.unlockQ: is 10, expected 11"},
        {"wrong list", "F", 4, [](ScriptContent& s) { s.list = "M"; }, "F/script_4.json: list"},
        {"wrong index", "F", 4, [](ScriptContent& s) { s.index = 3; }, "F/script_4.json: index: is 3, expected 4"},
    };
    for (const ScriptCase& c : cases) {
        ScriptContent s = library().script(c.list, c.index);
        c.change(s);
        std::vector<ContentProblem> problems;
        // The changed copy is passed by itself, while the library supplies what it is compared
        // with, such as the partners' names.
        validateScript(library(), s, c.list, c.index, problems);
        const std::string text = joined(problems);
        // Built from the list and index of the case, not from those inside the script. In the
        // "wrong list" case the content says M, but the problem must still name the file in F.
        const std::string file = kFixtures + "/" + c.list + "/script_" + std::to_string(c.index) + ".json";
        EXPECT_NE(text.find(c.field), std::string::npos) << c.what << ":\n" << text;
        EXPECT_NE(text.find(file), std::string::npos) << c.what;
    }
}

struct CharacterCase {
    const char* what;
    const char* list;
    int index;
    // Edits a copy of the character, which the test then places in the library for the length of
    // one check.
    std::function<void(CharacterContent&)> change;
    const char* field;
};

TEST_F(ContentTest, CharacterMismatchesNameFileAndField) {
    // Some limits depend on the partner: the occupation may have 11 letters for F 5 but 17 for M
    // 5, so the cases use 12 and 18. Letters are counted, not bytes; the 12 letters take 36 bytes
    // in UTF-8. A break at the end of a description opens one more line, which is empty and
    // therefore refused. The number of {name} marks is fixed for each epilogue page, so one too
    // many is as wrong as one too few.
    const CharacterCase cases[] = {
        {"no space", "M", 0, [](CharacterContent& c) { c.fullName = "林小雨"; },
         "characters[0].fullName: must be a family name"},
        {"two spaces", "M", 0, [](CharacterContent& c) { c.fullName = "林 小 雨"; }, "characters[0].fullName"},
        {"ideographic space", "M", 0, [](CharacterContent& c) { c.fullName = "林\u3000小雨"; },
         "characters[0].fullName"},
        {"duplicate name", "M", 3, [](CharacterContent& c) { c.fullName = "林 小雨"; },
         "characters[3].fullName: is also the name of partner 0"},
        {"no short name", "F", 1, [](CharacterContent& c) { c.shortName = ""; }, "characters[1].shortName: is empty"},
        {"age unit", "F", 1, [](CharacterContent& c) { c.profile.age = "22岁"; }, "characters[1].profile.age"},
        {"age number", "F", 1, [](CharacterContent& c) { c.profile.age = "歳"; }, "characters[1].profile.age"},
        {"height", "F", 1, [](CharacterContent& c) { c.profile.height = "160"; }, "characters[1].profile.height"},
        {"blood type", "F", 1, [](CharacterContent& c) { c.profile.bloodType = "C"; },
         "characters[1].profile.bloodType"},
        {"description lines", "F", 1, [](CharacterContent& c) { c.profile.description = "1\n2\n3\n4\n5"; },
         "characters[1].profile.description: 5 lines"},
        {"star sign", "F", 1, [](CharacterContent& c) { c.profile.starSign = ""; },
         "characters[1].profile.starSign: is empty"},
        {"empty description line", "F", 1, [](CharacterContent& c) { c.profile.description = "第一行\n   \n第三行"; },
         "characters[1].profile.description: has an empty line"},
        {"description ending in a break", "M", 0, [](CharacterContent& c) { c.profile.description = "第一行\n"; },
         "characters[0].profile.description: has an empty line"},
        {"occupation wider than the card", "F", 5,
         [](CharacterContent& c) { c.profile.occupation = "广告公司创意中心执行总监"; },
         "characters[5].profile.occupation: 12 letters, at most 11"},
        {"small occupation still too wide", "M", 5,
         [](CharacterContent& c) { c.profile.occupation = "广告公司创意中心执行创意总监首席助理"; },
         "characters[5].profile.occupation: 18 letters, at most 17"},
        {"star sign wider than the card", "M", 2,
         [](CharacterContent& c) { c.profile.starSign = "星座星座星座星座星座星座"; },
         "characters[2].profile.starSign: 12 letters"},
        {"epilogue pages", "M", 1, [](CharacterContent& c) { c.epilogue.pop_back(); },
         "characters[1].epilogue (pages): is 2, expected 3"},
        {"name missing on its page", "M", 2, [](CharacterContent& c) { c.epilogue[0] = "no name"; },
         "characters[2].epilogue[0]: has {name} 0 times, expected 1"},
        {"name on another page", "M", 2, [](CharacterContent& c) { c.epilogue[1] += "{name}"; },
         "characters[2].epilogue[1]: has {name} 1 times, expected 0"},
        {"name once where twice", "F", 4, [](CharacterContent& c) { c.epilogue[1] = "{name}"; },
         "characters[4].epilogue[1]: has {name} 1 times, expected 2"},
    };
    for (const CharacterCase& c : cases) {
        // A copy, not a reference: the library's entry is about to be overwritten, and this is
        // what restores it.
        const CharacterContent original = library().character(c.list, c.index);
        CharacterContent changed = original;
        c.change(changed);
        // Unlike a script, a character is checked inside the library, because the check covers the
        // whole list: a duplicate name shows only beside the other partners.
        library().setCharacter(c.list, changed);
        std::vector<ContentProblem> problems;
        validateCharacters(library(), c.list, problems);
        // Restored before the checks and the next case. Otherwise partner 3 of M would keep the
        // name of partner 0, and every later case on that list would report it too.
        library().setCharacter(c.list, original);
        const std::string text = joined(problems);
        EXPECT_NE(text.find(c.field), std::string::npos) << c.what << ":\n" << text;
        EXPECT_NE(text.find(kFixtures + "/" + c.list + "/characters.json"), std::string::npos) << c.what;
    }
}

TEST(ContentParser, FormProblemsNameTheField) {
    struct Case {
        const char* what;
        const char* json;
        const char* expected;
    };
    // Each text breaks one rule of form, and nested fields must be named with their full path, as
    // in questions[0].answers[1]. In the bad UTF-8 case the byte C3 announces a second byte of the
    // range 80 to BF, but 28 follows.
    const Case cases[] = {
        {"not JSON", "{\"list\": ", "f.json: not valid JSON"},
        {"not an object", "[1]", "f.json: must be a JSON object"},
        {"missing field", R"({"list":"M","index":0,"questions":[],"mails":[],"stories":[],"lock":null})",
         "f.json: noAnswerQuestion: missing"},
        {"wrong type",
         R"({"list":"M","index":"0","noAnswerQuestion":-1,"questions":[],"mails":[],"stories":[],"lock":null})",
         "f.json: index: must be a whole number"},
        {"answer not a text",
         R"({"list":"M","index":0,"noAnswerQuestion":-1,"questions":[{"text":"q","answers":["a",2,"c"]}],"mails":[],"stories":[],"lock":null})",
         "questions[0].answers[1]: must be a text"},
        {"both senders",
         R"({"list":"M","index":0,"noAnswerQuestion":-1,"questions":[],"mails":[{"question":1,"senderPartner":2,"senderName":"a b","endsWithReply":0,"exchanges":[]}],"stories":[],"lock":null})",
         "mails[0]: needs exactly one of senderPartner and senderName"},
        {"lock not an object",
         R"({"list":"M","index":0,"noAnswerQuestion":-1,"questions":[],"mails":[],"stories":[],"lock":3})",
         "lock: must be an object"},
        {"bad UTF-8", "{\"list\":\"\xC3\x28\"}", "f.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        std::vector<ContentProblem> problems;
        // The name is used only in the problem texts; no file is opened. The returned script is
        // ignored, since the reported problems are what counts here.
        parseScript(c.json, "f.json", problems);
        std::string text;
        for (const auto& p : problems) text += p.text() + "\n";
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << ":\n" << text;
    }
}

TEST(ContentParser, TextsStayExactlyAsWritten) {
    std::vector<ContentProblem> problems;
    // In a raw literal \n stays a backslash and an n, so it reaches the parser as a JSON escape
    // and must come out as one line break. The two literals join into a single JSON text.
    const ScriptContent s = parseScript(
        R"({"list":"F","index":2,"noAnswerQuestion":-1,"questions":[{"text":"a  \n b   ","answers":["x ","y","z"]}],)"
        R"("mails":[],"stories":[{"appear":1,"detail":2,"text":"l1\nl2"}],"lock":{"lockQ":10,"unlockName":3,"unlockQ":5}})",
        "f.json", problems);
    // One question is far from the design of any full script, yet the parser reports nothing:
    // counts are left to the validator.
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.questions[0].text, "a  \n b   ");
    EXPECT_EQ(s.questions[0].answers[0], "x ");
    EXPECT_EQ(s.stories[0].text, "l1\nl2");
    // The lock is optional, so its presence must be certain before it is read through the arrow.
    ASSERT_TRUE(s.lock.has_value());
    EXPECT_EQ(s.lock->unlockQ, 5);
}

TEST(ContentStart, UnreadableFilesStopTheStartWithTheirNames) {
    eng::log::setMinimumLevel(eng::log::Level::Error);
    const fs::path dir = freshTestFolder("heartline_content");
    // The damage is done to a copy, so the fixtures in the source tree stay as they are for the
    // other tests.
    fs::copy(kFixtures, dir, fs::copy_options::recursive);
    // Three kinds of damage follow, each in another file: one is missing, one is cut off, and one
    // is valid JSON with too few entries. All three must be reported by a single load, so the
    // first error must not end it.
    fs::remove(dir / "F" / "script_7.json");
    std::ofstream(dir / "M" / "script_4.json") << "{\"list\": \"M\", ";  // cut off while being written
    {
        // The braces close the stream, and so write the file out, before the content is loaded.
        std::ofstream out(dir / "F" / "characters.json");
        out << R"({"list":"F","characters":[]})";
    }
    const std::vector<std::string> errors = loadGameContent(dir.string());
    std::string text;
    for (const auto& e : errors) text += e + "\n";
    // Each named under the folder as it was given, once.
    const std::string root = dir.string();
    // The line break in the expected text makes sure that the message ends after "missing".
    EXPECT_NE(text.find(root + "/F/script_7.json: missing\n"), std::string::npos) << text;
    EXPECT_NE(text.find(root + "/M/script_4.json: not valid JSON"), std::string::npos) << text;
    EXPECT_NE(text.find(root + "/F/characters.json: characters: 0 entries, expected 10"), std::string::npos) << text;
    // The first and the last occurrence are at the same place only if the text occurs once.
    EXPECT_EQ(text.find("script_7.json: missing"), text.rfind("script_7.json: missing")) << text;
    // The readable files are kept, and checked.
    EXPECT_EQ(ContentLibrary::instance().script("M", 3).questions.size(), 21u);
    // A broken neighbour in the same list must not bring errors upon a readable script.
    EXPECT_EQ(text.find("M/script_3.json"), std::string::npos) << text;
    fs::remove_all(dir);
    // The load above left the shared library with the damaged content, so the fixtures are loaded
    // again for whatever test runs next.
    ASSERT_TRUE(loadGameContent(kFixtures).empty());
}

TEST(ContentStart, TheGamesContentMatchesTheDesign) {
    const std::string root = HEARTLINE_SOURCE_DIR "/content";
    // Skips only when the first script of both lists is absent. If just one of them is there, the
    // test runs and reports what the other lacks.
    if (!fs::exists(root + "/M/script_0.json") && !fs::exists(root + "/F/script_0.json"))
        GTEST_SKIP() << "no scripts in content/ yet";
    eng::log::setMinimumLevel(eng::log::Level::Error);
    const std::vector<std::string> errors = loadGameContent(root);
    std::string text;
    for (const auto& e : errors) text += e + "\n";
    EXPECT_TRUE(errors.empty()) << text;
    // Puts the fixtures back, since the game's own content now fills the shared library.
    ASSERT_TRUE(loadGameContent(kFixtures).empty());
}

}  // namespace

namespace {

TEST(ContentStart, BothShippedLocalisationFilesAreSound) {
    std::string text;
    for (const ContentProblem& p : validateLocalizedFiles(HEARTLINE_SOURCE_DIR "/content")) text += p.text() + "\n";
    EXPECT_EQ(text, "");
}

TEST(ContentStart, ABrokenLocalisationFileIsCaught) {
    std::string sound = "{";
    // Built from the keys in use, so a new key needs no change here. Two keys A and B would give
    // {"A": "t", "B": "t", "EXTRA": "x"}: the last entry takes up the trailing comma and also
    // shows that an unknown key is accepted.
    for (const std::string& key : localizedKeysInUse()) sound += "\"" + key + "\": \"t\", ";
    sound += "\"EXTRA\": \"x\"}";
    // The base text has to pass first, or a failure in the cases below would say nothing about the
    // damage made there.
    ASSERT_TRUE(checkLocalizedFile(sound).empty());
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // The deep case nests 100 lists and the huge one holds 300 x 1024 = 307200 letters. Both are
    // well-formed JSON, so only the limits on depth and size can refuse them.
    const Case cases[] = {
        {"truncated", sound.substr(0, sound.size() / 2), "not valid JSON"},
        {"a list", "[\"TXT_OK\"]", "must be a JSON object"},
        {"a number", "{\"TXT_OK\": 1}", "TXT_OK: must be a text"},
        {"a key missing", "{\"TXT_OK\": \"OK\"}", "MSG_FB: missing"},
        {"deep", "{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}", "nested deeper"},
        {"huge", "{\"a\": \"" + std::string(300 << 10, 'x') + "\"}", "larger than"},
        {"not UTF-8", "{\"TXT_OK\": \"\xC3\x28\"}", "not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string all;
        for (const std::string& p : checkLocalizedFile(c.text)) all += p + "\n";
        EXPECT_NE(all.find(c.says), std::string::npos) << c.what << ": " << all;
    }
}

TEST(ContentStart, AScriptNestedVeryDeepIsRefusedNotACrash) {
    // With 131000 open brackets, a parser that calls itself once per level could use up the stack,
    // so the depth has to be refused while reading.
    const std::string deep = "{\"list\": " + std::string(131000, '[') + std::string(131000, ']') + "}";
    std::vector<ContentProblem> problems;
    parseScript(deep, "deep.json", problems);
    // Fatal on an empty list, because the next line reads its first entry.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].text().find("nested deeper"), std::string::npos) << problems[0].text();
    // The character parser gets the same text; here it is enough that the call returns.
    parseCharacters(deep, "deep.json", problems);
}

}  // namespace
