/*
 * Walks UTF-8 text one code point at a time and turns code points back into bytes. Decoding,
 * validating, counting and truncating are loops around next(), so they agree on where a character
 * starts and on how bad bytes count. next() needs an offset inside the text and moves it forward
 * by at least one byte, which is what ends those loops. Encoding puts U+FFFD in place of values
 * that UTF-8 cannot carry.
 */
#include "engine/base/utf8.h"

namespace eng::utf8 {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

char32_t next(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char c = byte(pos);
    size_t need;
    char32_t cp;
    char32_t minimum;
    if (c < 0x80) {
        ++pos;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        need = 1;
        cp = c & 0x1F;
        minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        need = 2;
        cp = c & 0x0F;
        minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        need = 3;
        cp = c & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // need counts the bytes after the lead, so pos + need is the index of the last one; E2 82 as
    // the whole text gives 0 + 2 >= 2.
    if (pos + need >= text.size()) {  // truncated sequence
        ++pos;
        return kReplacement;
    }
    for (size_t i = 1; i <= need; ++i) {
        if (!isContinuation(byte(pos + i))) {
            ++pos;
            return kReplacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0x03 << 6 | 0x29
        // = 0xE9.
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    // Refuses overlong forms (C0 80 would give 0, below 0x80), surrogates and values past
    // U+10FFFF. Only the lead byte is skipped, so the bytes after it are decoded afresh.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += need + 1;
    return cp;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so this is enough room.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out.push_back(next(text, pos));
    return out;
}

std::string encode(char32_t cp) {
    std::string out;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string encode(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) out += encode(cp);
    return out;
}

bool isValid(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        if (next(text, pos) == kReplacement) {
            // A literal U+FFFD in the text is valid; a decoding failure advances one byte.
            if (pos - start != 3) return false;
        }
    }
    return true;
}

std::string sanitize(std::string_view text) {
    if (isValid(text)) return std::string(text);
    return encode(decode(text));
}

size_t length(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) next(text, pos);
    return n;
}

// For the bytes 61 C3 A9 and a limit of 2, the second character would end at 3, so only the first
// byte is returned. The result views the caller's bytes.
std::string_view truncateBytes(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t after = pos;
        next(text, after);
        if (after > maxBytes) break;
        end = pos = after;
    }
    return text.substr(0, end);
}

std::string_view truncateChars(std::string_view text, size_t maxChars) {
    size_t pos = 0;
    for (size_t n = 0; n < maxChars && pos < text.size(); ++n) next(text, pos);
    return text.substr(0, pos);
}

std::vector<size_t> boundaries(std::string_view text) {
    std::vector<size_t> out;
    for (size_t pos = 0; pos < text.size();) {
        out.push_back(pos);
        next(text, pos);
    }
    return out;
}

}  // namespace eng::utf8
