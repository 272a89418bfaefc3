// What a power cut, a killed save or a failing disk can leave, planted by hand
// (no filesystem here can be cut mid-write): an empty or torn file, a missing
// one, temporary files, a read error; and the backup a start restores from.
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/services/atomic_file.h"
#include "engine/services/file_utils.h"
#include "engine/services/folder_lock.h"
#include "engine/services/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include "settings_files.h"

namespace {

namespace fs = std::filesystem;
using eng::SettingsStore;

const std::string kSaved =
    "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n"
    "    <int name=\"QuestionNumber_M_3\" value=\"41\" />\n"
    "    <string name=\"gender\">F</string>\n"
    "</map>\n";

class SettingsRecoveryTest : public ClockedSettingsFileTest {
protected:
    SettingsRecoveryTest() : ClockedSettingsFileTest("heartline_recovery") {}
    void SetUp() override {
        ClockedSettingsFileTest::SetUp();
        backup = file.string() + ".bak";
    }
    size_t setAsideCount() const {
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
        return n;
    }
    fs::path backup;
};

TEST_F(SettingsRecoveryTest, EachSyncKeepsTheSyncedFileAsTheBackup) {
    store.open(file.string());
    store.setInt("QuestionNumber_M_3", 41);
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(store.syncToDisk());
    EXPECT_EQ(readFile(backup), readFile(file));
    // A later save reaches the backup with the next sync, not before.
    store.setInt("QuestionNumber_M_3", 42);
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(store.syncToDisk());
    EXPECT_NE(readFile(backup).find("\"42\""), std::string::npos);
}

// A power cut on ext4 noauto_da_alloc leaves the renamed name on an empty file; one in the middle of a
// write-back on another filesystem can leave it torn.
TEST_F(SettingsRecoveryTest, ADamagedOrMissingFileIsRestoredFromTheBackup) {
    struct Case {
        const char* what;
        const char* bytes;  // nullptr: no file
        bool setAside;
    };
    const Case cases[] = {
        {"zero-length", "", true},
        {"torn", "<?xml version='1.0' ?>\n<map>\n    <int name=\"QuestionNumber_M_3\" val", true},
        {"not XML", "\x01\x02 garbage", true},
        {"missing", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeRaw(backup, kSaved);
        if (c.bytes) writeRaw(file, c.bytes);
        eng::log::Capture capture;
        store.open(file.string());
        EXPECT_EQ(store.getInt("QuestionNumber_M_3"), 41);
        EXPECT_EQ(store.getString("gender"), "F");
        EXPECT_TRUE(capture.contains("restoring the last synced save"));
        EXPECT_EQ(setAsideCount(), c.setAside ? 1u : 0u);
        // Restored at once under the file's name: a second cut now still finds the save.
        EXPECT_EQ(readFile(file), kSaved);
        store.open(file.string(), SettingsStore::Access::ReadOnly);
        EXPECT_TRUE(store.damage().empty());
    }
}

TEST_F(SettingsRecoveryTest, AReadOnlyOpenShowsTheBackupAndTouchesNothing) {
    writeRaw(file, "");
    writeRaw(backup, kSaved);
    store.open(file.string(), SettingsStore::Access::ReadOnly);
    EXPECT_EQ(store.getInt("QuestionNumber_M_3"), 41);
    ASSERT_EQ(store.damage().size(), 1u);
    EXPECT_NE(store.damage()[0].find("backup"), std::string::npos);
    EXPECT_EQ(readFile(file), "");
    EXPECT_EQ(setAsideCount(), 0u);
}

TEST_F(SettingsRecoveryTest, ABackupThatDoesNotReadWholeIsNotUsed) {
    writeRaw(file, "");
    writeRaw(backup, "<map><int name=\"QuestionNumber_M_3\" value=\"x\" /></map>");
    store.open(file.string());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(setAsideCount(), 1u);
}

TEST_F(SettingsRecoveryTest, TemporaryFilesOfAKilledSaveAreRemovedAtTheNextOpen) {
    writeRaw(file, kSaved);
    writeRaw(dir / "settings.xml.tmp-a1B2c3", "<map><int name=\"half");
    writeRaw(dir / "settings.xml.bak.tmp-ZZ9zz9", "<map>");
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside");
    writeRaw(outside, "keep");
    fs::create_symlink(outside, dir / "settings.xml.tmp-Link00");
    // Not the store's: a folder, another name's temporary file (another program may be writing it), a near miss.
    fs::create_directory(dir / "settings.xml.tmp-folder");
    writeRaw(dir / "promo_devices.txt.tmp-q1w2e3", "4");
    writeRaw(dir / "settings.xml.tmp-1", "the player's");
    store.open(file.string());
    EXPECT_EQ(store.getInt("QuestionNumber_M_3"), 41);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{eng::FolderLock::fileName(), "promo_devices.txt.tmp-q1w2e3",
                                               "settings.xml", "settings.xml.tmp-1", "settings.xml.tmp-folder"}));
    EXPECT_EQ(readFile(outside), "keep");
    fs::remove(outside);
}

// The first lock test plants nothing: another process (here another descriptor) holds the lock.
TEST_F(SettingsRecoveryTest, AWriterWithoutTheLockReadsOnly) {
    struct Case {
        const char* what;
        bool otherHolds;
        bool plantFolder;
    };
    const Case cases[] = {
        {"another game holds the lock", true, false},
        {"a folder planted as the lock file", false, true},
        {"a link planted as the lock file", false, false},
    };
    const std::string damaged = "<map><int name=\"a\" value=\"1\"/><int name=\"b\" value=\"x\"/></map>";
    store.setLockWait(std::chrono::milliseconds(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeRaw(file, damaged);
        writeRaw(dir / "settings.xml.tmp-abcdef", "a save in flight");
        const fs::path lockFile = dir / eng::FolderLock::fileName();
        eng::FolderLock other;
        if (c.otherHolds)
            ASSERT_TRUE(other.acquire(dir.string(), "the game", std::chrono::milliseconds(0)));
        else if (c.plantFolder)
            fs::create_directory(lockFile);
        else
            fs::create_symlink(dir / "elsewhere", lockFile);
        eng::log::Capture capture;
        store.open(file.string());
        EXPECT_EQ(store.getInt("a"), 1);
        EXPECT_TRUE(store.writeBlocked());
        if (!c.otherHolds) {
            EXPECT_NE(store.lockError().find(lockFile.string()), std::string::npos) << store.lockError();
            EXPECT_TRUE(capture.contains(eng::FolderLock::fileName()));
        }
        store.setInt("c", 3);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(readFile(file), damaged);
        EXPECT_EQ(setAsideCount(), 0u);
        EXPECT_TRUE(fs::exists(dir / "settings.xml.tmp-abcdef")) << "only the lock's holder may clean up";
        EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    }
}

// Reading /proc/self/mem at offset 0 fails with EIO, as a failing disk does; the read once threw out of the store.
TEST_F(SettingsRecoveryTest, AReadErrorIsACannotReadNotACrash) {
    std::string error;
    EXPECT_FALSE(eng::readWholeFile("/proc/self/mem", &error));
    EXPECT_EQ(error, std::strerror(EIO));
    fs::create_symlink("/proc/self/mem", file);
    writeRaw(backup, kSaved);
    eng::log::Capture capture;
    store.open(file.string());
    EXPECT_TRUE(store.writeBlocked());
    EXPECT_TRUE(capture.contains("cannot read"));
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(fs::is_symlink(file)) << "what cannot be read is never replaced";
}

}  // namespace
