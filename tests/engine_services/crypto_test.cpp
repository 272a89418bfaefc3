/*
 * Pins down the exact bytes of the XXTEA encryption and of the Base64 coding around it. Text is
 * sealed as little blocks of four bytes with one more word for its length, then encoded; the tests
 * take that path forwards and backwards. Failure has two forms: decryption answers with empty
 * text, while decoding answers with no value at all. Callers therefore have to check the decoded
 * result before they pass it on, and cannot tell a failed decryption from sealed empty text.
 */
#include "engine/services/crypto.h"

#include <gtest/gtest.h>

namespace {

using namespace eng::crypto;

// Longer than the 16 bytes that count, so most tests here also run through the cutting of the key.
const std::string kKey = "a key of more than sixteen bytes";

TEST(Crypto, EmptyTextIsOneZeroWordLeftUnchanged) {
    // Empty text has no data words, just the length word 0. XXTEA needs at least two words to mix,
    // so these four zero bytes stay as they are and encode to the same text under any key.
    EXPECT_EQ(base64Encode(xxteaEncrypt("", kKey)), "AAAAAA==");
    EXPECT_EQ(xxteaDecrypt(*base64Decode("AAAAAA=="), kKey), "");
}

TEST(Crypto, FiveBytesGiveThreeWords) {
    std::string sealed = xxteaEncrypt("hello", kKey);
    // Five bytes fill two words after padding, and the length word makes three: 12 bytes. Twelve
    // divides by three, so Base64 gives 16 characters without padding.
    EXPECT_EQ(sealed.size(), 12u);
    std::string text = base64Encode(sealed);
    EXPECT_EQ(text.size(), 16u);
    EXPECT_EQ(xxteaDecrypt(*base64Decode(text), kKey), "hello");
}

TEST(Crypto, MatchesValuesComputedByAnIndependentImplementation) {
    struct Case {
        const char* text;
        const char* key;
        const char* sealed;
    };
    // Fixed results catch a mistake made alike in both directions, which a round trip would hide.
    const Case cases[] = {
        {"hello", "1234567890abcdef", "4GvDLwHNhw6s8aAP"},
        {"Heartline save 42", "key", "m6D6J5OeP/NMAsZIV0mTUGhAia8V7cCo"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64Encode(xxteaEncrypt(c.text, c.key)), c.sealed) << c.text;
        EXPECT_EQ(xxteaDecrypt(*base64Decode(c.sealed), c.key), c.text) << c.text;
    }
}

TEST(Crypto, KeyIsZeroFilledAndCutToSixteenBytes) {
    EXPECT_EQ(xxteaEncrypt("secret text", "short"),
              xxteaEncrypt("secret text", std::string("short") + std::string(11, '\0')));
    // The bytes after the sixteenth make no difference, but the next check shows that the
    // sixteenth itself does.
    EXPECT_EQ(xxteaEncrypt("secret text", "0123456789abcdefXYZ"), xxteaEncrypt("secret text", "0123456789abcdef"));
    EXPECT_NE(xxteaEncrypt("secret text", "0123456789abcdef"), xxteaEncrypt("secret text", "0123456789abcdeg"));
}

TEST(Crypto, RoundTripsEveryLengthAndAnyBytes) {
    std::string text;
    for (int length = 0; length < 70; ++length) {
        std::string sealed = xxteaEncrypt(text, kKey);
        // Data rounded up to whole words, plus the length word: 0 bytes give 4, 4 bytes give 8 and
        // 5 bytes give 12.
        EXPECT_EQ(sealed.size(), ((text.size() + 3) / 4 + 1) * 4);
        EXPECT_EQ(xxteaDecrypt(*base64Decode(base64Encode(sealed)), kKey), text) << length;
        text.push_back(static_cast<char>(length * 37));  // includes NUL and high bytes
    }
}

TEST(Crypto, TamperedTruncatedOrWrongKeyGivesEmptyText) {
    const std::string text = "a value worth keeping";
    const std::string sealed = xxteaEncrypt(text, kKey);
    std::string flipped = sealed;
    // XXTEA mixes each word with its neighbours over several rounds, so one changed bit disturbs
    // the whole result.
    flipped[5] ^= 0x40;
    EXPECT_EQ(xxteaDecrypt(flipped, kKey), "");
    // The 21 bytes of text seal to 28. Cutting four leaves 24, still whole words; cutting one
    // leaves 27, which is no whole number of words.
    EXPECT_EQ(xxteaDecrypt(sealed.substr(0, sealed.size() - 4), kKey), "");
    EXPECT_EQ(xxteaDecrypt(sealed.substr(0, sealed.size() - 1), kKey), "");
    EXPECT_EQ(xxteaDecrypt(sealed, "another key"), "");
    EXPECT_EQ(xxteaDecrypt("", kKey), "");
    // A single word is taken as it stands: only a zero length is acceptable.
    EXPECT_EQ(xxteaDecrypt(std::string("\x05\0\0\0", 4), kKey), "");
}

TEST(Base64, EncodesWithPaddingAndNoLineBreaks) {
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"\xFB\xFF", "+/8="},
        {std::string("\0\0\0\0", 4), "AAAAAA=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes);
    }
    std::string longText = base64Encode(std::string(300, 'x'));
    // 300 bytes become 400 characters, well past the 76 columns at which MIME encoders break
    // lines.
    EXPECT_EQ(longText.find('\n'), std::string::npos);
    EXPECT_EQ(base64Decode(longText), std::string(300, 'x'));
}

TEST(Base64, MalformedInputGivesNothing) {
    // These cover lengths that are not a multiple of four, padding that is misplaced or followed
    // by more text, and characters outside the alphabet, blanks and line breaks included.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9v\n", "Zm 9", "Zm9*", "=Zm9", "Zg=a"})
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
}

TEST(Base64, OnlyTheCanonicalPaddingBitsDecode) {
    // "Zh==" and "Zm9=" carry set bits below their last byte: other spellings of "f" and "fo".
    for (const char* bad : {"Zh==", "Zp==", "Z/==", "Zm9=", "AAAAAB=="})
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
    // The character g stands for 32, binary 100000: its top two bits complete the byte and the
    // lower four are zero. With h, 33, a bit is left over, so that spelling is refused.
    EXPECT_EQ(base64Decode("Zg=="), "f");
    EXPECT_EQ(base64Decode("Zm8="), "fo");
}

}  // namespace
