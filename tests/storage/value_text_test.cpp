// Text forms decide both what is encrypted and when a stored text counts as
// the default, so they must match the standard-stream forms exactly.
#include <gtest/gtest.h>

#include "storage/value_text.h"

using namespace storage;

namespace {

// Pins both directions of the conversion: textForm turns a value into the text that is stored, and
// the read functions turn text back into a value. Reading never fails outright; each type has its
// own result for text that holds no number.
TEST(ValueText, FormsOfEveryType) {
    struct Case {
        std::string got, expected;
    };
    // A float shows up to 7 significant digits and a double up to 16, without trailing zeros. So
    // 1.0f, true and the int 1 share the form "1".
    const Case cases[] = {
        {textForm(42), "42"},        {textForm(-1), "-1"},
        {textForm(0), "0"},          {textForm(0.5f), "0.5"},
        {textForm(1.0f), "1"},       {textForm(1e10f), "1e+10"},
        {textForm(0.1f), "0.1"},     {textForm(1.0f / 3), "0.3333333"},
        {textForm(0.1), "0.1"},      {textForm(1.0 / 3), "0.3333333333333333"},
        {textForm(1e300), "1e+300"}, {textForm(true), "1"},
        {textForm(false), "0"},      {textForm(std::string_view("a b ")), "a b "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(ValueText, IntReadsALeadingNumberElseMinusOne) {
    struct Case {
        const char* text;
        int expected;
    };
    // Leading white space is skipped and reading stops at the first character that is not a digit.
    // One sign directly before the digits is allowed, and a number too large for an int gives -1
    // and is not clamped.
    const Case cases[] = {{"12", 12},          {" 12", 12}, {"12abc", 12}, {"-7", -7},  {"abc", -1}, {"", -1},
                          {"99999999999", -1}, {"+5", 5},   {"+-5", -1},   {"- 5", -1}, {"\t\n7", 7}};
    for (const Case& c : cases) EXPECT_EQ(readInt(c.text), c.expected) << "'" << c.text << "'";
}

TEST(ValueText, BoolIsFalseOnlyForZero) {
    struct Case {
        const char* text;
        bool expected;
    };
    // " 0" is false, so the text is read as a number and not compared with "0". Text without a
    // number counts as true, which agrees with readInt giving -1 for it.
    const Case cases[] = {{"0", false}, {"1", true}, {"7", true}, {" 0", false}, {"abc", true}, {"", true}};
    for (const Case& c : cases) EXPECT_EQ(readBool(c.text), c.expected) << "'" << c.text << "'";
}

TEST(ValueText, FloatAndDoubleReadLeadingNumbersElseZero) {
    EXPECT_FLOAT_EQ(readFloat("0.5"), 0.5f);
    EXPECT_FLOAT_EQ(readFloat("2.5x"), 2.5f);
    EXPECT_FLOAT_EQ(readFloat("1e+10"), 1e10f);
    EXPECT_EQ(readFloat("abc"), 0.0f);
    // Sixteen digits are enough to bring back the value of a third that textForm wrote above.
    EXPECT_DOUBLE_EQ(readDouble("0.3333333333333333"), 0.3333333333333333);
    EXPECT_EQ(readDouble(""), 0.0);
}

}  // namespace
