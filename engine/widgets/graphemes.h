// User-perceived characters (grapheme clusters, by ICU's rules) in UTF-8
// text: what one backspace removes ("❤️", a flag, a letter with its accents)
// and where a cut may fall without splitting one.
//
//   text.erase(eng::graphemes::lastStart(text));                 // backspace
//   std::string_view head = eng::graphemes::prefixWithin(text, 8); // at most 8 code points
#pragma once

#include <cstddef>
#include <string_view>

namespace eng::graphemes {

// Byte offset where the text's last grapheme starts; 0 for empty text.
size_t lastStart(std::string_view utf8);
// The longest prefix made of whole graphemes that holds at most maxCodePoints
// code points (the length the edit box counts).
std::string_view prefixWithin(std::string_view utf8, size_t maxCodePoints);

}  // namespace eng::graphemes
