// Script parsing, option parsing, and whole headless runs of the demo through the driver.
#include "engine/app/application.h"
#include "engine/app/options.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "demo_scene.h"
#include "engine/driver/script.h"
#include "engine/driver/script_driver.h"
#include "engine/services/settings_store.h"
#include "tests/support/test_folder.h"

#include <rapidjson/document.h>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

using namespace eng;
using Kind = ScriptCommand::Kind;

TEST(ScriptParse, EveryCommandWithCommentsAndBlankLines) {
    ParsedScript s = parseScript(
        "# a comment\n"
        "\n"
        "wait 1.5   # trailing comment\n"
        "skip 3600\r\n"
        "tap 320 480\n"
        "  tap-text   Start  \n"
        "drag 10 20 30 40 0.5\n"
        "key back\n"
        "key escape\n"
        "key return\n"
        "type  two words\n"
        "background\nforeground\n"
        "shot out/a.png\n"
        "dump a.json\n"
        "quit");
    ASSERT_FALSE(s.error) << s.error->message;
    // The comment line and the blank line produce no command.
    ASSERT_EQ(s.commands.size(), 14u);
    EXPECT_EQ(s.commands[0].kind, Kind::Wait);
    EXPECT_EQ(s.commands[0].numbers, (std::vector<double>{1.5}));
    EXPECT_EQ(s.commands[0].line, 3);
    // The script ends this line with \r\n; the carriage return must not become part of the number.
    EXPECT_EQ(s.commands[1].numbers, (std::vector<double>{3600}));
    EXPECT_EQ(s.commands[2].numbers, (std::vector<double>{320, 480}));
    EXPECT_EQ(s.commands[3].text, "Start");
    EXPECT_EQ(s.commands[4].numbers, (std::vector<double>{10, 20, 30, 40, 0.5}));
    EXPECT_EQ(s.commands[6].text, "escape");
    EXPECT_EQ(s.commands[7].text, "return");
    EXPECT_EQ(s.commands[8].text, " two words");  // type keeps its blanks
    EXPECT_EQ(s.commands[11].text, "out/a.png");
    // The last line has no newline and is still read.
    EXPECT_EQ(s.commands[13].kind, Kind::Quit);
}

TEST(ScriptParse, EveryDesktopKeyHasAName) {
    for (const char* name : {"space", "1", "2", "3", "4", "ctrl+1", "ctrl+2", "ctrl+3", "ctrl+4", "up", "down",
                             "pageup", "pagedown", "home", "end"}) {
        ParsedScript s = parseScript(std::string("key ") + name + "\n");
        ASSERT_FALSE(s.error) << name << ": " << s.error->message;
        // at() throws if there is no command, where operator[] would read outside the vector.
        EXPECT_EQ(s.commands.at(0).text, name);
    }
}

TEST(ScriptParse, BadLinesNameTheirLineNumber) {
    struct Case {
        const char* script;
        int line;
        const char* fragment;
    };
    // Numbers such as 1e300 are readable as a double, so it is the range of the command that has
    // to refuse them, with a message different from the one for "soon".
    for (Case c :
         {Case{"wait 1\njump 3\n", 2, "unknown command 'jump'"}, Case{"tap 1\n", 1, "tap takes 2 numbers"},
          Case{"\n\nwait soon\n", 3, "'soon' is not a number"}, Case{"wait -1\n", 1, "-1 is outside 0 to 3600"},
          Case{"wait 1000000\n", 1, "outside 0 to 3600"}, Case{"wait 1e300\n", 1, "outside"},
          Case{"tap 1e9 5\n", 1, "tap: 1e+09 is outside"}, Case{"drag 0 0 1 1 1e9\n", 1, "outside 0 to 60"},
          Case{"skip 1e300\n", 1, "outside"}, Case{"key f13\n", 1, "unknown key"},
          Case{"tap-text   \n", 1, "needs a text"}, Case{"shot a.jpg\n", 1, ".png"},
          Case{"quit now\n", 1, "no arguments"}, Case{"drag 1 2 3 4\n", 1, "5 numbers"}}) {
        ParsedScript s = parseScript(c.script);
        // Stops the test here if there is no error, as the next lines read through the optional.
        ASSERT_TRUE(s.error) << c.script;
        EXPECT_EQ(s.error->line, c.line) << c.script;
        EXPECT_NE(s.error->message.find(c.fragment), std::string::npos) << s.error->message;
    }
}

