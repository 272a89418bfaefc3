// Grapheme clusters over ICU: see graphemes.h.
#include "engine/widgets/graphemes.h"

#include "engine/base/log.h"
#include "engine/base/utf8.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>
#include <vector>

namespace eng::graphemes {

namespace {

icu::BreakIterator* characterIterator() {
    static std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            log::error("EditBox: no character rules: %s", u_errorName(status));
            made.reset();
        }
        return made;
    }();
    return iterator.get();
}

// Byte offsets of every grapheme start, and the text's end. Without ICU's
// rules every code point counts as one.
std::vector<size_t> starts(std::string_view text) {
    std::vector<size_t> out;
    icu::BreakIterator* it = characterIterator();
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = it ? utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status) : nullptr;
    if (!ut || U_FAILURE(status)) {
        if (ut) utext_close(ut);
        out = utf8::boundaries(text);
        out.push_back(text.size());
        return out;
    }
    it->setText(ut, status);
    for (int32_t at = it->first(); at != icu::BreakIterator::DONE; at = it->next())
        out.push_back(static_cast<size_t>(at));
    utext_close(ut);
    // The iterator keeps a pointer to the text; leave it on an empty one.
    it->setText(icu::UnicodeString());
    return out;
}

}  // namespace

size_t lastStart(std::string_view utf8) {
    if (utf8.empty()) return 0;
    std::vector<size_t> at = starts(utf8);
    return at.size() >= 2 ? at[at.size() - 2] : 0;
}

std::string_view prefixWithin(std::string_view utf8, size_t maxCodePoints) {
    size_t fits = 0;
    for (size_t end : starts(utf8)) {
        if (utf8::length(utf8.substr(0, end)) > maxCodePoints) break;
        fits = end;
    }
    return utf8.substr(0, fits);
}

}  // namespace eng::graphemes
