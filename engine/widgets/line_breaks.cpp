// Line break opportunities over ICU: see line_breaks.h.
#include "engine/widgets/line_breaks.h"

#include "engine/base/log.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace eng {

namespace {

// Making a break iterator loads its rules; one serves every layout of the
// (single) main thread.
icu::BreakIterator* lineIterator() {
    static std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            log::error("Label: no line breaking rules: %s", u_errorName(status));
            made.reset();
        }
        return made;
    }();
    return iterator.get();
}

}  // namespace

std::vector<LineBreak> lineBreaks(std::u32string_view text) {
    std::vector<LineBreak> breaks;
    if (text.empty()) return breaks;
    icu::BreakIterator* it = lineIterator();
    if (!it) {
        breaks.push_back({text.size(), false});
        return breaks;
    }
    // ICU counts UTF-16 units; map them back to code points.
    icu::UnicodeString units;
    std::vector<size_t> codePointAt;
    codePointAt.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<UChar32>(text[i]);
        bool valid = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        units.append(valid ? c : static_cast<UChar32>(0xFFFD));
        while (codePointAt.size() < static_cast<size_t>(units.length())) codePointAt.push_back(i);
    }
    codePointAt.push_back(text.size());
    it->setText(units);
    for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) {
        int32_t status = it->getRuleStatus();
        bool mandatory = status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT;
        breaks.push_back({codePointAt[static_cast<size_t>(p)], mandatory});
    }
    return breaks;
}

}  // namespace eng
