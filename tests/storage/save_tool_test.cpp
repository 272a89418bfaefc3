// `heartline save`, run in-process as other tools call it: its exact output,
// that it reads what the game wrote, and its usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/folder_lock.h"
#include "storage/data_manager.h"
#include "temp_data_dir.h"
#include "tools/save_tool.h"

namespace {

// Runs the save tool inside the test process on a temporary data directory and compares its exit
// status, its two output streams and the resulting store. Values pass both ways: DataManager
// writes what the tool reads, and the tool writes what DataManager loads after a reopen(). The
// statuses expected are 0 for success, 1 when the lock is refused, 2 for a usage error and 3 when
// a damaged file was read. Tests that shorten the store's lock wait put it back, since the store
// outlives them.
struct Result {
    int status;
    std::string out;
    std::string err;
};

class SaveToolTest : public TempDataDir {
protected:
    // The log level is shared by the whole process, so it goes back to Debug before another test
    // runs.
    void TearDown() override {
        eng::log::setMinimumLevel(eng::log::Level::Debug);
        TempDataDir::TearDown();
    }
    // Puts the data directory option in front of the arguments and calls the tool with both
    // streams captured. There is no program name: run({"get", "myname"}) passes four words, the
    // first being "--data-dir".
    Result run(const std::vector<std::string>& args) {
        std::vector<std::string> words = {"--data-dir", dir};
        words.insert(words.end(), args.begin(), args.end());
        // These pointers lead into the strings of words, so words must be complete by now. Adding
        // to it later could move the strings and leave the pointers dangling.
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int status = runSaveTool(static_cast<int>(argv.size()), argv.data());
        // Both captures must be ended on each run, because GoogleTest allows one active capture
        // per stream.
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        return {status, out, err};
    }
};

TEST_F(SaveToolTest, GetPrintsWhatTheGameWouldLoad) {
    auto* data = DataManager::getInstance();
    // The trailing space is deliberate: get must print the value untrimmed, followed by one
    // newline.
    data->saveData("myname", std::string("Ann "), true);
    data->saveData("motion_M_2", 70, true);
    data->saveData("isFirstTime", false, true);
    data->saveData("KEY_AUDIO_BGM_VOLUME", 0.5f, false);

    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Without --type the value is read as text. An absent key prints the --default if one is
    // given, so motion_M_3 gives 50 while the stored motion_M_2 gives 70. An absent bool without a
    // default prints false.
    const std::vector<Case> cases = {
        {{"get", "myname"}, "Ann \n"},
        {{"get", "motion_M_2", "--type", "int"}, "70\n"},
        {{"get", "motion_M_3", "--type", "int", "--default", "50"}, "50\n"},
        {{"get", "isFirstTime", "--type", "bool", "--default", "true"}, "false\n"},
        {{"get", "absent", "--type", "bool"}, "false\n"},
        {{"get", "KEY_AUDIO_BGM_VOLUME", "--type", "float", "--plain"}, "0.5\n"},
        {{"get", "absent", "--type", "double", "--default", "0.25"}, "0.25\n"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        // The second argument is the key in every case of this table, so it can label a failure.
        EXPECT_EQ(r.out, c.out) << c.args[1];
    }
}

TEST_F(SaveToolTest, SetStoresThroughDataManager) {
    // "0" is accepted as a bool and means false. Loading it later with the default true proves
    // that it was stored.
    EXPECT_EQ(run({"set", "isFirstTime", "0", "--type", "bool"}).status, 0);
    EXPECT_EQ(run({"set", "QuestionNumber_F_1", "12", "--type", "int"}).status, 0);
    EXPECT_EQ(run({"set", "device_id", "77", "--type", "int", "--plain"}).status, 0);
    // With neither --type nor --plain, the value is stored as encrypted text, which is how the
    // load at the end reads it.
    EXPECT_EQ(run({"set", "gender", "F"}).status, 0);
    reopen();
    auto* data = DataManager::getInstance();
    EXPECT_FALSE(data->loadData("isFirstTime", true, true));
    EXPECT_EQ(data->loadData("QuestionNumber_F_1", 0, true), 12);
    EXPECT_EQ(store().getInt("device_id"), 77);
    EXPECT_EQ(data->loadData("gender", "M", true), "F");
}

TEST_F(SaveToolTest, DumpDecryptsWhatDecryptsAndMarksTheRest) {
    auto* data = DataManager::getInstance();
    data->saveData("gender", std::string("F"), true);
    // The line break inside this value must come out as a backslash and an n, so that each entry
    // keeps to one line of the dump.
    data->saveData("NotiText_F_0", std::string("line one\nline two"), true);
    data->saveData("DIALOG_FB_LAST_TIME", 1700000000, false);
    data->saveData("HOUSE_ADS_LINK", std::string("example.com/app"), false);
    // This goes around DataManager to plant text that does not decrypt, and the flush puts it in
    // the file before the tool runs.
    store().setString("QuestionNumber_F_0", "garbage");
    store().flush();

    Result r = run({"dump"});
    EXPECT_EQ(r.status, 0);
    // Entries come in byte order of their keys, so the lowercase "gender" follows all the
    // uppercase ones. Two of the strings are not encrypted, yet they are marked differently: the
    // link is plain, while "garbage" is undecryptable.
    EXPECT_EQ(r.out,
              "DIALOG_FB_LAST_TIME\t(plain) 1700000000\n"
              "HOUSE_ADS_LINK\t(plain) example.com/app\n"
              "NotiText_F_0\tline one\\nline two\n"
              "QuestionNumber_F_0\t(undecryptable) garbage\n"
              "gender\tF\n");
}

TEST_F(SaveToolTest, UsageErrorsExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        // A part of the expected error text, searched for in stderr, so the rest of the message
        // may change freely.
        const char* says;
    };
    // Number ranges depend on the type. 1e999 is beyond a double, whereas 1e39 would fit a double
    // but exceeds the largest float, about 3.4e38. NaN and infinity are refused as well, although
    // C++ number parsing can accept them.
    const std::vector<Case> cases = {
        {{}, "no command"},
        {{"peek"}, "unknown command"},
        {{"get"}, "missing KEY"},
        {{"set", "gender"}, "missing VALUE"},
        {{"get", "k", "--type", "long"}, "unknown --type"},
        {{"get", "k", "--type"}, "--type needs a value"},
        {{"set", "k", "x", "--type", "int"}, "not a valid value"},
        {{"set", "k", "yes", "--type", "bool"}, "not a valid value"},
        {{"get", "k", "--type", "float", "--default", "1.5.2"}, "not a valid value"},
        {{"get", "k", "--verbose"}, "unknown option"},
        {{"dump", "extra"}, "unexpected"},
        {{"set", "k", "1e999", "--type", "double"}, "not a valid value"},
        {{"set", "k", "nan", "--type", "double"}, "not a valid value"},
        {{"set", "k", "-inf", "--type", "float"}, "not a valid value"},
        {{"set", "k", "1e39", "--type", "float"}, "not a valid value"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Errors belong on stderr alone, so a caller reading stdout never takes a message for a
        // value.
        EXPECT_EQ(r.out, "");
    }
    // Several cases are set commands with a bad value or none, so this shows that arguments are
    // checked before anything is stored.
    EXPECT_TRUE(store().entries().empty()) << "a usage error writes nothing";
}

TEST_F(SaveToolTest, ReadsOfADamagedFileChangeNothingAndSayWhatIsWrong) {
    // One entry is sound and the other has a value that is not an int, so the file is readable
    // only in part.
    const std::string damaged = "<map><int name=\"device_id\" value=\"77\"/><int name=\"bad\" value=\"abc\"/></map>";
    { std::ofstream(settingsPath()) << damaged; }
    Result dump = run({"dump"});
    // Status 3 still comes with output: the sound entry is printed on stdout, while stderr names
    // the bad one.
    EXPECT_EQ(dump.status, 3);
    EXPECT_EQ(dump.out, "device_id\t(plain) 77\n");
    EXPECT_NE(dump.err.find("damaged"), std::string::npos) << dump.err;
    EXPECT_NE(dump.err.find("\"bad\""), std::string::npos) << dump.err;
    Result get = run({"get", "device_id", "--type", "int", "--plain"});
    EXPECT_EQ(get.status, 3);
    EXPECT_EQ(get.out, "77\n");
    // Checked after both reads, so neither dump nor get may rewrite the file, not even to repair
    // it.
    EXPECT_EQ(fileText(), damaged);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    // set is a writer: it sets the damaged file aside and keeps what read.
    EXPECT_EQ(run({"set", "gender", "F"}).status, 0);
    // The file written by set must hold the entry that survived and no longer count as damaged.
    reopen();
    EXPECT_EQ(store().getInt("device_id"), 77);
    EXPECT_TRUE(store().damage().empty());
}

TEST_F(SaveToolTest, SetWhileTheGameRunsSaysSoAndChangesNothing) {
    eng::FolderLock game;
    store().open(settingsPath(), eng::SettingsStore::Access::ReadOnly);  // the fixture's own writer steps aside
    // The store has to give up its own lock first, or this attempt, which does not wait, would
    // fail.
    ASSERT_TRUE(game.acquire(dir, "the game", std::chrono::milliseconds(0)));
    // With no wait the tool is refused at once. The usual two seconds are restored right after the
    // run.
    store().setLockWait(std::chrono::milliseconds(0));
    Result r = run({"set", "gender", "F"});
    store().setLockWait(std::chrono::milliseconds(2000));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the game is running"), std::string::npos) << r.err;
    // No settings file existed before, so a refused set must not create even an empty one.
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

// A writer refused the lock reads only: a damaged save stays where it is, byte for byte, and nothing is set aside.
TEST_F(SaveToolTest, SetWithoutTheLockLeavesADamagedSaveAsItIs) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        // Sets up one obstacle to locking. The lambdas below capture nothing, so they convert to
        // this plain function pointer, and what they need arrives as arguments.
        void (*plant)(const fs::path& lockFile, eng::FolderLock& game, const std::string& dir);
        std::string message;
    };
    const Case cases[] = {
        {"the game holds the lock",
         [](const fs::path&, eng::FolderLock& game, const std::string& folder) {
             // ASSERT_TRUE returns from the lambda only. If it failed, the loop would still run
             // the tool and report further errors.
             ASSERT_TRUE(game.acquire(folder, "the game", std::chrono::milliseconds(0)));
         },
         "the game is running"},
        {"a folder where the lock file goes",
         [](const fs::path& lockFile, eng::FolderLock&, const std::string&) { fs::create_directory(lockFile); },
         eng::FolderLock::fileName() + " cannot be opened"},
        {"a link where the lock file goes",
         [](const fs::path& lockFile, eng::FolderLock&, const std::string&) {
             fs::create_symlink("/tmp/elsewhere.lock", lockFile);
         },
         eng::FolderLock::fileName() + " cannot be opened"},
    };
    const std::string damaged = "<map><int name=\"device_id\" value=\"77\"/><int name=\"bad\" value=\"abc\"/></map>";
    store().open(settingsPath(), eng::SettingsStore::Access::ReadOnly);  // the fixture's own writer steps aside
    store().setLockWait(std::chrono::milliseconds(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path lockFile = fs::path(dir) / eng::FolderLock::fileName();
        // Clears whatever lies at the lock path, since neither a directory nor a link can be
        // created over an existing file.
        fs::remove_all(lockFile);
        { std::ofstream(settingsPath()) << damaged; }
        // Declared inside the loop so that a lock taken in one case is released before the next
        // begins.
        eng::FolderLock game;
        c.plant(lockFile, game, dir);
        Result r = run({"set", "gender", "F"});
        EXPECT_EQ(r.status, 1);
        // The reason differs by case, but the promise that nothing was changed must appear in all
        // three.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << r.err;
        EXPECT_EQ(fileText(), damaged);
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
        // Removes the planted obstacle. For the link, this deletes the link itself and not its
        // target.
        fs::remove_all(lockFile);
    }
    store().setLockWait(std::chrono::milliseconds(2000));
}

}  // namespace
