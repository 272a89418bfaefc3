// A fresh data folder per test, with the settings store opened on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/services/settings_store.h"
#include "storage/settings_file.h"
#include "tests/support/test_folder.h"

class TempDataDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshTestFolder("heartline_storage").string();
        storage::openSettingsStore(dir);
    }
    void TearDown() override {
        // The store's writer thread may be copying the save to its backup in this folder.
        eng::SettingsStore::instance().syncToDisk();
        std::filesystem::remove_all(dir);
    }

    std::string settingsPath() const { return storage::settingsFilePath(dir); }
    std::string fileText() const {
        std::ifstream in(settingsPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Forgets memory and reads the file again, as a new process would.
    void reopen() { storage::openSettingsStore(dir); }
    eng::SettingsStore& store() { return eng::SettingsStore::instance(); }

    std::string dir;
};
