// The content check a writer runs: each lint fires on the draft that has its
// fault, placed at the file (as the writer named the folder), line and column
// of the value; a JSON syntax error shows its line with a caret, once; the
// exit status and the JSON form an editor reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/base/utf8.h"
#include "engine/services/json.h"
#include "tool_test_support.h"
#include "tools/content_check.h"
#include "tools/validate_tool.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

// A copy of the fixture content to break, removed with the test.
class ValidateTest : public ::testing::Test {
public:
    // EachLintFiresWhereItsFaultIs also calls this by hand before each case, so that one case's
    // fault is not still in the draft when the next is checked.
    void SetUp() override {
        draft_ = freshTestFolder("heartline_draft");
        // Without the recursive option only the files directly in the folder would be copied, and
        // the M and F folders would be left out.
        fs::copy(kFixtureContent, draft_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(draft_); }

    // A file that cannot be opened reads as an empty string; edit() then stops at its assertion,
    // as nothing is found in it.
    std::string read(const std::string& file) const {
        std::ifstream in(draft_ / file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& file, const std::string& text) const {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a check reads the file.
        std::ofstream(draft_ / file, std::ios::trunc) << text;
    }
    // Replaces the first occurrence of `from` after `after` in a draft file.
    void edit(const std::string& file, const std::string& after, const std::string& from, const std::string& to) {
        std::string text = read(file);
        // If `after` is missing, the inner find gives npos, the outer search starts there and
        // finds nothing, so the one assertion covers both a missing anchor and a missing `from`.
        const size_t at = text.find(from, text.find(after));
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        write(file, text);
    }

    // Puts `mark` at the start of the first text after the key `key` in a draft file.
    void prefixText(const std::string& file, const std::string& key, const std::string& mark) {
        std::string text = read(file);
        // Read from the inside out: the quoted key, the first colon or bracket behind it, then the
        // next quote. This reaches the text both in "text": "..." and in "epilogue": ["...".
        const size_t at = text.find('"', text.find_first_of(":[", text.find("\"" + key + "\"")) + 1);
        ASSERT_NE(at, std::string::npos) << key;
        // `at` is the opening quote, so the mark goes one further, inside the string.
        text.insert(at + 1, mark);
        write(file, text);
    }

    fs::path draft_;
};

// All three parts must match exactly, and `file` includes the root as it was given to
// checkContent. The result points into check.problems, so the check must outlive it.
const PlacedProblem* findProblem(const ContentCheck& check, const std::string& file, const std::string& code,
                                 const std::string& field) {
    for (const PlacedProblem& p : check.problems)
        if (p.problem.file == file && p.problem.code == code && p.problem.field == field) return &p;
    return nullptr;
}

TEST_F(ValidateTest, EachLintFiresWhereItsFaultIs) {
    struct Case {
        const char* code;
        const char* file;
        const char* field;
        // Gets the fixture as a reference to the base class. The helpers it calls have to be
        // public for that: a test derived from the fixture cannot reach protected members through
        // such a reference.
        std::function<void(ValidateTest&)> breakIt;
        bool warning;
    };
    // The last case breaks nothing, because the fixture already draws that warning as it stands.
    const std::vector<Case> cases = {
        {"duplicate-reply", "M/script_0.json", "questions[0].answers[2]",
         [](ValidateTest& t) {
             // The third reply of the first question is overwritten with the first one, and the
             // problem is expected at the later of the two, answers[2]. The texts come from the
             // parsed document, so the test does not repeat the fixture's wording.
             const std::string text = t.read("M/script_0.json");
             auto doc = eng::json::parse(text);
             const auto& answers = (*doc)["questions"][0]["answers"];
             t.edit("M/script_0.json", "\"answers\"", std::string("\"") + answers[2].GetString() + "\"",
                    std::string("\"") + answers[0].GetString() + "\"");
         },
         true},
        {"placeholder", "M/characters.json", "characters[0].epilogue[0]",
         [](ValidateTest& t) { t.prefixText("M/characters.json", "epilogue", "{nmae}"); }, false},
        {"placeholder", "M/script_1.json", "questions[0].text",
         [](ValidateTest& t) { t.prefixText("M/script_1.json", "text", "{name}"); }, false},
        {"last-question-replies", "F/script_3.json", "questions[19].answers", [](ValidateTest&) {}, true},
    };
    for (const Case& c : cases) {
        SetUp();
        c.breakIt(*this);
        const std::string root = draft_.string();
        const ContentCheck check = checkContent(root);
        const PlacedProblem* p = findProblem(check, root + "/" + c.file, c.code, c.field);
        ASSERT_NE(p, nullptr) << c.code << " " << c.field;
        EXPECT_EQ(p->problem.file, root + "/" + c.file);
        EXPECT_EQ(p->problem.warning, c.warning) << c.code;
        // The place is the value the path names: the caret stands on its first character.
        const std::string text = read(c.file);
        const size_t offset = jsonPathOffset(text, c.field);
        ASSERT_NE(offset, std::string::npos);
        // Newlines before the value, plus one. This holds for placeholders too, since the tool
        // moves the caret to a placeholder only within the value's own line.
        EXPECT_EQ(p->line, 1 + std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n')) << c.code;
        const std::string shown = placedProblemText(*p);
        // A placeholder's caret stands on the placeholder itself.
        if (std::string(c.code) == "placeholder") {
            // The text ends in a caret and a newline, so size() - 2 is the caret itself. Searching
            // back from it finds the newline before the caret's line, and the next search the one
            // before the source line.
            const size_t caretLine = shown.rfind('\n', shown.size() - 2);
            const size_t sourceLine = shown.rfind('\n', caretLine - 1);
            // The 5 skips that newline and the four spaces of indent.
            const std::string source = shown.substr(sourceLine + 5, caretLine - sourceLine - 5);
            // What remains is the number of spaces before the caret, which is a count of terminal
            // cells, not of bytes.
            const size_t caret = shown.size() - 2 - (caretLine + 5);
            size_t cells = 0, at = 0;
            // Turns cells back into a byte position. With a caret at cell 4 behind two Chinese
            // characters, the loop adds 2 cells and 3 bytes for each and stops at byte 6.
            for (const char32_t ch : eng::utf8::decode(source)) {
                if (cells == caret) break;
                cells += ch >= 0x2E80 ? 2 : 1;
                at += eng::utf8::encode(ch).size();
            }
            EXPECT_EQ(source.substr(at, 1), "{") << shown;
        }
        // Only a warning shows its code in brackets, so an error is matched by the bare word.
        EXPECT_NE(shown.find(root + "/" + c.file + ":" + std::to_string(p->line) + ":" + std::to_string(p->column) +
                             (c.warning ? ": warning[" + std::string(c.code) + "]" : std::string(": error"))),
                  std::string::npos)
            << shown;
    }
}

TEST_F(ValidateTest, ReplyTellsAreCountedPerPartner) {
    // Every favourable reply of partner M2 made the longest, and the only question.
    std::string text = read("M/script_2.json");
    auto doc = eng::json::parse(text);
    ASSERT_TRUE(doc);
    std::string rewritten = text;
    const auto& questions = (*doc)["questions"];
    // The longer first replies are collected in `rewritten` and written only after the draft has
    // been checked unchanged.
    for (rapidjson::SizeType q = 0; q < questions.Size(); ++q) {
        const auto& answers = questions[q]["answers"];
        if (answers.Size() != 3) continue;
        const std::string reply = std::string("\"") + answers[0].GetString() + "\"";
        // Searched in `rewritten` and not in `text`, because each replacement moves everything
        // behind it. The quotes around the reply keep it from matching inside a longer one.
        const size_t at = rewritten.find(reply);
        if (at != std::string::npos)
            rewritten.replace(at, reply.size(),
                              "\"" + std::string(answers[0].GetString()) + "，真的很长很长的一句话吗？\"");
    }
    // Checks the draft as it is on disk at the moment of the call, so the same lambda serves
    // before and after the rewrite.
    const auto fired = [this](const char* code) {
        for (const PlacedProblem& p : checkContent(draft_.string()).problems)
            if (p.problem.code == code && p.problem.file.ends_with("M/script_2.json")) return true;
        return false;
    };
    // Both lints must be silent first; otherwise their firing below could not be put down to the
    // rewrite.
    EXPECT_FALSE(fired("length-balance"));
    EXPECT_FALSE(fired("question-tell"));
    write("M/script_2.json", rewritten);
    EXPECT_TRUE(fired("length-balance"));
    EXPECT_TRUE(fired("question-tell"));
}

TEST_F(ValidateTest, AJsonErrorShowsItsLineAndColumnOnce) {
    // A colon dropped on line 3 of a file whose first lines are short.
    write("F/script_5.json", "{\n  \"list\": \"F\",\n  \"index\" 5,\n  \"questions\": []\n}\n");
    const ToolRun run = runTool(runValidateTool, {"--content", draft_.string()});
    EXPECT_EQ(run.status, 1);
    const std::string head = draft_.string() + "/F/script_5.json:3:11: error: not valid JSON: ";
    const size_t at = run.out.find(head);
    ASSERT_NE(at, std::string::npos) << run.out;
    // A second search from just behind the first hit finds a repeated report.
    EXPECT_EQ(run.out.find(head, at + 1), std::string::npos) << "reported twice:\n" << run.out;
    // The source line has the four spaces of indent and its own two; the caret has the same four
    // and then ten, which puts it under column 11.
    EXPECT_NE(run.out.find("\n      \"index\" 5,\n    " + std::string(10, ' ') + "^\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("offset"), std::string::npos) << run.out;
}

TEST_F(ValidateTest, ALongLineIsCutAroundTheCaretByTerminalCells) {
    write("F/script_5.json", "{\"list\": \"F\", \"text\": \"" + std::string(200, 'a') + "\", \"x\": \"中文\" 1}");
    const ContentCheck check = checkContent(draft_.string());
    const PlacedProblem* p = nullptr;
    // There is no break, so p ends up at the last problem reported for this file.
    for (const PlacedProblem& q : check.problems)
        if (q.problem.file.ends_with("F/script_5.json")) p = &q;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->line, 1);
    // 23 characters up to the opening quote of the long text, 200 letters and 13 more make 236
    // before the 1. Characters are counted, not bytes, so the two Chinese ones add 2.
    EXPECT_EQ(p->column, 237);
    // 236 characters before the place are more than the 40 that are shown, so the line starts with
    // the mark of a cut.
    EXPECT_TRUE(p->sourceLine.starts_with("…")) << p->sourceLine;
    // 40 characters before the place, two of them wide: 1 + 38 + 2 * 2 cells.
    EXPECT_EQ(p->caret, 43);
}

TEST_F(ValidateTest, ExitStatusAndJsonForAnEditor) {
    // The fixtures have warnings (replies on their last messages) and no error.
    ToolRun run = runTool(runValidateTool, {"--content", draft_.string()});
    EXPECT_EQ(run.status, 0) << run.out;
    // The space before the 0 keeps a count such as 10 from matching.
    EXPECT_NE(run.out.find(" 0 errors, "), std::string::npos) << run.out;
    // The same draft and the same warnings: only the option turns the status into 1.
    run = runTool(runValidateTool, {"--content", draft_.string(), "--werror"});
    EXPECT_EQ(run.status, 1);
    run = runTool(runValidateTool, {"--content", draft_.string(), "--json"});
    EXPECT_EQ(run.status, 0);
    auto doc = eng::json::parse(run.out);
    ASSERT_TRUE(doc && doc->IsObject()) << run.out;
    EXPECT_EQ((*doc)["errors"].GetInt(), 0);
    // Has to be an ASSERT, since problems[0] below needs at least one entry.
    ASSERT_GT((*doc)["warnings"].GetInt(), 0);
    const auto& first = (*doc)["problems"][0];
    EXPECT_STREQ(first["severity"].GetString(), "warning");
    EXPECT_GT(first["line"].GetInt(), 0);
    EXPECT_TRUE(std::string(first["file"].GetString()).starts_with(draft_.string()));

    // A folder without content is a failed check, status 1; an unknown option, further down, is a
    // usage error, status 2.
    run = runTool(runValidateTool, {"--content", (draft_ / "none").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("none/M/characters.json: error: missing"), std::string::npos) << run.out;
    run = runTool(runValidateTool, {"--bogus"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: heartline validate"), std::string::npos);
    run = runTool(runValidateTool, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("usage: heartline validate"), std::string::npos);
}

// A warning an editor has read and judged fine is listed beside the content:
// it no longer shows, while an entry that matches nothing any more, or one
// without its reason, does.
TEST_F(ValidateTest, ReviewedWarningsAreHiddenAndStaleReviewsShow) {
    ToolRun run = runTool(runValidateTool, {"--content", draft_.string(), "--json"});
    auto before = eng::json::parse(run.out);
    ASSERT_TRUE(before && (*before)["warnings"].GetInt() > 0) << run.out;
    // `first` refers into `before`, which has to stay alive; the values needed later are copied
    // into strings.
    const auto& first = (*before)["problems"][0];
    const fs::path file = first["file"].GetString();
    const std::string field = first["field"].GetString(), code = first["code"].GetString();
    // The list of reviews goes into the folder of the file it speaks of, and names that file
    // without its path.
    const fs::path list = file.parent_path();
    // Each call replaces the whole list with a single entry. The values are put into the JSON as
    // they are, so they must not contain quotes or backslashes.
    auto review = [&](const std::string& entryField, const std::string& why) {
        std::ofstream(list / "reviewed_lints.json", std::ios::trunc)
            << R"({"reviewed": [{"file": ")" << file.filename().string() << R"(", "field": ")" << entryField
            << R"(", "code": ")" << code << R"(", "why": ")" << why << R"("}]})";
    };

    review(field, "read and fine as it is");
    run = runTool(runValidateTool, {"--content", draft_.string(), "--json"});
    auto after = eng::json::parse(run.out);
    ASSERT_TRUE(after) << run.out;
    // Exactly one fewer: the entry may hide its own warning and no other.
    EXPECT_EQ((*after)["warnings"].GetInt(), (*before)["warnings"].GetInt() - 1);
    for (const auto& p : (*after)["problems"].GetArray())
        EXPECT_FALSE(p["field"].GetString() == field && p["code"].GetString() == code &&
                     fs::path(p["file"].GetString()) == file);
    run = runTool(runValidateTool, {"--content", draft_.string()});
    EXPECT_NE(run.out.find("(1 reviewed warning not shown)"), std::string::npos) << run.out;

    review("questions[0].nothing", "read and fine as it is");
    run = runTool(runValidateTool, {"--content", draft_.string()});
    EXPECT_NE(run.out.find("reviewed_lints.json:1:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("warning[stale-review]: reviewed[0]"), std::string::npos) << run.out;

    review(field, "");
    run = runTool(runValidateTool, {"--content", draft_.string()});
    EXPECT_EQ(run.status, 1) << "an entry without its reason is an error";
    EXPECT_NE(run.out.find("needs a file, a field, a code and the reason why"), std::string::npos) << run.out;
}

// The shipped content is the folder beside the executable, as the game finds
// it: a working directory holding M/ and F/ is never read.
TEST_F(ValidateTest, TheWorkingDirectoryIsNeverTheContent) {
    // The working directory belongs to the whole process, so it is put back before the checks,
    // whatever their outcome.
    const fs::path before = fs::current_path();
    fs::current_path(draft_);
    const ToolRun run = runTool(runValidateTool, {});
    fs::current_path(before);
    EXPECT_NE(run.out.find(shippedContentRoot() + "/M/characters.json"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(draft_.string()), std::string::npos) << run.out;
    // Content read through a relative path would not show the draft's folder, so a line that
    // begins with M/ is ruled out as well.
    EXPECT_EQ(run.out.find("\nM/"), std::string::npos) << run.out;
}

TEST(JsonPathOffset, FindsTheValueAPathNames) {
    // The string in b[0] holds closing brackets and an escaped quote, which would mislead a
    // scanner that counted brackets inside strings or stopped at the first quote.
    const std::string text = R"({"a": 1, "b": [ {"c": "x]}\""}, {"c": [10, "y"]} ], "d": {"e": null}})";
    struct Case {
        const char* path;
        const char* startsWith;  // nullptr: not found
    };
    // "b (count)" finds the array b, as the note is dropped. The paths not found are an index past
    // the end, an unknown member, a step into a number and an index that is no number.
    const Case cases[] = {
        {"a", "1,"},       {"b[1].c[1]", "\"y\""}, {"b[0].c", "\"x]}"}, {"d.e", "null"},   {"b (count)", "[ {"},
        {"b[2]", nullptr}, {"z", nullptr},         {"a.b", nullptr},    {"b[x]", nullptr},
    };
    for (const Case& c : cases) {
        const size_t at = jsonPathOffset(text, c.path);
        if (!c.startsWith)
            EXPECT_EQ(at, std::string::npos) << c.path;
        else
            EXPECT_EQ(text.substr(at, std::string_view(c.startsWith).size()), c.startsWith) << c.path;
    }
    // A text that breaks off inside the array, and an empty one, must end the scan with npos.
    EXPECT_EQ(jsonPathOffset("{\"a\": [1, 2", "a[5]"), std::string::npos);
    EXPECT_EQ(jsonPathOffset("", "a"), std::string::npos);
}

}  // namespace
