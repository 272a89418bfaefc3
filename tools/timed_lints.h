// The lints that need the pacing: texts checked against when the simulated
// runs deliver them.
//
// - time-word: a line that names a jump of days ("明天", "昨天", "一个月"...)
//   while it follows the partner's previous message by less than
//   kDayJumpSeconds in some run; or names a time of day ("早上", "晚上",
//   "晚安"...) while, from the tools' first start at 12:00, a run delivers it
//   outside that time of day. Both say the interval the line actually follows.
// - cross-route: a line that names another partner of the same list (full
//   name, with or without its space, short name, or given name) while in
//   some run that partner has not yet appeared when the line is delivered;
//   the warning gives both events and their times.
//
//   std::vector<ContentProblem> w = timedLints("M", runs);   // content loaded
#pragma once

#include <string_view>
#include <vector>

#include "conversation/content_types.h"
#include "tools/list_runs.h"

inline constexpr int64_t kDayJumpSeconds = 8 * 3600;

std::vector<ContentProblem> timedLints(std::string_view list, const std::vector<ListRun>& runs,
                                       int64_t firstStart = kToolFirstStartEpoch);
