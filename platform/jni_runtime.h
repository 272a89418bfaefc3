// Where the bridge's Java VM comes from, and the JNI environment of a thread.
// On Android the VM is handed over when the library loads (useJavaVM). On the
// desktop the game starts an embedded VM: libjvm is loaded with dlopen at run
// time, never linked, so the game starts on a machine without Java.
//
//   jni::startEmbeddedJvm({.classPath = dir + "/java/classes", .options = {"-Xrs"}});
//   jni::startEmbeddedJvmInBackground(options, [] { /* register natives */ });
//   if (JNIEnv* env = jni::env()) { ... }  // null without a VM (one log line, once)
//
// A process holds at most one VM; it lives until the process ends.
#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

namespace jni {

void useJavaVM(JavaVM* vm);

struct EmbeddedJvmOptions {
    std::string classPath;
    // Further VM options: "-Dname=value", "-Xrs", ...
    std::vector<std::string> options;
    // libjvm to load; empty: the first of libjvmCandidates() that exists.
    std::string libjvmPath;
};

// False, with one log line, when no VM can be started or one already runs.
bool startEmbeddedJvm(const EmbeddedJvmOptions& options);
// Starts the VM on a thread of its own and returns at once, so that the
// program goes on (its first frame drawn) while the VM starts. Until the start
// and then whenStarted (run on that thread, with the VM) are done, env() and
// available() on any other thread wait for them.
void startEmbeddedJvmInBackground(EmbeddedJvmOptions options, std::function<void()> whenStarted);
// JAVA_HOME's libjvm (when javaHome is given), then Debian's default JDK.
std::vector<std::string> libjvmCandidates(const char* javaHome);

// Waits for a VM still starting (startEmbeddedJvmInBackground).
bool available();
// The calling thread's environment, attaching the thread (as a daemon, until
// it ends) when it is not attached yet. Null without a VM.
JNIEnv* env();

// A class looked up once and kept as a global reference; null, with the
// lookup's exception cleared, when the class is absent.
jclass findClass(JNIEnv* env, const char* name);
// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env);

}  // namespace jni
