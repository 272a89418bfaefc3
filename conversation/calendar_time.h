// The time texts the conversations save and show: epoch text (seconds since
// the epoch, "%ld") and calendar text (local time "%04d%02d%02d%02d%02d%02d").
// addCalendarSeconds moves a calendar text forward with the game's own carry
// rules (every year divisible by 4 is a leap year), which the shown message
// times are computed with.
//
//   addCalendarSeconds("20161231235000", 900);  // "20170101000500"
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

std::string epochText(int64_t seconds);
std::string calendarText(const std::tm& local);
std::string nowEpochText();     // from the engine clock
std::string nowCalendarText();  // local time of the engine clock

// Seconds since the epoch from an epoch text; 0 for "0", empty or non-numeric text.
int64_t parseEpochText(std::string_view text);

// base (a 14-digit calendar text) plus seconds (>= 0); none when base is not
// a calendar text.
std::optional<std::string> addCalendarSeconds(std::string_view base, int64_t seconds);

int daysInMonth(int year, int month);
