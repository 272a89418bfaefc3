// A fresh game state per test: the engine reset, the settings store on its own folder, the
// clock on virtual time, an English device, the source tree's localisation
// files and the built artworks, URL opening switched to a harmless command, and the director at a
// 640 x 960 frame with no scene. The game context is made once per process
// (as in the game); tests set what they need on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/clock.h"
#include "engine/scene/director.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings_store.h"
#include "platform/localized_string.h"
#include "storage/settings_file.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_folder.h"
#include "ui/fonts.h"

class AppTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1700000000;

    void SetUp() override {
        testEngine().resetForTest();
        dir = freshTestFolder("heartline_app").string();
        storage::openSettingsStore(dir);
        eng::Clock::instance().useVirtualTime(kNow);
        eng::Device::instance().setLanguage("en");
        eng::Device::instance().setOpenCommand({"true"});
        eng::FileUtils::instance().addSearchPath(HEARTLINE_SOURCE_DIR "/content");
        eng::FileUtils::instance().addSearchPath(HEARTLINE_BINARY_DIR "/artworks");
        fonts::registerFonts();
        resetLocalizedStrings();
        eng::Director::instance().setFrameSize({640, 960});
    }
    void TearDown() override {
        eng::Director::instance().reset();
        // The store's writer thread may be copying the save to its backup in this folder.
        eng::SettingsStore::instance().syncToDisk();
        std::filesystem::remove_all(dir);
    }
    eng::SettingsStore& store() { return eng::SettingsStore::instance(); }

    std::string dir;
};
