// Where a picture is clear, opaque or in between, row by row: the software
// blend copies an opaque stretch (or fills it, when it is one colour), skips a
// clear one and blends only the rest. Bubbles, icons and buttons are mostly
// opaque inside a thin soft edge, so most of their pixels need neither the
// target's pixel nor any arithmetic, and a bubble's not even its own.
//
//   AlphaRuns runs = AlphaRuns::of(pixels, pitch, width, height);  // ARGB8888
//   for (const AlphaRuns::Run& run : runs.row(y)) ...              // left to right, ending at width
//
// A clear or opaque stretch shorter than kShortest pixels is counted as mixed:
// blending it gives the same pixels, and stepping from run to run would cost
// more than it saves. A picture with more runs than three a row and one in
// kFewestPixelsPerRun pixels (noise) is mapped as mixed throughout, so that a
// map never takes more than a small part of its picture's memory.
// Its largest rectangle of opaque runs, found with the runs, is what the
// picture drawn at its size surely hides of what lies below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class AlphaRuns {
public:
    // OneColour: opaque, every pixel the run's first.
    enum class Kind : uint8_t { Clear, Opaque, Mixed, OneColour };
    struct Run {
        uint32_t packed;  // the kind in the top two bits, the end below
        Kind kind() const { return static_cast<Kind>(packed >> 30); }
        // One past the run's last pixel.
        int end() const { return static_cast<int>(packed & kEndMask); }
    };
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Row {
        const Run* first;
        const Run* last;  // one past
        const Run* begin() const { return first; }
        const Run* end() const { return last; }
    };
    static constexpr int kShortest = 8;
    static constexpr std::size_t kFewestPixelsPerRun = 8;
    static constexpr uint32_t kEndMask = (1u << 30) - 1;

    // The runs of width x height ARGB8888 pixels (alpha in the top byte).
    static AlphaRuns of(const uint8_t* pixels, int pitch, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The runs of row y (0 <= y < height()), which together cover [0, width()).
    Row row(int y) const {
        const Run* base = runs_.data();
        return {base + rowStarts_[static_cast<std::size_t>(y)], base + rowStarts_[static_cast<std::size_t>(y) + 1]};
    }
    // Every pixel that is not clear is white (a letter): tinted, its colour is the tint's.
    bool white() const { return white_; }
    // The largest rectangle all of whose pixels lie in opaque runs; empty when there is none.
    Area opaqueInterior() const { return interior_; }
    std::size_t bytes() const { return rowStarts_.capacity() * sizeof(uint32_t) + runs_.capacity() * sizeof(Run); }

private:
    // Left to right along each row's runs, the opaque pixels above each one
    // standing in a column: the largest rectangle on each row's such columns.
    void findOpaqueInterior();

    int width_ = 0, height_ = 0;
    Area interior_;
    bool white_ = false;
    std::vector<uint32_t> rowStarts_;  // height + 1 indices into runs_
    std::vector<Run> runs_;
};

}  // namespace eng
