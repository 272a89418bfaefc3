// A picture's rows as clear, opaque and mixed runs: see alpha_runs.h.
#include "engine/scene/alpha_runs.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace eng {

namespace {

// Turns a picture into packed runs, row after row, and then finds the largest opaque rectangle
// from those runs instead of the pixels. Each run stores just its kind and end, since it starts
// where the one before it ended. The rectangle search walks the rows through rowStarts_, so it has
// to come after both the row index and the noise fallback are final.
AlphaRuns::Kind kindOf(const uint8_t* pixel) {
    uint32_t p;
    std::memcpy(&p, pixel, 4);
    const uint32_t alpha = p >> 24;
    return alpha == 0 ? AlphaRuns::Kind::Clear : alpha == 255 ? AlphaRuns::Kind::Opaque : AlphaRuns::Kind::Mixed;
}

}  // namespace

AlphaRuns AlphaRuns::of(const uint8_t* pixels, int pitch, int width, int height) {
    AlphaRuns map;
    // The end shares 32 bits with the kind, so a width above kEndMask would spill into the kind;
    // such input gives an empty map of size 0 x 0.
    if (!pixels || width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kEndMask) return map;
    map.width_ = width;
    map.height_ = height;
    map.rowStarts_.reserve(static_cast<size_t>(height) + 1);
    map.white_ = true;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        const size_t rowStart = map.runs_.size();
        for (int x = 0; x < width && map.white_; ++x) {
            uint32_t p;
            std::memcpy(&p, row + 4 * x, 4);
            // A clear pixel's colour is ignored. The first visible pixel that is not white ends
            // this scan for all later rows too.
            map.white_ = p >> 24 == 0 || (p & 0xFFFFFFu) == 0xFFFFFFu;
        }
        map.rowStarts_.push_back(static_cast<uint32_t>(rowStart));
        for (int x = 0; x < width;) {
            Kind kind = kindOf(row + 4 * x);
            int end = x + 1;
            bool oneColour = true;
            for (; end < width && kindOf(row + 4 * end) == kind; ++end)
                oneColour = oneColour && std::memcmp(row + 4 * end, row + 4 * x, 4) == 0;
            // Demotion comes before the OneColour test, so a short stretch stays mixed even when
            // it has one colour.
            if (kind != Kind::Mixed && end - x < kShortest) kind = Kind::Mixed;
            if (kind == Kind::Opaque && oneColour) kind = Kind::OneColour;
            const uint32_t packed = static_cast<uint32_t>(kind) << 30 | static_cast<uint32_t>(end);
            // Neighbouring stretches differ in kind, so equal kinds meet here just when both are
            // mixed, and moving the end joins them. A row of 3 clear, 4 translucent and 13 opaque
            // pixels becomes mixed to 7, opaque to 20.
            if (map.runs_.size() > rowStart && map.runs_.back().kind() == kind)
                map.runs_.back().packed = packed;  // a short stretch joins the mixed run before it
            else
                map.runs_.push_back({packed});
            x = end;
        }
    }
    // The extra entry gives the last row its end, which row() reads at y + 1.
    map.rowStarts_.push_back(static_cast<uint32_t>(map.runs_.size()));
    // Noise would map to more runs than they save: every row one mixed run.
    const size_t rows = static_cast<size_t>(height), area = static_cast<size_t>(width) * rows;
    // For 100 x 10 pixels the limit is 30 + 125 = 155 runs.
    if (map.runs_.size() > 3 * rows + area / kFewestPixelsPerRun) {
        map.runs_.assign(rows, {static_cast<uint32_t>(Kind::Mixed) << 30 | static_cast<uint32_t>(width)});
        for (int y = 0; y <= height; ++y) map.rowStarts_[static_cast<size_t>(y)] = static_cast<uint32_t>(y);
    }
    map.runs_.shrink_to_fit();
    map.findOpaqueInterior();
    return map;
}

// Keeps, per column, how many opaque pixels end at row y, and finds the largest rectangle standing
// on that row with a stack of columns. Each column is pushed and popped at most once per row, so
// the cost stays proportional to the area.
void AlphaRuns::findOpaqueInterior() {
    const size_t width = static_cast<size_t>(width_);
    std::vector<int> heights(width, 0);
    std::vector<size_t> rising;  // columns whose heights rise left to right
    int64_t bestArea = 0;
    for (int y = 0; y < height_; ++y) {
        size_t x = 0;
        for (const Run& run : row(y)) {
            const bool opaque = run.kind() == Kind::Opaque || run.kind() == Kind::OneColour;
            for (const size_t end = static_cast<size_t>(run.end()); x < end; ++x)
                heights[x] = opaque ? heights[x] + 1 : 0;
        }
        rising.clear();
        // The extra step at i == width has height 0, which empties the stack so that rectangles
        // reaching the right edge are measured.
        for (size_t i = 0; i <= width; ++i) {
            const int h = i < width ? heights[i] : 0;
            while (!rising.empty() && heights[rising.back()] >= h) {
                const int tall = heights[rising.back()];
                rising.pop_back();
                // Columns from left to i - 1 are all at least tall high. With heights 2, 3, 3, 1,
                // column 2 is popped at i = 3 with left = 1, giving 2 x 3 = 6.
                const size_t left = rising.empty() ? 0 : rising.back() + 1;
                const int wide = static_cast<int>(i - left);
                if (static_cast<int64_t>(tall) * wide > bestArea) {
                    bestArea = static_cast<int64_t>(tall) * wide;
                    interior_ = {static_cast<int>(left), y - tall + 1, wide, tall};
                }
            }
            rising.push_back(i);
        }
    }
}

}  // namespace eng
