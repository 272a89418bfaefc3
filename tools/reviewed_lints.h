// Warnings an editor has read and judged fine as written (a time word that
// names a plan, not time gone by; a partner named as someone the route has
// already told of), kept beside the content so that the build stays quiet
// about them while every new warning still shows:
//
//   content/M/reviewed_lints.json
//   {"reviewed": [{"file": "script_0.json", "field": "questions[6].text",
//                  "code": "time-word", "why": "a habit, not an elapsed time"}]}
//
// "file" is relative to the folder the list sits in; every entry needs its
// reason. An entry that matches no warning any more is itself a warning, so
// that the list never hides a line that has changed since it was read.
//
//   ContentCheck check = ...;
//   const int hidden = applyReviewedLints(root, check);
#pragma once

#include <string>

#include "tools/content_check.h"

// Drops the reviewed warnings from check (in the folders of root and its
// lists M and F) and adds the problems of the review files themselves;
// returns how many warnings were dropped.
int applyReviewedLints(const std::string& root, ContentCheck& check);
