// The Java VM started on its own thread: the caller goes on at once, and a
// Java call made before the VM is up waits for it and for the set-up that
// follows the start (the natives registered), never finding "no Java VM".
#include <gtest/gtest.h>

#include <atomic>

#include "platform/jni_call.h"
#include "platform/jni_runtime.h"

TEST(BackgroundJvm, CallsMadeWhileItStartsWaitForItAndItsSetUp) {
    std::atomic<bool> setUpDone{false};
    jni::EmbeddedJvmOptions options;
    options.options = {"-Xrs", "-Xmx32m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1"};
    jni::startEmbeddedJvmInBackground(options, [&] {
        // On the starting thread, the VM is there already.
        EXPECT_NE(jni::env(), nullptr);
        setUpDone = true;
    });
    // A call at once: it waits rather than finding no VM.
    JNIEnv* env = jni::env();
    ASSERT_NE(env, nullptr);
    EXPECT_TRUE(setUpDone);
    EXPECT_TRUE(jni::available());
    jni::StaticCall call("java/lang/Integer", "parseInt", "(Ljava/lang/String;)I");
    EXPECT_TRUE(call.found());
}
