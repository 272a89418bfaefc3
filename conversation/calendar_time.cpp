// Time texts and the calendar carry of shown message times.
#include "conversation/calendar_time.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/clock.h"

// Turns times into texts and back, and moves a calendar text forward. The two "now" functions read
// the engine clock and hand the value to the formatters above them. addCalendarSeconds works on
// the digits alone, through readField and daysInMonth, so no time zone or daylight saving shift
// enters the sum.
std::string epochText(int64_t seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(seconds));
    return buf;
}

std::string calendarText(const std::tm& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return buf;
}

std::string nowEpochText() { return epochText(eng::Clock::instance().now()); }

std::string nowCalendarText() { return calendarText(eng::Clock::instance().localTime()); }

int64_t parseEpochText(std::string_view text) {
    const std::string s(text);
    return std::strtoll(s.c_str(), nullptr, 10);
}

int daysInMonth(int year, int month) {
    switch (month) {
        case 2: return year % 4 == 0 ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11: return 30;
        default: return 31;
    }
}

namespace {

// Reads plain digits, with no sign or blanks accepted. The caller must have checked that pos + len
// lies within text.
bool readField(std::string_view text, size_t pos, size_t len, int64_t& out) {
    out = 0;
    for (size_t i = pos; i < pos + len; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<std::string> addCalendarSeconds(std::string_view base, int64_t seconds) {
    if (base.size() != 14 || seconds < 0) return std::nullopt;
    int64_t year, month, day, hour, minute, second;
    if (!readField(base, 0, 4, year) || !readField(base, 4, 2, month) || !readField(base, 6, 2, day) ||
        !readField(base, 8, 2, hour) || !readField(base, 10, 2, minute) || !readField(base, 12, 2, second))
        return std::nullopt;
    // A day past the month's end is let through and carried below: "20170230" comes out as March
    // 2.
    if (month < 1 || month > 12 || day < 1) return std::nullopt;

    second += seconds;
    minute += second / 60;
    second %= 60;
    hour += minute / 60;
    minute %= 60;
    day += hour / 24;
    hour %= 24;
    // The month's length is looked up again after each step. In the header's example day 32 of
    // December becomes day 1, month 13 becomes 1 and the year goes to 2017.
    while (day > daysInMonth(static_cast<int>(year), static_cast<int>(month))) {
        day -= daysInMonth(static_cast<int>(year), static_cast<int>(month));
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", static_cast<int>(year), static_cast<int>(month),
                  static_cast<int>(day), static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
    return std::string(buf);
}
