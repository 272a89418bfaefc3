// Test support for the writers' tools: a tool session over a content folder
// (the conversation fixtures or the shipped content) that is closed, and its
// temporary folder removed, when the test ends; and running a tool's command
// line with its output captured.
//
//   ToolTest::open("M", kFixtureContent);   // inside a TEST_F of a ToolTest
//   ToolRun run = runTool(runMapTool, {"--gender", "M", "--all"});
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/play_session.h"

inline const std::string kFixtureContent = HEARTLINE_SOURCE_DIR "/tests/conversation/fixtures";
inline const std::string kShippedContent = HEARTLINE_SOURCE_DIR "/content";

class ToolTest : public ::testing::Test {
protected:
    void open(const std::string& gender, const std::string& content) {
        closeToolSession(session_);
        ToolSessionOptions options;
        options.gender = gender;
        options.contentDir = content;
        ASSERT_EQ(openToolSession("test", options, session_), 0);
    }
    void TearDown() override { closeToolSession(session_); }

    ToolSession session_;
};

struct ToolRun {
    int status = 0;
    std::string out, err;
};

inline ToolRun runTool(int (*tool)(int, char**), std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ToolRun run;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.status = tool(static_cast<int>(argv.size()), argv.data());
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}
