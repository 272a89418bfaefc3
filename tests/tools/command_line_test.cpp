// Every command answers --help on standard output with status 0, and a mistake
// on standard error with status 2; the game's own --help and --version are
// the program's, run as the player would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/identity.h"
#include "engine/services/folder_lock.h"
#include "tests/support/test_folder.h"
#include "tests/tools/tool_test_support.h"
#include "tools/promo_server.h"
#include "tools/save_tool.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
};

// The executable itself; out is standard output alone, or standard error alone
// with errorsOnly (the other stream dropped).
ProgramRun runProgram(const std::string& args, bool errorsOnly = false) {
    ProgramRun run;
    const std::string command =
        HEARTLINE_BINARY_DIR "/heartline " + args + (errorsOnly ? " 2>&1 >/dev/null" : " 2>/dev/null");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CommandLine, HelpGoesToStandardOutputAndSucceeds) {
    struct Case {
        int (*tool)(int, char**);
        std::vector<std::string> args;
        const char* usage;
    };
    const Case cases[] = {
        {runSaveTool, {"--help"}, "usage: heartline save"},
        {runSaveTool, {"get", "-h"}, "usage: heartline save"},
        {promo::runPromoServerTool, {"--help"}, "usage: heartline promo-server"},
        {promo::runPromoServerTool, {"--port", "1", "--help"}, "usage: heartline promo-server"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.tool, c.args);
        EXPECT_EQ(run.status, 0) << c.args[0];
        EXPECT_EQ(run.out.rfind(c.usage, 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST(CommandLine, MistakesGoToStandardErrorWithStatusTwo) {
    struct Case {
        int (*tool)(int, char**);
        std::vector<std::string> args;
        const char* problem;
    };
    const Case cases[] = {
        {runSaveTool, {"frobnicate"}, "heartline save: "},
        {promo::runPromoServerTool, {"--bogus", "1"}, "heartline promo-server: unknown option '--bogus'"},
        {promo::runPromoServerTool, {"--port"}, "heartline promo-server: option --port needs a value"},
        {promo::runPromoServerTool, {"--port", "70000"}, "heartline promo-server: bad port '70000'"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.tool, c.args);
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.problem, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: "), std::string::npos) << run.err;
    }
}

TEST(CommandLine, TheProgramNamesEveryOptionAndCommandAndItsVersion) {
    const ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word :
         {"--headless", "--script", "--frame", "--data-dir", "--lang", "--clock-start", "--time-scale", "--seed",
          "--config", "--version", "save", "sim", "map", "play", "promo-server"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    const ProgramRun version = runProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("heartline ", 0), 0u) << version.out;
    const ProgramRun wrong = runProgram("--no-such-option");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out.find("unknown option"), std::string::npos) << "errors stay on standard error";
}

// A lock file that cannot be opened (a folder planted in its place): no lock,
// no game, and the line names the file.
TEST(CommandLine, AGameThatCannotLockItsFolderDoesNotStart) {
    const std::filesystem::path dir = freshTestFolder("heartline_unlockable");
    const std::string script = (dir / "short.script").string();
    {
        std::ofstream out(script);
        out << "wait 1\nquit\n";
    }
    const std::string data = (dir / "data").string();
    std::filesystem::create_directories(std::filesystem::path(data) / "heartline.lock");
    const ProgramRun run = runProgram("--headless --script " + script + " --data-dir " + data, true);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(data + "/heartline.lock cannot be opened"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data) / "settings.xml")) << "nothing written";
    std::filesystem::remove_all(dir);
}

// A game holds the folder: a second one started headless on it does not run,
// and says so in one line of its own. The holder is this test, in the game's
// name: a game started only to hold the folder would run its script out.
TEST(CommandLine, ASecondHeadlessStartOnAFolderInUseStopsWithStatusTwo) {
    const std::filesystem::path dir = freshTestFolder("heartline_second_start");
    const std::string script = (dir / "short.script").string();
    {
        std::ofstream out(script);
        out << "wait 1\nquit\n";
    }
    const std::string data = (dir / "data").string();
    std::filesystem::create_directories(data);
    registerGameIdentity();  // the game's own lock file
    eng::FolderLock game;
    ASSERT_TRUE(game.acquire(data, "the game", std::chrono::milliseconds(0)));
    const ProgramRun second = runProgram("--headless --script " + script + " --data-dir " + data, true);
    EXPECT_EQ(second.status, 2) << second.out;
    EXPECT_NE(second.out.find("heartline: the data folder " + data +
                              "/ is in use by the game; not starting a second game on it\n"),
              std::string::npos)
        << second.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
