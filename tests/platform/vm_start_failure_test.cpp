// A Java VM that cannot start with the options of the environment: a VM that
// gives up says so and the game runs on without Java; one that aborts the
// process as it starts (an agent it cannot load) ends it with a line naming
// the variable and the status of a start-up error, not a silent status 1.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/jni_runtime.h"

namespace {

TEST(VmStartFailureDeathTest, AnAgentTheVmCannotLoadEndsTheGameNamingTheVariable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("JAVA_TOOL_OPTIONS", "-agentlib:heartline_no_such_agent", 1);
            jni::startEmbeddedJvm({});
        },
        testing::ExitedWithCode(2), "refused the options of JAVA_TOOL_OPTIONS");
}

}  // namespace
