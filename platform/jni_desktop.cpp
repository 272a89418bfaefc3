/*
 * Starts the desktop's embedded Java VM with the game's settings passed as system properties, then
 * binds the Java class's log method to the engine's log. The class path comes from the settings
 * or, when they give none, from a folder beside the executable. Binding needs a running VM, so it
 * comes last, and its failure still counts as a successful start.
 */
#include "platform/jni_desktop.h"

#include <jni.h>

#include <filesystem>
#include <system_error>

#include "engine/base/log.h"
#include "platform/jni_runtime.h"
#include "platform/jni_strings.h"

namespace jni {
namespace {

constexpr const char* kJavaClass = "com/lumivorex/gameengine/CommonFunction";

// The text goes through "%s" so that a percent sign in a Java line is not read as a format.
void JNICALL nativeLog(JNIEnv* env, jclass, jstring line) { eng::log::info("%s", toUtf8(env, line).c_str()); }

// The Java side's log lines join the game's log.
void registerLog() {
    JNIEnv* env = jni::env();
    // findClass caches a global reference, so cls is not released here.
    jclass cls = env ? findClass(env, kJavaClass) : nullptr;
    if (!cls) return;
    const JNINativeMethod method{const_cast<char*>("nativeLog"), const_cast<char*>("(Ljava/lang/String;)V"),
                                 reinterpret_cast<void*>(&nativeLog)};
    // A failed registration leaves a Java exception pending, which must be gone before this
    // thread's next JNI calls.
    if (env->RegisterNatives(cls, &method, 1) != JNI_OK) clearException(env);
}

// For example, "frameWidth" and "640" give "-Dheartline.frameWidth=640".
std::string property(const char* name, const std::string& value) {
    return std::string("-Dheartline.") + name + "=" + value;
}

}  // namespace

// Follows the executable's link, not the working directory: /opt/game/heartline gives
// /opt/game/java/classes. Empty when the link cannot be read or that folder does not exist.
std::string classesNextToExecutable() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    std::filesystem::path classes = exe.parent_path() / "java" / "classes";
    return std::filesystem::is_directory(classes, error) ? classes.string() : std::string();
}

bool startDesktopJavaSide(const DesktopJavaSettings& settings) {
    EmbeddedJvmOptions options;
    options.classPath = settings.classPath.empty() ? classesNextToExecutable() : settings.classPath;
    if (options.classPath.empty()) eng::log::warning("Java bridge: no java/classes folder next to the executable");
    options.options = {
        // The game, not the VM, handles the terminal's signals.
        "-Xrs",
        "-Xmx64m",
        "-XX:+UseSerialGC",
        "-XX:TieredStopAtLevel=1",
        "-Djava.awt.headless=true",
        property("packageName", settings.packageName),
        property("packageVersion", settings.packageVersion),
        property("writableDir", settings.writableDir.empty() ? "." : settings.writableDir),
        property("frameWidth", std::to_string(settings.frameWidth)),
        property("frameHeight", std::to_string(settings.frameHeight)),
        property("timeScale", std::to_string(settings.timeScale)),
        property("opener", settings.openExternally ? "xdg-open" : ""),
        property("notifier", settings.openExternally ? "notify-send" : ""),
    };
    if (!startEmbeddedJvm(options)) return false;
    registerLog();
    return true;
}

}  // namespace jni
