// What the settings tests read and plant as raw files, and the folder each
// test's store lives in.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/services/settings_store.h"
#include "tests/support/test_folder.h"

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeRaw(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder with "settings.xml" to come in it, the log kept quiet.
class SettingsFileTest : public ::testing::Test {
protected:
    explicit SettingsFileTest(const char* folderPrefix) : prefix_(folderPrefix) {}
    void SetUp() override {
        dir = freshTestFolder(prefix_);
        file = dir / "settings.xml";
        eng::log::setEchoToStderr(false);
    }
    void TearDown() override {
        eng::log::setEchoToStderr(true);
        // The store's writer thread may be copying the save to its backup in this folder.
        store.syncToDisk();
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir, file;
    eng::SettingsStore& store = eng::SettingsStore::instance();

private:
    const char* prefix_;
};

// The same on a virtual clock (moments set aside are named from it), letting
// go of the folder's lock afterwards and giving the next test the usual wait.
class ClockedSettingsFileTest : public SettingsFileTest {
protected:
    using SettingsFileTest::SettingsFileTest;
    void SetUp() override {
        SettingsFileTest::SetUp();
        eng::Clock::instance().useVirtualTime(1700000000);
    }
    void TearDown() override {
        store.open(file.string(), eng::SettingsStore::Access::ReadOnly);  // lets go of the lock
        store.setLockWait(std::chrono::milliseconds(2000));
        eng::Clock::instance().useRealTime();
        SettingsFileTest::TearDown();
    }
};
