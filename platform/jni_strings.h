// Text across JNI. Java strings are UTF-16 inside and modified UTF-8 at the
// JNI byte interface, which writes characters outside the basic plane as two
// three-byte surrogates: real UTF-8 is therefore converted through UTF-16
// (NewString / GetStringRegion) and never through NewStringUTF.
//
//   jstring s = jni::newString(env, "中文");  // null only when Java is out of memory
//   std::string back = jni::toUtf8(env, s);   // "" for a null string
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace jni {

// Invalid UTF-8 bytes become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// A new local reference; the caller deletes it.
jstring newString(JNIEnv* env, std::string_view utf8);
std::string toUtf8(JNIEnv* env, jstring text);

}  // namespace jni
