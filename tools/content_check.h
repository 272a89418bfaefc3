// The content a writers' tool reads, loaded and checked as the game checks it,
// with every problem placed where an editor can jump to it: file, line and
// column (of the JSON error, or of the value the JSON path names), the line
// itself with a caret under the place, and each problem once.
//
//   ContentCheck check = checkContent("draft");   // "" for the shipped content
//   for (const PlacedProblem& p : check.problems) fputs(placedProblemText(p).c_str(), stderr);
//   if (check.errors) return 1;
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversation/content_types.h"

struct PlacedProblem {
    ContentProblem problem;
    int line = 0;            // 1-based; 0 when the file could not be read
    int column = 0;          // 1-based, in characters
    std::string sourceLine;  // the line, cut around the column when it is long
    int caret = 0;           // the caret's column within sourceLine, in terminal cells
};

struct ContentCheck {
    std::vector<PlacedProblem> problems;  // file by file, in the validator's order
    int errors = 0;
    int warnings = 0;
};

// The shipped content as the game finds it: the folder "content" beside the
// executable (the game's search path under its resource root), never the
// working directory.
std::string shippedContentRoot();

// Loads root (empty: shippedContentRoot()) into the content library and
// checks it with the game's validator.
ContentCheck checkContent(const std::string& root);

// Places the problems of an already loaded library (tests and the timed lints).
ContentCheck placeProblems(std::vector<ContentProblem> problems);

// "file:line:column: error: field: message" (warning[code] for a warning),
// then the line and the caret.
std::string placedProblemText(const PlacedProblem& p);

// {"errors":N,"warnings":N,"problems":[{"file","line","column","severity","code","field","message"}]}
std::string contentCheckJson(const ContentCheck& check);

// The byte at which the value a JSON path ("questions[4].answers[1]",
// "characters[2].profile.age") starts in text; a trailing " (...)" note of the
// validator's is ignored. npos when the path is not in the text.
size_t jsonPathOffset(std::string_view text, std::string_view path);
