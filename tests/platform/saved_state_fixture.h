// A fresh saved state for each test: the engine reset, the settings store on a file of its own
// temporary folder, the clock on virtual time, the localisation files of the
// source tree, the recording Java double emptied and the notification manager
// made again (it reads its switch when made).
#pragma once

#include <algorithm>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/notification_manager.h"
#include "engine/base/clock.h"
#include "engine/services/file_utils.h"
#include "platform/localized_string.h"
#include "recording_double.h"
#include "storage/settings_file.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_folder.h"

class SavedStateTest : public testing::Test {
protected:
    static constexpr int64_t kNow = 1700000000;

    void SetUp() override {
        testEngine().resetForTest();
        dir_ = freshTestFolder("heartline_platform");
        storage::openSettingsStore(dir_.string());
        eng::Clock::instance().useVirtualTime(kNow);
        eng::FileUtils::instance().addSearchPath(HEARTLINE_SOURCE_DIR "/content");
        resetLocalizedStrings();
        recording::reset();
        NotificationManager::destroyInstance();
    }
    void TearDown() override {
        NotificationManager::destroyInstance();
        // The store's writer thread may be copying the save to its backup in this folder.
        eng::SettingsStore::instance().syncToDisk();
        std::filesystem::remove_all(dir_);
    }
    std::string settingsFile() const { return storage::settingsFilePath(dir_.string()); }

private:
    std::filesystem::path dir_;
};
