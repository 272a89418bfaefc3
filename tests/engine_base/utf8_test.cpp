/*
 * Pins down how the functions of eng::utf8 divide the same bytes into characters. Length counts a
 * well-formed sequence once and bytes that form none one by one, and both kinds of truncation cut
 * between characters, not inside one. Sanitised text must come out valid for good and bad input
 * alike, which the table checks beside length and validity.
 */
#include "engine/base/utf8.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;

TEST(Utf8, LengthCountsCodePointsAndBadBytes) {
    struct Case {
        std::string text;
        size_t length;
        bool valid;
    };
    const Case cases[] = {
        {"", 0, true},
        {"abc", 3, true},
        {"你好", 2, true},
        {"\xF0\x9F\x98\x80", 1, true},  // outside the basic plane
        {"\xEF\xBF\xBD", 1, true},      // a literal replacement character
        {"a\xE4\xBD", 3, false},        // truncated sequence: one per bad byte
        {"\xC0\xAF", 2, false},         // overlong
        {"\xED\xA0\x80", 3, false},     // surrogate
        {"\xFF", 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::length(c.text), c.length) << c.text;
        EXPECT_EQ(utf8::isValid(c.text), c.valid) << c.text;
        EXPECT_TRUE(utf8::isValid(utf8::sanitize(c.text))) << c.text;
    }
}

TEST(Utf8, TruncateBytesStopsAtACharacterBoundary) {
    const std::string text = "ab你好";  // 2 + 3 + 3 bytes
    EXPECT_EQ(utf8::truncateBytes(text, 8), text);
    EXPECT_EQ(utf8::truncateBytes(text, 7), "ab你");
    EXPECT_EQ(utf8::truncateBytes(text, 5), "ab你");
    EXPECT_EQ(utf8::truncateBytes(text, 4), "ab");
    EXPECT_EQ(utf8::truncateBytes(text, 0), "");
}

TEST(Utf8, TruncateCharsAndRoundTrip) {
    const std::string text = "a\xF0\x9F\x98\x80你";
    EXPECT_EQ(utf8::truncateChars(text, 2), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8::encode(utf8::decode(text)), text);
    // The characters start at 0, at 1 and, after the four bytes of the second, at 5; the end of
    // the text, 8, is not listed.
    EXPECT_EQ(utf8::boundaries(text), (std::vector<size_t>{0, 1, 5}));
}

}  // namespace