TEST(ScriptParse, ExpectationsTakeTheirTextAndSavedOnesAKeyAndAValue) {
    ParsedScript s = parseScript(
        "expect-text  好友(   001) \nexpect-no-text 对话\nexpect-scene GameScene\nexpect-saved myname  小 明 \n");
    ASSERT_FALSE(s.error) << s.error->message;
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[0].kind, Kind::ExpectText);
    // Blanks around the text are dropped, those inside it are kept.
    EXPECT_EQ(s.commands[0].text, "好友(   001)");
    EXPECT_EQ(s.commands[1].kind, Kind::ExpectNoText);
    EXPECT_EQ(s.commands[2].text, "GameScene");
    EXPECT_EQ(s.commands[3].kind, Kind::ExpectSaved);
    EXPECT_EQ(s.commands[3].text, "myname");
    // The first word is the key and the whole rest is one value, so the blank inside the name does
    // not split it, unlike the words of a registered command.
    EXPECT_EQ(s.commands[3].words, (std::vector<std::string>{"小 明"}));

    for (const char* bad : {"expect-saved myname\n", "expect-text\n", "expect-scene   \n"}) {
        ParsedScript b = parseScript(bad);
        ASSERT_TRUE(b.error) << bad;
        EXPECT_EQ(b.error->line, 1);
    }
}

TEST(ScriptParse, PictureLinesTakeTheWholeRestAsTheName) {
    ParsedScript s =
        parseScript("tap-picture TL/TL_massage_off.png\nexpect-picture  a b.png \nexpect-no-picture x.png\n");
    ASSERT_FALSE(s.error) << s.error->message;
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].kind, Kind::TapPicture);
    EXPECT_EQ(s.commands[0].text, "TL/TL_massage_off.png");
    EXPECT_EQ(s.commands[1].kind, Kind::ExpectPicture);
    // A blank inside the name is part of it, so a line like this cannot carry a second argument.
    EXPECT_EQ(s.commands[1].text, "a b.png");
    EXPECT_EQ(s.commands[2].kind, Kind::ExpectNoPicture);
    for (const char* bad : {"tap-picture\n", "expect-picture  \n", "expect-no-picture\n"})
        EXPECT_TRUE(parseScript(bad).error) << bad;
}

namespace {

// Script files kept in memory, read as the program reads them from the disk.
struct Files {
    std::map<std::string, std::string> texts;
    // The paths asked for, in order. They are noted before the lookup, so a path that is not found
    // is listed too.
    std::vector<std::string> reads;
    // The returned reader keeps a pointer to this object, which therefore has to outlive the
    // parsing.
    ScriptSource source(const std::string& path) {
        return {path, [this](const std::string& p) -> std::optional<std::string> {
                    reads.push_back(p);
                    auto it = texts.find(p);
                    // No value means that the file cannot be read; an empty file would give an
                    // empty string.
                    if (it == texts.end()) return std::nullopt;
                    return it->second;
                }};
    }
};

}  // namespace

