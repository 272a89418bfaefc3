#include "desktop/jni_desktop.h"

#include <jni.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/app/application.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "desktop/java_ad_overlays.h"
#include "platform/jni_runtime.h"
#include "platform/jni_strings.h"

namespace jni {
namespace {

constexpr const char* kJavaClass = "com/lumivorex/gameengine/CommonFunction";

// The Java side's log lines join the game's log.
void JNICALL nativeLog(JNIEnv* env, jclass, jstring line) { eng::log::info("%s", toUtf8(env, line).c_str()); }

// Reminders fall due at game time, which is virtual in headless runs and
// sped up by the time scale in the window. Read by the Java side's timer
// thread, hence a clock that is safe to read from any thread.
jdouble JNICALL gameClockSeconds(JNIEnv*, jclass) { return eng::Clock::instance().nowSeconds(); }

// The Java timer's next due time, moved by the Java side (under its own lock)
// whenever its schedule changes. It sleeps on the clock rather than polling,
// so that a skip or a frame in a headless run, which can last far less than
// a poll, delivers at once.
std::atomic<double> nextReminder{std::numeric_limits<double>::infinity()};

void JNICALL gameClockWakeAt(JNIEnv*, jclass, jdouble epochSeconds) { nextReminder.store(epochSeconds); }

jboolean JNICALL gameClockWait(JNIEnv*, jclass, jlong limitMillis) {
    const auto limit = std::chrono::milliseconds(std::max<jlong>(0, limitMillis));
    return eng::Clock::instance().waitUntil(nextReminder, limit) ? JNI_TRUE : JNI_FALSE;
}

// A reminder is for the player away from the game: none is shown over its focused window.
jboolean JNICALL gameWindowFocused(JNIEnv*, jclass) {
    return eng::Application::isWindowFocused() ? JNI_TRUE : JNI_FALSE;
}

DesktopNoticeHandler& noticeHandler() {
    static auto* handler = new DesktopNoticeHandler();
    return *handler;
}

void JNICALL onDesktopNotice(JNIEnv* env, jclass, jstring what, jstring detail) {
    eng::MainThreadQueue::instance().runOnMainThread([what = toUtf8(env, what), detail = toUtf8(env, detail)] {
        if (noticeHandler()) noticeHandler()(what, detail);
    });
}

// One at a time, so that a class lacking one method still gets the others.
void registerNative(JNIEnv* env, jclass cls, const char* name, const char* signature, void* function) {
    const JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(signature), function};
    if (env->RegisterNatives(cls, &method, 1) == JNI_OK) return;
    clearException(env);
    eng::log::warning("Java bridge: cannot register %s.%s", kJavaClass, name);
}

// Set once the Java side runs, for the exit handler.
jclass g_class = nullptr;
jmethodID g_deliverDue = nullptr;

// A headless run ends when its script does, often a few frames after a skip:
// the reminders due by then are delivered before the process ends, rather
// than lost while the Java timer is waking up.
void deliverDueAtExit() {
    JNIEnv* env = jni::env();
    if (!env || !g_class || !g_deliverDue) return;
    env->CallStaticVoidMethod(g_class, g_deliverDue);
    clearException(env);
}

void deliverDueOnExit(JNIEnv* env, jclass cls) {
    g_deliverDue = env->GetStaticMethodID(cls, "deliverDue", "()V");
    if (!g_deliverDue) {
        clearException(env);
        return;
    }
    g_class = cls;
    std::atexit(deliverDueAtExit);
}

void registerNatives() {
    JNIEnv* env = jni::env();
    jclass cls = env ? findClass(env, kJavaClass) : nullptr;
    if (!cls) return;
    registerNative(env, cls, "nativeLog", "(Ljava/lang/String;)V", reinterpret_cast<void*>(&nativeLog));
    registerNative(env, cls, "gameClockSeconds", "()D", reinterpret_cast<void*>(&gameClockSeconds));
    registerNative(env, cls, "gameClockWakeAt", "(D)V", reinterpret_cast<void*>(&gameClockWakeAt));
    registerNative(env, cls, "gameClockWait", "(J)Z", reinterpret_cast<void*>(&gameClockWait));
    registerNative(env, cls, "gameWindowFocused", "()Z", reinterpret_cast<void*>(&gameWindowFocused));
    registerNative(env, cls, "onDesktopNotice", "(Ljava/lang/String;Ljava/lang/String;)V",
                   reinterpret_cast<void*>(&onDesktopNotice));
    registerAdOverlayNatives(env, cls);
    deliverDueOnExit(env, cls);
}

std::string property(const char* name, const std::string& value) {
    return std::string("-Dheartline.") + name + "=" + value;
}

}  // namespace

