// The entry of the bridge test programs: one Java VM per process (a VM can be
// created only once), started before the first test with the classes named by
// JAVA_CLASSES. An empty JAVA_CLASSES starts none: the tests then start or
// miss the VM themselves.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/main_thread_queue.h"
#include "platform/jni_runtime.h"

namespace {

class JvmEnvironment : public testing::Environment {
public:
    void SetUp() override {
        eng::MainThreadQueue::instance().markMainThread();
        std::string classes = JAVA_CLASSES;
        if (classes.empty()) return;
        jni::EmbeddedJvmOptions options;
        options.classPath = classes;
        options.options = {"-Xrs", "-Xmx64m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1"};
        ASSERT_TRUE(jni::startEmbeddedJvm(options)) << "no Java VM for the bridge tests";
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
