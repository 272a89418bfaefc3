// Texts shared by the chat screen's files; see talk_parts.h.
#include "screens/talk/talk_parts.h"

#include <cstdio>

namespace talk {

std::string format(const char* pattern, int value) {
    char text[96];
    // The buffer bounds the result: snprintf cuts longer text at 95 bytes and still ends it with a
    // null. The pattern must hold one int conversion.
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string format(const char* pattern, const std::string& value) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, value.c_str());
    return text;
}

std::string clockText(int64_t calendarStamp) {
    const std::string digits = std::to_string(static_cast<long long>(calendarStamp));
    // Stamps shorter than a calendar text show what they have instead of failing.
    std::string hhmm = digits.size() > 8 ? digits.substr(8, 4) : std::string();
    // The cut starts after the eight digits of the day, so 20240131093000 gives "0930" and then
    // "09 : 30". Fewer than two digits get no separator.
    if (hhmm.size() >= 2) hhmm.insert(2, " : ");
    return hhmm;
}

int64_t dayOf(int64_t calendarStamp) {
    constexpr int64_t kFirstDay = 10000101, kLastDay = 99991231;
    // Dividing drops hhmmss: 20240131093000 becomes 20240131. A shorter stamp falls below
    // kFirstDay and yields 0.
    const int64_t day = calendarStamp / 1000000;
    return day >= kFirstDay && day <= kLastDay ? day : 0;
}

std::string dayText(int64_t day, const std::tm& today) {
    std::tm noon = today;
    noon.tm_hour = 12;  // a day's step never crosses midnight, whatever the clock change
    noon.tm_min = noon.tm_sec = 0;
    noon.tm_isdst = -1;
    auto ymd = [](const std::tm& t) {
        return static_cast<int64_t>(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
    };
    std::tm yesterday = noon;
    // On the first of a month this makes day 0, which mktime turns into the last day of the month
    // before: 1 March 2024 gives 29 February.
    yesterday.tm_mday -= 1;
    std::mktime(&yesterday);
    if (day == ymd(noon)) return "今天";
    if (day == ymd(yesterday)) return "昨天";
    // 20240105 splits into 2024, 202401 % 100 = 1 and 5.
    const int year = static_cast<int>(day / 10000), month = static_cast<int>(day / 100 % 100),
              date = static_cast<int>(day % 100);
    char text[48];
    if (year == noon.tm_year + 1900)
        std::snprintf(text, sizeof text, "%d月%d日", month, date);
    else
        std::snprintf(text, sizeof text, "%d年%d月%d日", year, month, date);
    return text;
}

std::string motionText(int motion) { return std::to_string(motion) + "%"; }

}  // namespace talk

namespace talk {

// Numbers named in neither test of a branch, even those outside 1-10, get the surprise text.
const char* endingSuffix(bool playerIsFemale, int n) {
    constexpr const char* kInvitation = "的邀请…？         ";
    constexpr const char* kSecret = "的秘密…   ";
    constexpr const char* kSurprise = "送来的惊喜！         ";
    if (playerIsFemale) {
        if (n == 3 || n == 9) return kInvitation;
        if (n == 4 || n == 6 || n == 8) return kSecret;
        return kSurprise;
    }
    if (n == 4 || n == 5) return kInvitation;
    if (n == 1 || n == 3 || n == 6 || n == 7 || n == 9) return kSecret;
    return kSurprise;
}

}  // namespace talk
