// UTF-8 helpers. Invalid bytes decode as U+FFFD, one per bad byte, so that
// any byte string can be shown and measured without failing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at byte offset pos and advances pos past it.
char32_t next(std::string_view text, size_t& pos);
std::u32string decode(std::string_view text);
std::string encode(char32_t codePoint);
std::string encode(std::u32string_view codePoints);

bool isValid(std::string_view text);
// The text with every invalid sequence replaced by U+FFFD.
std::string sanitize(std::string_view text);
// Number of code points (invalid bytes count one each).
size_t length(std::string_view text);
// The longest prefix of at most maxBytes bytes that ends on a character boundary.
std::string_view truncateBytes(std::string_view text, size_t maxBytes);
// The first maxChars code points.
std::string_view truncateChars(std::string_view text, size_t maxChars);
// Byte offsets where each code point starts.
std::vector<size_t> boundaries(std::string_view text);

}  // namespace eng::utf8
