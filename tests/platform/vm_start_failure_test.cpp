// A Java VM that cannot start with the options of the environment: a VM that
// gives up says so and the game runs on without Java; one that aborts the
// process as it starts (an agent it cannot load) ends it with a line naming
// the variable and the status of a start-up error, not a silent status 1.
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/jni_desktop.h"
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

// The game picks a collector of its own unless the environment names one:
// the VM refuses two. Each start runs in a process of its own.
TEST(VmStartFailureDeathTest, ACollectorChosenInTheEnvironmentStartsTheVm) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* variable;
        const char* options;
    } cases[] = {
        {"JAVA_TOOL_OPTIONS", "-XX:+UseG1GC"},
        {"JAVA_TOOL_OPTIONS", "-Xss512k -XX:+UseParallelGC"},
        {"_JAVA_OPTIONS", "-XX:+UseSerialGC"},
        {"JAVA_TOOL_OPTIONS", "-Xss512k"},
    };
    for (const auto& c : cases)
        EXPECT_EXIT(
            {
                setenv(c.variable, c.options, 1);
                jni::DesktopJavaSettings settings;
                settings.openExternally = false;
                std::exit(jni::startDesktopJavaSide(settings) ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << c.variable << "=" << c.options;
}

TEST(VmStartFailure, OnlyACollectorOptionCountsAsChoosingOne) {
    const struct {
        const char* toolOptions;
        bool chooses;
    } cases[] = {
        {nullptr, false},
        {"", false},
        {"-Xss512k", false},
        {"-XX:+UseG1GC", true},
        {"-Xmx32m -XX:+UseZGC", true},
        {"-XX:-UseG1GC", false},
        {"-XX:+UseGCOverheadLimit", false},
    };
    for (const auto& c : cases) {
        if (c.toolOptions)
            setenv("JAVA_TOOL_OPTIONS", c.toolOptions, 1);
        else
            unsetenv("JAVA_TOOL_OPTIONS");
        EXPECT_EQ(jni::environmentChoosesCollector(), c.chooses) << (c.toolOptions ? c.toolOptions : "(unset)");
    }
    unsetenv("JAVA_TOOL_OPTIONS");
}

}  // namespace
