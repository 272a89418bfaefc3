// Starts the desktop's Java side: an embedded Java VM with the game's own
// com.lumivorex.gameengine.CommonFunction (built into java/classes next to the
// executable), given the facts it reports as system properties, and the game
// clock (eng::Clock) through a native method, so that its reminders fall due at
// game time. Without Java on the machine this logs one line and the bridge
// gives neutral results.
//
//   jni::DesktopJavaSettings java;
//   java.writableDir = eng::FileUtils::instance().writablePath();
//   java.frameWidth = 450; java.frameHeight = 975;
//   java.openExternally = !headless;
//   jni::startDesktopJavaSide(java);  // once, on the main thread, before the launch
//   jni::startDesktopJavaSideInBackground(java);  // or so, without waiting for the VM
#pragma once

#include <functional>
#include <string>

namespace jni {

struct DesktopJavaSettings {
    std::string packageName = "com.lumivorex.heartline";
    std::string packageVersion = "1.0.0";
    std::string writableDir;  // where shares are written; the working folder when empty
    int frameWidth = 450;     // the window's frame, for the tablet test
    int frameHeight = 975;
    double timeScale = 1;  // game seconds per wall-clock second, should the game clock be unreachable
    // False in headless runs and tests: nothing is opened or shown on the desktop.
    bool openExternally = true;
    std::string classPath;  // empty: java/classes next to the executable
};

bool startDesktopJavaSide(const DesktopJavaSettings& settings);

// What the Java side has to tell the player where the desktop cannot do what
// a phone would: ("cannotOpen", scheme) when no program opened a link, a mail
// or a share; ("shareSaved", picture path) when a share was written to its
// file. Set on the main thread, where it runs.
using DesktopNoticeHandler = std::function<void(const std::string& what, const std::string& detail)>;
void setDesktopNoticeHandler(DesktopNoticeHandler handler);
// The same, the VM starting on a thread of its own: the first frame need not
// wait for it, and Java calls made before it is ready wait for it.
void startDesktopJavaSideInBackground(const DesktopJavaSettings& settings);

// JAVA_TOOL_OPTIONS or _JAVA_OPTIONS names a garbage collector (-XX:+UseG1GC, ...).
bool environmentChoosesCollector();

// The java/classes folder beside the running executable; "" when there is none.
std::string classesNextToExecutable();

}  // namespace jni
