// The texts the chat screen's files derive from conversation data (its
// nodes come from ui/nodes.h).
//
//   std::string hhmm = talk::clockText(20240131093000);   // "09 : 30"
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace talk {

// printf-style formatting into a std::string.
std::string format(const char* pattern, int value);
std::string format(const char* pattern, const std::string& value);

// The hour and minute of a calendar stamp YYYYMMDDhhmmss as "hh : mm"
// (characters 8-11 of its decimal text, a blank colon blank after the hour).
std::string clockText(int64_t calendarStamp);

// The day YYYYMMDD of a calendar stamp, 0 when it holds none (a stamp of a
// message never delivered is shorter).
int64_t dayOf(int64_t calendarStamp);

// The day of a transcript's date line as a messaging app words it, seen on
// the local day `today`: "今天", "昨天", "1月5日" within the year, else
// "2026年12月31日".
std::string dayText(int64_t day, const std::tm& today);

// "%d%" of the affection value.
std::string motionText(int motion);

}  // namespace talk

namespace talk {

// The text after the partner's name in the good-ending title and dialog, by
// the partner's character number (1-10) and the player's gender code.
const char* endingSuffix(bool playerIsFemale, int characterNumber);

}  // namespace talk
