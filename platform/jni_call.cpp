/*
 * Makes one static Java call in three steps: the constructor looks up the environment, class and
 * method, the arg() calls collect jvalues in order, and a callXxx() runs the method. A failure at
 * an earlier step is remembered rather than reported, and the call then returns a neutral value.
 * Java exceptions are cleared here, so none stays pending for the next JNI call.
 */
#include "platform/jni_call.h"

#include "engine/base/log.h"
#include "platform/jni_runtime.h"
#include "platform/jni_strings.h"

namespace jni {

StaticCall::StaticCall(const char* className, const char* method, const char* signature) : name_(method) {
    env_ = jni::env();
    if (!env_) return;
    class_ = findClass(env_, className);
    if (!class_) return;
    method_ = env_->GetStaticMethodID(class_, method, signature);
    if (!method_) clearException(env_);
}

StaticCall::~StaticCall() {
    // Frees the references now instead of when control returns to Java, which may be far off on a
    // native main loop.
    for (jobject local : locals_) env_->DeleteLocalRef(local);
}

void StaticCall::keep(jobject local) {
    if (!local) {
        clearException(env_);
        // Blocks the call, since Java would otherwise receive a null argument in place of the
        // intended one.
        argumentsOk_ = false;
    }
    locals_.push_back(local);
    jvalue v;
    v.l = local;
    values_.push_back(v);
}

StaticCall& StaticCall::arg(int value) {
    jvalue v;
    v.i = value;
    values_.push_back(v);
    return *this;
}

StaticCall& StaticCall::arg(float value) {
    jvalue v;
    v.f = value;
    values_.push_back(v);
    return *this;
}

StaticCall& StaticCall::arg(bool value) {
    jvalue v;
    v.z = value ? JNI_TRUE : JNI_FALSE;
    values_.push_back(v);
    return *this;
}

StaticCall& StaticCall::arg(std::string_view utf8) {
    // Without a method the string is not created, as env_ may be null.
    if (found()) keep(newString(env_, utf8));
    return *this;
}

StaticCall& StaticCall::arg(const char* utf8) { return arg(std::string_view(utf8 ? utf8 : "")); }

StaticCall& StaticCall::arg(const std::vector<int>& values) {
    if (!found()) return *this;
    jintArray array = env_->NewIntArray(static_cast<jsize>(values.size()));
    if (array && !values.empty()) {
        std::vector<jint> ints(values.begin(), values.end());
        env_->SetIntArrayRegion(array, 0, static_cast<jsize>(ints.size()), ints.data());
    }
    keep(array);
    return *this;
}

bool StaticCall::ready() { return found() && argumentsOk_; }

// True when the call returned normally.
bool StaticCall::finish() {
    if (!clearException(env_)) return true;
    eng::log::warning("Java bridge: %s threw an exception; the call is ignored", name_);
    return false;
}

void StaticCall::callVoid() {
    if (!ready()) return;
    env_->CallStaticVoidMethodA(class_, method_, values_.data());
    finish();
}

bool StaticCall::callBool() {
    if (!ready()) return false;
    jboolean result = env_->CallStaticBooleanMethodA(class_, method_, values_.data());
    // finish() comes first because the result means nothing after an exception.
    return finish() && result == JNI_TRUE;
}

jlong StaticCall::callLong() {
    if (!ready()) return 0;
    jlong result = env_->CallStaticLongMethodA(class_, method_, values_.data());
    return finish() ? result : 0;
}

std::string StaticCall::callString() {
    if (!ready()) return {};
    auto result = static_cast<jstring>(env_->CallStaticObjectMethodA(class_, method_, values_.data()));
    // The exception must be cleared before toUtf8 makes further JNI calls.
    std::string text = finish() ? toUtf8(env_, result) : std::string();
    if (result) env_->DeleteLocalRef(result);
    return text;
}

}  // namespace jni
