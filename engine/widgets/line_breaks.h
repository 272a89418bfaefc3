// Where a text may be broken into lines, by the Unicode line-breaking rules
// (ICU): between Chinese and Japanese characters, after the blanks that follow
// a Latin word, and always after a line break character.
//
//   std::vector<eng::LineBreak> breaks = eng::lineBreaks(U"Hello 世界\n!");
//   // {6, soft} {7, soft} {9, hard} {10, soft}: a break may come before code point 6, ...
#pragma once

#include <string_view>
#include <vector>

namespace eng {

struct LineBreak {
    size_t position;  // code point index the next line would start at
    bool mandatory;   // after a line break character
};

// Break opportunities in increasing order; the last one is the end of the text.
std::vector<LineBreak> lineBreaks(std::u32string_view text);

}  // namespace eng
