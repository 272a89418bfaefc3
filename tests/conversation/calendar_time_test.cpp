// Shown message times: the calendar carry from seconds up to years, with the
// game's leap rule (every year divisible by 4), and bases that are not times.
#include <gtest/gtest.h>

#include "conversation/calendar_time.h"

namespace {

TEST(CalendarTime, AddsSecondsWithEveryCarry) {
    struct Case {
        const char* base;
        int64_t seconds;
        const char* expected;
    };
    const Case cases[] = {
        {"20161231235000", 900, "20170101000500"},  // year carry
        {"20160228235959", 1, "20160229000000"},    // leap February
        {"20170228235959", 1, "20170301000000"},    // common February
        {"20160229120000", 86400, "20160301120000"},      {"20170430233000", 3600, "20170501003000"},  // 30-day month
        {"20170731233000", 3600, "20170801003000"},  // 31-day month, then a 31-day month
        {"20170831235959", 1, "20170901000000"},          {"20161001120000", 0, "20161001120000"},
        {"20161001120059", 1, "20161001120100"},          {"20161001125959", 1, "20161001130000"},
        {"20161001000000", 7200, "20161001020000"},        // the latest appearance offset
        {"20161130000000", 40 * 86400, "20170109000000"},  // several months at once
        {"21000228235959", 1, "21000229000000"},           // the game's rule: divisible by 4 is leap
    };
    for (const Case& c : cases)
        EXPECT_EQ(addCalendarSeconds(c.base, c.seconds).value_or("none"), c.expected) << c.base << " + " << c.seconds;
}

TEST(CalendarTime, ABaseThatIsNoTimeGivesNothing) {
    for (const char* base : {"0", "", "2016100112000", "201610011200000", "2016100112000x", "20161301120000"})
        EXPECT_FALSE(addCalendarSeconds(base, 60).has_value()) << base;
}

TEST(CalendarTime, MonthLengths) {
    const int common[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(daysInMonth(2017, m), common[m - 1]) << m;
        EXPECT_EQ(daysInMonth(2016, m), m == 2 ? 29 : common[m - 1]) << m;
    }
}

TEST(CalendarTime, TextForms) {
    EXPECT_EQ(epochText(1475280000), "1475280000");
    std::tm t{};
    t.tm_year = 2016 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    EXPECT_EQ(calendarText(t), "20160102030405");
    EXPECT_EQ(parseEpochText("1475280000"), 1475280000);
    EXPECT_EQ(parseEpochText("0"), 0);
    EXPECT_EQ(parseEpochText(""), 0);
    EXPECT_EQ(parseEpochText("abc"), 0);
}

}  // namespace
