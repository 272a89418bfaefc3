// UTF-8 and UTF-16 conversion at the JNI boundary, where a character outside
// the basic plane must become a surrogate pair and back.
#include <gtest/gtest.h>

#include "platform/jni_strings.h"

namespace {

struct Conversion {
    const char* utf8;
    std::u16string utf16;
};

TEST(JniStrings, ConvertsBothWays) {
    const Conversion cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"中文", u"\u4E2D\u6587"},
        {"😀", u"\xD83D\xDE00"},
        {"𠀋x", u"\xD840\xDC0Bx"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},  // U+10FFFF, the last code point
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(jni::utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(JniStrings, BrokenInputBecomesReplacementCharacters) {
    EXPECT_EQ(jni::utf8ToUtf16("a\xFF"
                               "b"),
              u"a\uFFFDb");
    EXPECT_EQ(jni::utf8ToUtf16("\xE4\xB8"), u"\uFFFD\uFFFD");  // truncated sequence
    EXPECT_EQ(jni::utf16ToUtf8(u"\xD83Dx"), "\xEF\xBF\xBDx");  // lone high surrogate
    EXPECT_EQ(jni::utf16ToUtf8(u"\xDE00"), "\xEF\xBF\xBD");    // lone low surrogate
    EXPECT_EQ(jni::utf16ToUtf8(u"\xD83D"), "\xEF\xBF\xBD");    // high surrogate at the end
}

}  // namespace
