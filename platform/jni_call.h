// One call of a static Java method, with its arguments converted to Java
// values and every local reference released when the call object goes.
//
//   jni::StaticCall call("com/lumivorex/gameengine/CommonFunction", "sendLeaderboard",
//                        "(ILjava/lang/String;)V");
//   call.arg(score).arg(id).callVoid();
//
// A missing VM, class or method gives the neutral result ("", false, 0)
// silently; a Java exception is cleared, logged and gives the neutral result.
// Arguments must follow the signature's order and types.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

namespace jni {

class StaticCall {
public:
    StaticCall(const char* className, const char* method, const char* signature);
    ~StaticCall();
    StaticCall(const StaticCall&) = delete;
    StaticCall& operator=(const StaticCall&) = delete;

    // Whether the method was found.
    bool found() const { return method_ != nullptr; }

    StaticCall& arg(int value);
    StaticCall& arg(float value);
    StaticCall& arg(bool value);
    StaticCall& arg(std::string_view utf8);
    StaticCall& arg(const std::string& utf8) { return arg(std::string_view(utf8)); }
    StaticCall& arg(const char* utf8);  // null passes as ""
    StaticCall& arg(const std::vector<int>& values);

    void callVoid();
    bool callBool();
    jlong callLong();
    std::string callString();

private:
    bool ready();
    bool finish();
    void keep(jobject local);

    JNIEnv* env_ = nullptr;
    jclass class_ = nullptr;
    jmethodID method_ = nullptr;
    const char* name_;
    bool argumentsOk_ = true;
    std::vector<jvalue> values_;
    std::vector<jobject> locals_;
};

}  // namespace jni
