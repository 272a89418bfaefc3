// Compares a screenshot with a reference picture of the same screen, per
// pixel with a tolerance, and draws where they differ.
//
// Rendering the same scene twice gives the same bytes here, but the pictures
// must also survive what does not change what a player sees: rounding of
// blends and of scaled pictures by another SDL or pixman release, or a
// renderer that redraws only the changed part of a frame. Those move a
// channel by a few levels, on a few pixels. A fault moves many levels: a
// wrong colour, a missing icon, a row in the wrong place.
//
//   eng::ScreenComparison c = eng::compareScreenFiles("reference/hub.png", "hub.png", "hub.diff.png");
//   if (!c.error.empty()) ...;          // a picture that cannot be read, sizes that differ
//   else if (!c.matches) ...;           // c.diffWritten: the difference picture is there
#pragma once

#include <cstdint>
#include <string>

namespace eng {

struct ScreenTolerance {
    // A pixel whose channels (red, green, blue, alpha) are each within this
    // many levels of the reference's is the same pixel: blend and filter
    // rounding stays within a few levels.
    int channel = 8;
    // At most this share of the pixels may differ beyond channel (0.1%: about
    // 890 of a 640 x 1386 screen, the antialiased edges of a few glyphs or of
    // one scaled picture; a missing read receipt is about 1,000)...
    double share = 0.001;
    // ...and none of them by more than this many levels in a channel: rounding
    // never gets there, a changed colour or a moved edge does, so one wrong
    // pixel that far off fails.
    int far = 64;
};

struct ScreenComparison {
    bool matches = false;
    std::string error;  // not compared: what could not be read, or the two sizes
    int width = 0, height = 0;
    int64_t differing = 0;  // pixels beyond the channel tolerance
    int largest = 0;        // the largest channel difference of any pixel
    bool diffWritten = false;
};

// Compares shot with reference. When they differ beyond the tolerance and
// diffPath is not empty, writes there the shot dimmed to grey, every pixel
// off by more than far in red and every other differing pixel in yellow.
// Pictures are PNG files of at most 4096 pixels a side and 64 MiB.
ScreenComparison compareScreenFiles(const std::string& reference, const std::string& shot, const std::string& diffPath,
                                    const ScreenTolerance& tolerance = {});

// One line for a person: "N of M pixels (P%) differ by more than C levels, the largest by L".
std::string describeDifference(const ScreenComparison& comparison, const ScreenTolerance& tolerance = {});

}  // namespace eng