TEST(ScriptParse, IncludesReadFilesBesideTheIncludingOneWithSetValues) {
    Files files;
    // The inner include is looked up from e2e/steps, the folder of this file, so ../more.script
    // becomes e2e/more.script.
    files.texts["e2e/steps/common.script"] = "tap-text ${BUTTON}\ninclude ../more.script\n";
    files.texts["e2e/more.script"] = "\nexpect-text ${BUTTON} pressed\n";
    ParsedScript s = parseScript("wait 1\nset BUTTON  Start now \n\ninclude steps/common.script\nquit\n", {},
                                 files.source("e2e/main.script"));
    ASSERT_FALSE(s.error) << s.error->message;
    // wait, tap-text, expect-text and quit: set and include leave no commands of their own.
    ASSERT_EQ(s.commands.size(), 4u);
    // set drops the blanks around its value and keeps the one inside. The value reaches included
    // files, and the files they include.
    EXPECT_EQ(s.commands[1].text, "Start now");
    EXPECT_EQ(s.commands[2].kind, Kind::ExpectText);
    EXPECT_EQ(s.commands[2].text, "Start now pressed");
    // Included commands point at the include in the script that was run.
    EXPECT_EQ(s.commands[1].line, 4);
    EXPECT_EQ(s.commands[2].line, 4);
    // After an include the count goes on in the outer script, whatever the length of the files
    // read.
    EXPECT_EQ(s.commands[3].line, 5);
    // The reader is given joined paths with the .. already resolved, not the text of the include
    // line.
    EXPECT_EQ(files.reads, (std::vector<std::string>{"e2e/steps/common.script", "e2e/more.script"}));
}

TEST(ScriptParse, BadIncludesAndSetsNameTheirLine) {
    struct Case {
        const char* script;
        int line;
        const char* fragment;
    };
    Files files;
    files.texts["self.script"] = "include self.script\n";
    files.texts["a.script"] = "wait 1\ninclude b.script\n";
    files.texts["b.script"] = "include a.script\n";
    files.texts["bad.script"] = "wait 1\n\njump\n";
    files.texts["deep.script"] = "include deep2.script\n";
    // Reads the file below twice, which is about 1.8 MB each time this one is included.
    files.texts["twice.script"] = "include many.script\ninclude many.script\n";
    // One comment line of 900 KiB: it costs reading but produces no command.
    files.texts["many.script"] = std::string(900 * 1024, '#') + "\n";
    // Builds a chain from deep2 to deep11, whose last link names a file that does not exist. The
    // limit of 8 is reached before that, so the error is about the depth and not about reading.
    for (int i = 2; i < 12; ++i)
        files.texts["deep" + std::to_string(i) + ".script"] = "include deep" + std::to_string(i + 1) + ".script\n";
    // The line is the one in the script that was run; where the fault lies in an included file,
    // the message names that file and the line within it.
    for (Case c : {Case{"wait 1\ninclude\n", 2, "include needs a file"},
                   Case{"include nowhere.script\n", 1, "cannot read nowhere.script"},
                   Case{"wait 1\ninclude self.script\n", 2, "is a cycle"},
                   Case{"include a.script\n", 1, "in b.script line 1: include of a.script is a cycle"},
                   Case{"\ninclude bad.script\n", 2, "in bad.script line 3: unknown command 'jump'"},
                   Case{"include deep.script\n", 1, "nest deeper than 8"},
                   Case{"tap-text ${NAME}\n", 1, "nothing is set as 'NAME'"},
                   Case{"set A 1\ntap-text ${A\n", 2, "without its }"}, Case{"set\n", 1, "set needs a name"},
                   Case{"set A\n", 1, "set needs a name"}, Case{"set A-B 1\n", 1, "set needs a name"}}) {
        ParsedScript s = parseScript(c.script, {}, files.source("main.script"));
        ASSERT_TRUE(s.error) << c.script;
        EXPECT_EQ(s.error->line, c.line) << c.script;
        EXPECT_NE(s.error->message.find(c.fragment), std::string::npos) << s.error->message;
    }
    // Each include is small, but together they would read without end.
    std::string repeated;
    for (int i = 0; i < 10; ++i) repeated += "include twice.script\n";
    ParsedScript big = parseScript(repeated, {}, files.source("main.script"));
    ASSERT_TRUE(big.error);
    EXPECT_EQ(big.error->line, 10);
    EXPECT_NE(big.error->message.find("in twice.script line 1: the included files pass 16 MiB in all"),
              std::string::npos)
        << big.error->message;
    // A script given as text alone has no place to include from.
    ParsedScript alone = parseScript("include a.script\n");
    ASSERT_TRUE(alone.error);
    EXPECT_NE(alone.error->message.find("read from a file"), std::string::npos);
}

