// A machine without Java: the VM cannot start, the bridge says so in one log
// line and every operation gives its neutral result.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "platform/common_function.h"
#include "desktop/jni_desktop.h"
#include "platform/jni_runtime.h"

namespace {

// With no library at the path it is given, the start fails and leaves the process without a VM.
// The bridge singleton is then called in that state, and each checked getter must give an empty,
// false or zero value.
TEST(NoJvm, OneLogLineThenNeutralResults) {
    eng::log::Capture log;
    jni::EmbeddedJvmOptions options;
    options.libjvmPath = "/nonexistent/lib/server/libjvm.so";
    EXPECT_FALSE(jni::startEmbeddedJvm(options));
    EXPECT_FALSE(jni::available());

    CommonFunction* bridge = CommonFunction::getInstance();
    EXPECT_EQ(bridge->getPackageName(), "");
    EXPECT_FALSE(bridge->isTablet());
    EXPECT_EQ(bridge->getCurrentTime(), 0);
    bridge->scheduleNotification("t", "tag", 1, 0, false, 0);
    bridge->setShareCallback(nullptr);
    bridge->initAdstirInterstitial("id", {1});
    EXPECT_EQ(bridge->getStatusBar(), 0.0f);

    // Only the failed start may log: the seven bridge calls above must stay silent, or the count
    // goes past one.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("/nonexistent/lib/server/libjvm.so"), std::string::npos) << log.lines()[0];
}

TEST(NoJvm, LibjvmIsLookedForInJavaHomeThenInDebiansJdk) {
    EXPECT_EQ(jni::libjvmCandidates("/opt/jdk"),
              (std::vector<std::string>{"/opt/jdk/lib/server/libjvm.so",
                                        "/usr/lib/jvm/java-17-openjdk-amd64/lib/server/libjvm.so"}));
    // A null or empty Java home adds no candidate, which leaves the fixed Debian path.
    EXPECT_EQ(jni::libjvmCandidates(nullptr).size(), 1u);
    EXPECT_EQ(jni::libjvmCandidates("").size(), 1u);
}

}  // namespace
