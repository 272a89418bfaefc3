/*
 * Converts text between the game's UTF-8 and Java's strings, with UTF-16 as the step between.
 * newString decodes the bytes into UTF-16 units for Java to copy, and toUtf8 copies Java's units
 * out and encodes them. Damaged input is replaced rather than refused, so the conversions have no
 * error result.
 */
#include "platform/jni_strings.h"

#include "engine/base/utf8.h"

namespace jni {
namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t cp = eng::utf8::next(utf8, pos);
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // Beyond the basic plane a character takes two units: U+1F600 leaves 0xF600, whose
            // upper bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char16_t c = utf16[i];
        char32_t cp = c;
        if (isHighSurrogate(c) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            cp = eng::utf8::kReplacement;
        }
        out += eng::utf8::encode(cp);
    }
    return out;
}

jstring newString(JNIEnv* env, std::string_view utf8) {
    std::u16string utf16 = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<size_t>(length), u'\0');
    // Copies into our own buffer, so there is nothing to release afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    return utf16ToUtf8(utf16);
}

}  // namespace jni
