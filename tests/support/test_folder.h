// A fresh, empty folder in the temporary directory for the running test,
// named after the prefix, the process and the test. Parameterised test names
// hold a '/', which would nest the folder so that removing it leaves its
// parent behind; it becomes '_'.
//
//   dir_ = freshTestFolder("heartline_ads");   // in SetUp; remove_all(dir_) in TearDown
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

inline std::filesystem::path freshTestFolder(const std::string& prefix) {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const auto dir = std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
