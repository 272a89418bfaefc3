// The program's own controls: script commands registered with the driver, and
// window keys registered with the application.
#include "engine/app/application.h"
#include "engine/backend/backend.h"
#include "engine/base/log.h"
#include "demo_scene.h"
#include "engine/driver/script.h"
#include "engine/driver/script_driver.h"
#include "engine/input/text_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace eng;

namespace {

// What the registered handlers saw; handlers outlive the tests, so they write here.
std::vector<std::vector<std::string>> greetings;
int keyPresses = 0;

std::string greet(const std::vector<std::string>& args) {
    if (args.empty()) return "greet needs a name";
    greetings.push_back(args);
    return {};
}

// Registers its command while launching, as the game does.
class GreetingApp : public DemoApp {
public:
    bool applicationDidFinishLaunching() override {
        ScriptDriver::registerCommand("greet", greet);
        return DemoApp::applicationDidFinishLaunching();
    }
};

class ExtraCommandRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("engine_controls_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        log::setEchoToStderr(false);
        greetings.clear();
    }
    void TearDown() override {
        log::setEchoToStderr(true);
        std::filesystem::remove_all(dir_);
    }
    // Exit status and standard error of a headless run.
    std::pair<int, std::string> run(const std::string& script) {
        std::string path = (dir_ / "test.script").string();
        std::ofstream(path) << script;
        GreetingApp app;
        testing::internal::CaptureStderr();
        int status = Application::main(app, {"--headless", "--script", path, "--data-dir", (dir_ / "data").string()});
        return {status, testing::internal::GetCapturedStderr()};
    }
    std::filesystem::path dir_;
};

void pushKey(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = code;
    SDL_PushEvent(&e);
}

struct IgnoredText : TextInputTarget {
    void insertText(std::string_view) override {}
    void deleteBackward() override {}
};

}  // namespace

TEST(ExtraCommands, RegistrationRefusesNamesAScriptCannotUse) {
    auto ok = [](const std::vector<std::string>&) { return std::string(); };
    for (const char* bad : {"", "wait", "tap-text", "two words", "a#b"})
        EXPECT_FALSE(ScriptDriver::registerCommand(bad, ok)) << bad;
    EXPECT_FALSE(ScriptDriver::registerCommand("nohandler", nullptr));
    EXPECT_TRUE(ScriptDriver::registerCommand("noop", ok));
    EXPECT_TRUE(ScriptDriver::registerCommand("noop", ok));  // again: replaced
    auto names = ScriptDriver::registeredCommands();
    EXPECT_EQ(std::count(names.begin(), names.end(), "noop"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "wait"), 0);
}

TEST(ExtraCommands, TheParserSplitsTheirWordsAndKeepsBuiltInsFirst) {
    ParsedScript s = parseScript("greet  Ann   Lee  # a comment\nwait 1\ngreet\n", {"greet", "wait"});
    ASSERT_FALSE(s.error) << s.error->message;
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].kind, ScriptCommand::Kind::Extra);
    EXPECT_EQ(s.commands[0].text, "greet");
    EXPECT_EQ(s.commands[0].words, (std::vector<std::string>{"Ann", "Lee"}));
    EXPECT_EQ(s.commands[1].kind, ScriptCommand::Kind::Wait);
    EXPECT_TRUE(s.commands[2].words.empty());
    // Not passed to the parser: still an unknown line.
    ParsedScript unknown = parseScript("wait 1\ngreet Ann\n");
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->line, 2);
}

TEST_F(ExtraCommandRun, ACommandRegisteredAtLaunchRunsInOrderWithTheBuiltIns) {
    auto [status, err] = run("greet Ann\nwait 0.1\ngreet Bo Lee\nquit\ngreet never\n");
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(greetings, (std::vector<std::vector<std::string>>{{"Ann"}, {"Bo", "Lee"}}));
}

TEST_F(ExtraCommandRun, ItsErrorOrAnUnknownLineStopsWithStatusTwo) {
    struct Case {
        std::string script;
        std::string fragment;
    };
    for (const Case& c : {Case{"wait 0.1\ngreet\nwait 1\n", "script:2: greet: greet needs a name"},
                          Case{"greet Ann\n\ngreetings all\n", "script:3: unknown command 'greetings'"}}) {
        greetings.clear();
        auto [status, err] = run(c.script);
        EXPECT_EQ(status, 2) << c.script;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
    }
    EXPECT_TRUE(greetings.empty());  // a bad line stops the script before it starts
}

TEST(WindowKeys, ARegisteredKeyActsOncePerPressWhenNoTextHasTheFocus) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    log::setEchoToStderr(false);
    auto backend = createWindowBackend({120, 200}, "keys");
    log::setEchoToStderr(true);
    ASSERT_TRUE(backend);
    EXPECT_FALSE(Application::registerKeyHandler(SDLK_UNKNOWN, [] { ++keyPresses; }));
    EXPECT_FALSE(Application::registerKeyHandler('k', nullptr));
    ASSERT_TRUE(Application::registerKeyHandler('K', [] { ++keyPresses; }));  // the letter's key, shifted or not
    keyPresses = 0;
    // What the application's loop hands the backend.
    BackendEvents events;
    events.programKey = [](int keyCode) { Application::handleKey(keyCode); };

    pushKey(SDLK_k, true);
    pushKey(SDLK_k, true, true);  // held down: a repeat is not a new press
    pushKey(SDLK_k, false);
    pushKey(SDLK_j, true);
    backend->pollEvents(events);
    EXPECT_EQ(keyPresses, 1);

    IgnoredText edit;
    TextInput::instance().focus(&edit);  // typing a K into a text box is not the control
    pushKey(SDLK_k, true);
    backend->pollEvents(events);
    TextInput::instance().focus(nullptr);
    EXPECT_EQ(keyPresses, 1);

    backend.reset();
    SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);  // the window sets it for the whole process
}