std::string classesNextToExecutable() {
    std::error_code error;
    std::filesystem::path classes = std::filesystem::path(eng::Application::resourceDir()) / "java" / "classes";
    return std::filesystem::is_directory(classes, error) ? classes.string() : std::string();
}

namespace {

// The game's icon for its reminders: the build's, or the one installed in the desktop's icon theme.
std::string reminderIcon() {
    const std::filesystem::path resources = eng::Application::resourceDir();
    const std::filesystem::path icon = "icons/hicolor/128x128/apps/heartline.png";
    std::error_code error;
    for (const std::filesystem::path& place : {resources / icon, resources.parent_path() / icon})
        if (std::filesystem::is_regular_file(place, error)) return place.string();
    return "heartline";
}

std::string thisProgram() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

EmbeddedJvmOptions vmOptions(const DesktopJavaSettings& settings) {
    EmbeddedJvmOptions options;
    options.classPath = settings.classPath.empty() ? classesNextToExecutable() : settings.classPath;
    if (options.classPath.empty()) eng::log::warning("Java bridge: no java/classes folder next to the executable");
    options.options = {
        // The game, not the VM, handles the terminal's signals.
        "-Xrs",
        "-Xmx64m",
        // The class-data archive is mapped whole, 12.5 MiB resident for the
        // few hundred classes used here; loading them from the module image
        // instead costs 6.5 MiB less, and 25 ms more of the VM's start, which
        // runs beside the splash.
        "-Xshare:off",
        // The Java side answers a few calls a minute: interpreting them costs
        // nothing to see, and the VM then needs neither compilers nor their code.
        "-Xint",
        "-Djava.awt.headless=true",
        property("packageName", settings.packageName),
        property("packageVersion", settings.packageVersion),
        property("writableDir", settings.writableDir.empty() ? "." : settings.writableDir),
        property("frameWidth", std::to_string(settings.frameWidth)),
        property("frameHeight", std::to_string(settings.frameHeight)),
        property("timeScale", std::to_string(settings.timeScale)),
        property("opener", settings.openExternally ? "xdg-open" : ""),
        property("notifier", settings.openExternally ? "notify-send" : ""),
        property("icon", reminderIcon()),
        // A reminder's "open" starts this program on the same folder (application.h: --open).
        property("game", settings.openExternally ? thisProgram() : ""),
    };
    // The Java side holds a few objects at a time: the serial collector
    // keeps the smallest bookkeeping (G1 about 1 MB more), and one thread. A
    // collector the player chose through the environment stays: two would
    // stop the VM.
    if (!environmentChoosesCollector()) options.options.push_back("-XX:+UseSerialGC");
    return options;
}

}  // namespace

bool environmentChoosesCollector() {
    for (const char* variable : {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS"}) {
        const char* value = std::getenv(variable);
        if (!value) continue;
        std::istringstream words(value);
        std::string word;
        while (words >> word)
            if (word.size() > 10 && word.starts_with("-XX:+Use") && word.ends_with("GC")) return true;
    }
    return false;
}

void setDesktopNoticeHandler(DesktopNoticeHandler handler) { noticeHandler() = std::move(handler); }

bool startDesktopJavaSide(const DesktopJavaSettings& settings) {
    if (!startEmbeddedJvm(vmOptions(settings))) return false;
    registerNatives();
    return true;
}

void startDesktopJavaSideInBackground(const DesktopJavaSettings& settings) {
    startEmbeddedJvmInBackground(vmOptions(settings), registerNatives);
}

}  // namespace jni
