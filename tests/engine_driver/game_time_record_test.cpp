// A sped-up run continues from the game time where the last one with that
// data folder stopped: the record beside the settings file, and two whole
// headless runs one after the other.
#include "demo_scene.h"
#include "engine/app/application.h"
#include "engine/app/game_time_record.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

using namespace eng;

namespace {

class GameTimeRecord : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the name, so TearDown has to empty the folder for the next one.
        dir_ = std::filesystem::temp_directory_path() / ("engine_game_time_" + std::to_string(::getpid()));
        // Created here because some tests write or read the record directly, without a run that
        // could set up the data folder first.
        std::filesystem::create_directories(dir_ / "data");
        log::setEchoToStderr(false);
    }
    void TearDown() override {
        log::setEchoToStderr(true);
        std::filesystem::remove_all(dir_);
    }
    std::string record() const { return (dir_ / "data" / game_time_record::kFileName).string(); }
    // The stream is a temporary, so the text is flushed and the file closed when the statement
    // ends, before anything reads it.
    void write(const std::string& text) const { std::ofstream(record()) << text; }

    // Runs the demo headless on the given script and returns its exit status. Calls within one
    // test share the data folder, which is how a second run finds the record of the first.
    int run(const std::string& script, std::vector<std::string> options) {
        std::string path = (dir_ / "test.script").string();
        std::ofstream(path) << script;
        DemoApp app;
        std::vector<std::string> args = {"--headless", "--script", path, "--data-dir", (dir_ / "data").string()};
        args.insert(args.end(), options.begin(), options.end());
        return Application::main(app, args);
    }
    std::filesystem::path dir_;
};

Options spedUp(double scale) {
    Options o;
    o.timeScale = scale;
    return o;
}

TEST_F(GameTimeRecord, WhereARunStarts) {
    constexpr int64_t kReal = 1800000000;
    struct Case {
        const char* name;
        const char* file;  // nullptr: no record
        Options options;
        int64_t expected;
    };
    Options clockStart = spedUp(60);
    clockStart.clockStart = 1700000000;
    // A record counts only when the run is sped up, no clock start is given, and the value is
    // later than the real clock and in range: 1800050000 wins over 1800000000, 1790000000 does
    // not, and 4102444801 is one past the last time accepted.
    const Case cases[] = {
        {"sped up, recorded later", "1800050000\n", spedUp(60), 1800050000},
        {"sped up, nothing recorded", nullptr, spedUp(60), kReal},
        {"sped up, the record behind the real clock", "1790000000", spedUp(60), kReal},
        {"sped up, a broken record", "tomorrow", spedUp(60), kReal},
        {"sped up, an empty record", "", spedUp(60), kReal},
        {"sped up, a record near the end of int64", "9223372036854775000", spedUp(60), kReal},
        {"sped up, a record past --clock-start's range", "4102444801", spedUp(60), kReal},
        {"ordinary speed ignores the record", "1800050000", spedUp(1), kReal},
        {"--clock-start wins", "1800050000", clockStart, 1700000000},
    };
    for (const Case& c : cases) {
        // Removes the record of the case before, so that a case with a null file really has none.
        std::filesystem::remove(record());
        if (c.file) write(c.file);
        EXPECT_EQ(game_time_record::startTime(record(), c.options, kReal), c.expected) << c.name;
    }
}

TEST_F(GameTimeRecord, ARecordThatCannotBeReadIsNoRecord) {
    // Reading /proc/self/mem at offset 0 fails with EIO, as a failing disk does.
    std::filesystem::create_symlink("/proc/self/mem", record());
    EXPECT_EQ(game_time_record::startTime(record(), spedUp(60), 1800000000), 1800000000);
}

TEST_F(GameTimeRecord, AStartRemovesWhatAKilledRecordingLeft) {
    const std::filesystem::path leftover = record() + ".tmp-k1LLed";
    std::ofstream(leftover) << "18000";
    // No --time-scale is given, so the removal must not depend on the run being sped up.
    ASSERT_EQ(run("wait 0.1\n", {}), 0);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

TEST_F(GameTimeRecord, OnlyASpedUpRunIsRecorded) {
    game_time_record::remember(record(), spedUp(1), 1800000000);
    EXPECT_FALSE(std::filesystem::exists(record()));
    game_time_record::remember(record(), spedUp(60), 1800000000);
    EXPECT_EQ(game_time_record::load(record()), 1800000000);
}

TEST_F(GameTimeRecord, ASecondSpedUpRunContinuesWhereTheFirstStopped) {
    // Taken before the run, so it is no later than the time the run starts from and serves as a
    // lower bound.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    ASSERT_EQ(run("wait 60\n", {"--time-scale", "60"}), 0);
    std::optional<int64_t> firstStop = game_time_record::load(record());
    ASSERT_TRUE(firstStop);
    EXPECT_GE(*firstStop, before + 3600) << "a minute at 60 times is an hour of game time";

    ASSERT_EQ(run("wait 1\n", {"--time-scale", "60"}), 0);
    std::optional<int64_t> secondStop = game_time_record::load(record());
    ASSERT_TRUE(secondStop);
    // One second at 60 times is 60 seconds of game time. A start from the real clock would land
    // almost an hour too early and fail this check; the 10 seconds of room above allow for a few
    // extra frames, a sixth of a second before scaling.
    EXPECT_GE(*secondStop, *firstStop + 60) << "the second run started where the first stopped";
    EXPECT_LE(*secondStop, *firstStop + 70);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "game_time.txt.tmp"));
}

}  // namespace
