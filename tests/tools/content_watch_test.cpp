// The edit loop: a save in a list folder runs the tool again, with the
// status of its last run; a folder that is not there is an error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/content_watch.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

TEST(ContentWatch, ASaveRunsTheToolAgain) {
    const fs::path root = freshTestFolder("heartline_watch");
    fs::create_directories(root / "M");
    int runs = 0;
    testing::internal::CaptureStderr();
    const int status = watchContent(
        "test", root.string(),
        [&] {
            ++runs;
            // The writer saves (twice, as editors do) while the first run's output is read.
            if (runs == 1) {
                std::ofstream(root / "M" / "script_0.json") << "{}";
                std::ofstream(root / "M" / "script_0.json") << "{ }";
            }
            return runs;
        },
        2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(status, 2) << "the last run's status";
    EXPECT_NE(err.find("watching " + root.string()), std::string::npos) << err;
    fs::remove_all(root);

    testing::internal::CaptureStderr();
    EXPECT_EQ(watchContent(
                  "test", (root / "gone").string(), [] { return 0; }, 1),
              1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot watch"), std::string::npos);
}
