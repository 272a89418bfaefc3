/*
 * Each function here drives the Java double through one static JNI call, with its arguments added
 * in the order of the JNI signature, and the answers, failures and recorded calls are kept in the
 * Java class, so nothing is stored on this side.
 */
#include "recording_double.h"

#include <sstream>

#include "platform/jni_call.h"

namespace recording {
namespace {

constexpr const char* kClass = "com/lumivorex/gameengine/CommonFunction";

}  // namespace

void reset() { jni::StaticCall(kClass, "reset", "()V").callVoid(); }

std::vector<std::string> takeCalls() {
    std::istringstream all(jni::StaticCall(kClass, "takeCalls", "()Ljava/lang/String;").callString());
    std::vector<std::string> lines;
    // Java returns all calls as one string, one per line; an empty string gives an empty vector.
    for (std::string line; std::getline(all, line);) lines.push_back(line);
    return lines;
}

void willReturn(const std::string& method, const std::string& result) {
    jni::StaticCall(kClass, "willReturn", "(Ljava/lang/String;Ljava/lang/String;)V").arg(method).arg(result).callVoid();
}

void willThrow(const std::string& method) {
    jni::StaticCall(kClass, "willThrow", "(Ljava/lang/String;)V").arg(method).callVoid();
}

// The Java method takes the thread flag last (the Z in the signature), unlike this function, so
// the order of the arg() calls matters.
void fire(const std::string& callback, bool onNewThread, const std::string& a, const std::string& b) {
    jni::StaticCall(kClass, "fire", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V")
        .arg(callback)
        .arg(a)
        .arg(b)
        .arg(onNewThread)
        .callVoid();
}

}  // namespace recording
