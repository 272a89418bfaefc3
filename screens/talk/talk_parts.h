// The texts the chat screen's files derive from conversation data (its
// nodes come from ui/nodes.h).
//
//   std::string hhmm = talk::clockText(20240131093000);   // "09 : 30"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talk {

// printf-style formatting into a std::string.
std::string format(const char* pattern, int value);
std::string format(const char* pattern, const std::string& value);

// The hour and minute of a calendar stamp YYYYMMDDhhmmss as "hh : mm"
// (characters 8-11 of its decimal text, a blank colon blank after the hour).
std::string clockText(int64_t calendarStamp);

// "%d%" of the affection value.
std::string motionText(int motion);

}  // namespace talk

namespace talk {

// The text after the partner's name in the good-ending title and dialog, by
// the partner's character number (1-10) and the player's gender code.
const char* endingSuffix(bool playerIsFemale, int characterNumber);

}  // namespace talk
