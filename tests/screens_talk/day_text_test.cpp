// The transcript's day lines: which day a stamp holds, and how a messaging
// app words it from today.
#include <gtest/gtest.h>

#include <ctime>

#include "screens/talk/talk_parts.h"

namespace {

std::tm localDay(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_isdst = -1;
    std::mktime(&t);
    return t;
}

TEST(DayText, StampsAndTheirDays) {
    EXPECT_EQ(talk::dayOf(20270105093000), 20270105);
    EXPECT_EQ(talk::dayOf(200010011200), 0) << "the stamp of a message never delivered holds no day";
    EXPECT_EQ(talk::dayOf(0), 0);
    EXPECT_EQ(talk::dayOf(-20270105093000), 0);
}

TEST(DayText, TodayYesterdayThenTheDate) {
    const struct {
        int64_t day;
        std::tm today;
        const char* text;
    } cases[] = {
        {20270105, localDay(2027, 1, 5), "今天"},   {20270104, localDay(2027, 1, 5), "昨天"},
        {20261231, localDay(2027, 1, 1), "昨天"},   // across the year
        {20240228, localDay(2024, 2, 29), "昨天"},  // a leap day
        {20270103, localDay(2027, 1, 5), "1月3日"}, {20261225, localDay(2027, 1, 5), "2026年12月25日"},
        {20270106, localDay(2027, 1, 5), "1月6日"},  // a clock set back shows the later day as a date
    };
    for (const auto& c : cases) EXPECT_EQ(talk::dayText(c.day, c.today), c.text) << c.day;
}

}  // namespace
