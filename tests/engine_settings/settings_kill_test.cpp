// A process killed at any instant while it saves leaves a complete file; a
// power cut after it, which can empty the file, leaves the synced backup.
#include "engine/base/log.h"
#include "engine/services/settings_store.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::SettingsStore;

constexpr int kEntries = 300;

// Generation g writes every entry with g in it, so a file mixing two saves shows.
std::string valueFor(int generation, int entry) {
    return "generation " + std::to_string(generation) + " entry " + std::to_string(entry) + " " +
           std::string(static_cast<size_t>(entry % 50), '&');
}

// Writes one byte to done after each save.
[[noreturn]] void saveForever(const std::string& path, int firstGeneration, int done) {
    SettingsStore& store = SettingsStore::instance();
    store.open(path);
    for (int generation = firstGeneration;; ++generation) {
        store.setInt("generation", generation);
        for (int entry = 0; entry < kEntries; ++entry)
            store.setString("entry" + std::to_string(entry), valueFor(generation, entry));
        store.flush();
        if (::write(done, "s", 1) != 1) ::_exit(1);
    }
}

// The generation the file holds, or -1 when it is not one complete save.
int checkComplete(const std::string& path) {
    SettingsStore& store = SettingsStore::instance();
    // Read-only: a lock held here would pass to the next child and keep it from saving.
    store.open(path, SettingsStore::Access::ReadOnly);
    const int generation = store.getInt("generation", -1);
    if (generation < 0 || store.entries().size() != kEntries + 1) return -1;
    for (int entry = 0; entry < kEntries; ++entry)
        if (store.getString("entry" + std::to_string(entry)) != valueFor(generation, entry)) return -1;
    return generation;
}

// Starts a child that saves generation after generation from firstGeneration,
// lets `saves` of them complete, then one more at a time while keepWaiting()
// holds, and kills it after `delay` at a random instant of the next ones: the
// random moment is the point, not a wait for a result. *status is the
// child's wait status.
void killSaver(const std::string& path, int firstGeneration, int saves, useconds_t delay,
               const std::function<bool()>& keepWaiting, int* status) {
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(done[0]);
        saveForever(path, firstGeneration, done[1]);
    }
    ::close(done[1]);
    char byte;
    for (; saves > 0; --saves) ASSERT_EQ(::read(done[0], &byte, 1), 1);
    while (keepWaiting && keepWaiting()) ASSERT_EQ(::read(done[0], &byte, 1), 1);
    ::usleep(delay);
    ::kill(child, SIGKILL);
    ::close(done[0]);
    ASSERT_EQ(::waitpid(child, status, 0), child);
}

// The generation a fresh process finds on opening the file for writing, as the game does at start. A process of
// its own: this one stays free of the store's writer thread, which a forked child would not have.
int generationAtNextStart(const std::string& path) {
    int answer[2];
    if (::pipe(answer) != 0) return -2;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        SettingsStore& store = SettingsStore::instance();
        store.open(path);
        const int generation = store.getInt("generation", -1);
        store.syncToDisk();
        ::_exit(::write(answer[1], &generation, sizeof generation) == sizeof generation ? 0 : 1);
    }
    ::close(answer[1]);
    int generation = -2;
    if (::read(answer[0], &generation, sizeof generation) != sizeof generation) generation = -2;
    ::close(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return generation;
}

TEST(SettingsStoreKill, EveryKillLeavesTheOldOrTheNewFile) {
    const fs::path dir = freshTestFolder("heartline_kill");
    const std::string path = (dir / "settings.xml").string();
    eng::log::setEchoToStderr(false);

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> savesFirst(0, 2);
    std::uniform_int_distribution<int> delayMicros(0, 2000);
    int lastGeneration = -1;
    int advanced = 0;
    for (int round = 0; round < 300; ++round) {
        const int saves = savesFirst(random);
        int status = 0;
        killSaver(path, lastGeneration + 1, saves, static_cast<useconds_t>(delayMicros(random)), {}, &status);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WIFSIGNALED(status));
        if (!fs::exists(path)) {
            ASSERT_EQ(lastGeneration, -1) << "the file vanished in round " << round;
            continue;
        }
        const int generation = checkComplete(path);
        ASSERT_GE(generation, 0) << "torn file in round " << round;
        ASSERT_GE(generation, lastGeneration) << "older contents came back in round " << round;
        if (generation != lastGeneration) ++advanced;
        lastGeneration = generation;
    }
    EXPECT_GT(advanced, 100) << "the children hardly ever finished a save; the test proved little";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos);
    eng::log::setEchoToStderr(true);
    fs::remove_all(dir);
}

// The state a power cut leaves on ext4 mounted noauto_da_alloc when the last rename had not reached the disk: the
// file's name on an empty file, the backup as last synced. No filesystem here can be cut, so the cut is planted.
TEST(SettingsStoreKill, AnEmptiedFileAfterAKillRestoresTheSyncedBackup) {
    const fs::path dir = freshTestFolder("heartline_cut");
    const std::string path = (dir / "settings.xml").string();
    const std::string backup = path + ".bak";
    eng::log::setEchoToStderr(false);

    std::mt19937 random(54321);
    // Enough saves for the child's writer thread to have synced one now and then.
    std::uniform_int_distribution<int> savesFirst(3, 12);
    std::uniform_int_distribution<int> delayMicros(0, 2000);
    int lastGeneration = -1;
    int advanced = 0;
    for (int round = 0; round < 100; ++round) {
        // The writer thread syncs at most once a second: on a busy machine the
        // child may not have synced a new save yet. The kill waits for one (a
        // few seconds at most), so that most rounds cut after a sync.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        auto noNewSync = [&] {
            return std::chrono::steady_clock::now() < limit &&
                   !(fs::exists(backup) && checkComplete(backup) > lastGeneration);
        };
        const int saves = savesFirst(random);
        int status = 0;
        killSaver(path, lastGeneration + 1, saves, static_cast<useconds_t>(delayMicros(random)), noNewSync, &status);
        if (HasFatalFailure()) return;
        if (!fs::exists(backup)) continue;  // killed before its first sync
        const int backedUp = checkComplete(backup);
        ASSERT_GE(backedUp, 0) << "torn backup in round " << round;
        ASSERT_GE(backedUp, lastGeneration) << "the backup went back in round " << round;
        fs::resize_file(path, 0);

        EXPECT_EQ(generationAtNextStart(path), backedUp) << "round " << round;
        ASSERT_EQ(checkComplete(path), backedUp) << "the restored save is not on disk in round " << round;
        for (const auto& entry : fs::directory_iterator(dir))
            ASSERT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        if (backedUp > lastGeneration) ++advanced;
        lastGeneration = backedUp;
    }
    EXPECT_GT(advanced, 30) << "the children hardly ever synced a save; the test proved little";
    eng::log::setEchoToStderr(true);
    fs::remove_all(dir);
}

}  // namespace