TEST(Options, CommonOptionsParseAndBadOnesAreRefused) {
    std::string error;
    auto o = parseOptions({"--headless", "--script", "s.txt", "--frame", "768x1024", "--data-dir", "/tmp/d", "--lang",
                           "zh-CN", "--clock-start", "1700000000", "--time-scale", "60", "--seed", "7", "--config",
                           "c.json", "--open", "randomWait_F_2"},
                          error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->script, "s.txt");
    EXPECT_EQ(o->frame, Size(768, 1024));
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->lang, "zh-CN");
    EXPECT_EQ(o->clockStart, 1700000000);
    EXPECT_EQ(o->timeScale, 60);
    EXPECT_EQ(o->seed, 7);
    EXPECT_EQ(o->config, "c.json");
    EXPECT_EQ(o->open, "randomWait_F_2");
    // Covers a malformed value, a missing value, a value out of range, an unknown option, and
    // names for --open that hold a blank or are too long.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{{"--frame", "640"},
                                                                              {"--frame", "0x0"},
                                                                              {"--seed"},
                                                                              {"--time-scale", "-2"},
                                                                              {"--bogus"},
                                                                              {"--clock-start", "soon"},
                                                                              {"--open", "two words"},
                                                                              {"--open", std::string(100, 'x')}}) {
        // Emptied for each case, or the message of the one before would satisfy the check that
        // there is a message.
        error.clear();
        EXPECT_FALSE(parseOptions(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(Options, ALandscapeFrameIsRefusedWithItsReason) {
    std::string error;
    EXPECT_FALSE(parseOptions({"--frame", "1024x768"}, error));
    EXPECT_EQ(error, "the frame 1024x768 is landscape; the game runs in portrait frames only (e.g. 768x1024)");
    // A square frame is accepted as well: only a width greater than the height is landscape.
    for (const char* portrait : {"768x1024", "450x975", "240x400", "500x500"}) {
        error.clear();
        auto o = parseOptions({"--frame", portrait}, error);
        EXPECT_TRUE(o) << portrait << ": " << error;
    }
}

TEST(Options, EveryNumberHasARangeAndHeadlessNeedsAScript) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each value gets past the simpler checks. 1e308 is a finite number, nan is neither below nor
    // above any limit, and 4294967296 is one more than 32 bits hold. 4096 is allowed as a side,
    // but 4096 x 4096 makes 16,777,216 pixels, over the 8,294,400 allowed in all.
    const Case cases[] = {
        {{"--time-scale", "1e308"}, "at most 100000"},
        {{"--time-scale", "nan"}, "--time-scale"},
        {{"--clock-start", "9223372036854775807"}, "from 0 to 4102444800"},
        {{"--clock-start", "-1"}, "--clock-start"},
        {{"--seed", "-1"}, "from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "from 0 to 4294967295"},
        {{"--frame", "8192x8192"}, "each side 16 to 4096"},
        {{"--frame", "4096x4096"}, "at most 8294400 pixels"},
        {{"--headless"}, "--headless needs --script FILE"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    // The limits themselves are allowed: 2160 x 3840 is exactly 8,294,400 pixels.
    EXPECT_TRUE(parseOptions(
        {"--time-scale", "100000", "--clock-start", "4102444800", "--seed", "4294967295", "--frame", "2160x3840"},
        error))
        << error;
}

namespace {

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = freshTestFolder("engine_driver");
        // Keeps log lines out of the test output, and so out of the standard error that some tests
        // capture. The setting outlasts the test, so TearDown turns it on again.
        log::setEchoToStderr(false);
    }
    void TearDown() override {
        log::setEchoToStderr(true);
        std::filesystem::remove_all(dir_);
    }
    // Writes the script, runs a new DemoApp on it and returns the exit status. The extra options
    // follow the fixed ones, and the data folder is the same for every run of one test.
    int run(const std::string& script, std::vector<std::string> extra = {}) {
        std::string path = (dir_ / "test.script").string();
        std::ofstream(path) << script;
        std::vector<std::string> args{"--headless", "--script", path, "--data-dir", (dir_ / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        DemoApp app;
        return Application::main(app, args);
    }
    // Gives a path inside the test's folder, so that pictures and dumps written by a script are
    // removed with it.
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

}  // namespace

TEST_F(HeadlessRun, TapsShotsAndDumpsTheDemo) {
    log::Capture capture;
    // The tap goes to 320 300, the place of DemoScene::kSquareCentre; if the square moves, the
    // script has to follow.
    int status =
        run("wait 0.5\ntap 320 300\nkey back\nshot " + file("demo.png") + "\ndump " + file("demo.json") + "\n");
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(capture.contains("Demo: square tapped 1 times"));
    EXPECT_TRUE(capture.contains("Demo: back key"));

    SDL_Surface* shot = IMG_Load(file("demo.png").c_str());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 640);  // the headless default frame
    EXPECT_EQ(shot->h, 1386);
    SDL_FreeSurface(shot);

    std::ifstream in(file("demo.json"));
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(text.str().c_str()).HasParseError());
    EXPECT_STREQ(doc["type"].GetString(), "DemoScene");
    bool foundSquare = false;
    for (const auto& child : doc["children"].GetArray()) {
        // Several sprites of the demo have no name, and reading a member that is missing fails an
        // assertion in rapidjson, so its presence is checked first.
        if (!child.HasMember("name") || std::string(child["name"].GetString()) != "square") continue;
        foundSquare = true;
        EXPECT_EQ(child["position"][0].GetDouble(), 320);
        EXPECT_EQ(child["position"][1].GetDouble(), 300);
        EXPECT_EQ(child["anchor"][0].GetDouble(), 0.5);
        // The size is that of the picture before scaling: 64 at a scale of 2.5 covers 160 design
        // units.
        EXPECT_EQ(child["size"][0].GetDouble(), 64);
        EXPECT_EQ(child["scale"][0].GetDouble(), 2.5);
        EXPECT_EQ(child["z"].GetInt(), 5);
        EXPECT_TRUE(child["visible"].GetBool());
        EXPECT_EQ(child["opacity"].GetInt(), 255);
        EXPECT_TRUE(child["children"].IsArray());
    }
    // The checks in the loop run only for the square, so without this line a dump that lacks it
    // would pass.
    EXPECT_TRUE(foundSquare);
}

TEST_F(HeadlessRun, TapPictureTapsTheNodeShowingItThroughAnIncludedFile) {
    std::filesystem::create_directories(dir_ / "steps");
    // The name comes from the script that was run, through set, and has to be the one DemoScene
    // gives to setTexture.
    std::ofstream(dir_ / "steps" / "tap.script") << "expect-picture ${PICTURE}\ntap-picture ${PICTURE}\nwait 0.1\n";
    log::Capture capture;
    // The same file is included twice in a row, which is no cycle: it runs both times, and the
    // second tap is what makes the count 2.
    ASSERT_EQ(run("wait 0.5\nset PICTURE demo/square.png\ninclude steps/tap.script\ninclude steps/tap.script\n"), 0);
    EXPECT_TRUE(capture.contains("Demo: square tapped 2 times"));
}

TEST_F(HeadlessRun, TheVirtualClockAdvancesByFramesAndSkips) {
    // The wait after quit must not run: the expected time is 1000000 + 2 + 3600 = 1003602, and
    // another 100 seconds would be far outside the tolerance.
    ASSERT_EQ(run("wait 2\nskip 3600\nquit\nwait 100\n", {"--clock-start", "1000000"}), 0);
    // 2 s of frames (plus the frame of quitting at most) and the skip.
    EXPECT_NEAR(Clock::instance().nowSeconds(), 1000000 + 3600 + 2, 0.05);
}

TEST_F(HeadlessRun, FailuresStopWithStatusTwo) {
    struct Case {
        std::string script;
        std::string fragment;
    };
    // The unknown command is found while parsing, the others only when their line runs. Both kinds
    // end with status 2 and name the line of the script.
    for (const Case& c : {Case{"wait 0.1\nfly away\n", "script:2: unknown command"},
                          Case{"wait 0.1\n\ntap-text Nowhere\nwait 1\n", "script:3: no visible text \"Nowhere\""},
                          Case{"wait 0.1\ntap-picture nowhere.png\n", "script:2: no visible picture \"nowhere.png\""},
                          Case{"type hello\n", "script:1: type: no text input"},
                          Case{"dump /nonexistent-dir/x.json\n", "script:1: cannot write the dump"}}) {
        // Started anew for each run, so that a message from an earlier case cannot match. The
        // messages have to reach standard error although the echo of the log is off.
        testing::internal::CaptureStderr();
        int status = run(c.script);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << c.script;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
    }
}

TEST_F(HeadlessRun, ExpectationsThatHoldLetTheRunGoOn) {
    std::filesystem::create_directories(dir_ / "data");
    // Written before the run starts, so the value expected by the script is one that was already
    // saved. It is stored as an int and compared as the text 3.
    std::ofstream(dir_ / "data" / "settings.xml") << "<map>\n    <int name=\"taps\" value=\"3\" />\n</map>\n";
    // expect-scene is met by the name of a node on the screen: square and mover are children of
    // the demo scene.
    EXPECT_EQ(run("wait 0.1\nexpect-scene square\nexpect-scene mover\nexpect-no-text Start\nexpect-saved taps 3\n"), 0);
    // The program's reader replaces the stored text.
    ScriptDriver::setSavedValueReader([](const std::string& key) -> std::optional<std::string> {
        if (key == "secret") return std::string("plain");
        // No value stands for a key that is not saved, which is different from one saved as an
        // empty text.
        return std::nullopt;
    });
    // The settings file holds no such key, so the run passes only if the reader was asked.
    EXPECT_EQ(run("expect-saved secret plain\n"), 0);
    // The reader is set for the whole program and would answer expect-saved in later tests too, so
    // it is taken out again.
    ScriptDriver::setSavedValueReader({});
}

TEST_F(HeadlessRun, AFailedExpectationStopsWithStatusThreeSayingWhatItFound) {
    struct Case {
        std::string script;
        std::string fragment;
    };
    // The messages say what was there instead. The demo draws no text, its named nodes are mover
    // and square, and one sprite shows a picture with a name.
    for (const Case& c : {Case{"wait 0.1\nexpect-text Start\nwait 5\n",
                               "script:2: expected a visible text \"Start\"; the screen shows nothing"},
                          Case{"wait 0.1\n\nexpect-scene Hub\n",
                               "script:3: expected the scene \"Hub\"; the screen holds \"mover\", \"square\""},
                          Case{"expect-saved nowhere 1\n", "script:1: expected nowhere = \"1\"; it is not saved"},
                          Case{"wait 0.1\nexpect-picture other.png\n",
                               "script:2: expected a visible picture \"other.png\"; the screen shows the pictures "
                               "\"demo/square.png\""},
                          Case{"wait 0.1\nexpect-no-picture demo/square.png\n",
                               "script:2: expected no visible picture \"demo/square.png\""}}) {
        testing::internal::CaptureStderr();
        int status = run(c.script);
        std::string err = testing::internal::GetCapturedStderr();
        // A status of its own tells an expectation that did not hold from a script that could not
        // be carried out, which ends with 2.
        EXPECT_EQ(status, ScriptDriver::kExpectationFailed) << c.script;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
    }
}

TEST_F(HeadlessRun, AnUnreadableScriptOrABadOptionIsRefused) {
    DemoApp app;
    testing::internal::CaptureStderr();
    // The file was never written, and SetUp starts from a fresh folder, so the script cannot be
    // there.
    EXPECT_EQ(Application::main(app, {"--headless", "--script", file("missing.script")}), 2);
    EXPECT_EQ(Application::main(app, {"--frame", "wide"}), 2);
    // One capture spans both calls, so the text holds both messages.
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot read the script"), std::string::npos);
    EXPECT_NE(err.find("bad value 'wide' for --frame"), std::string::npos);
}
