// Tinted, translucent drawing into a 32-bit ARGB pixel buffer, for the
// software renderer. SDL draws a picture with a colour and an alpha modulation
// through its generic per-pixel blitter, which is several times slower than
// its plain alpha blend; this does the same arithmetic, bit for bit, a few
// pixels at a time. It fills through the cache too: SDL fills (and copies) a
// large area past it, and everything drawn over such an area then reads the
// frame back from memory.
//
//   software_blend::blendModulated(srcRow, srcPitch, dstRow, dstPitch, w, h, {255, 0, 0, 128});
//
// Per channel, with integer division: the picture's colour times the tint,
// its alpha times the opacity, the colour premultiplied by that alpha, then
// dst = src + dst * (255 - alpha) / 255 (alpha too).
#pragma once

#include "engine/scene/alpha_runs.h"

#include <cstdint>

namespace eng::software_blend {

struct Modulation {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// A picture with an alpha drawn as it is, as SDL's own ARGB blend draws it
// (its arithmetic, four pixels at a time where SDL takes one):
// dst = src * a / 256 + dst * (255 - a) / 256 per channel, truncated each; a
// clear source pixel leaves dst, an opaque one replaces it.
void blendPlain(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int width, int height);

// Both buffers hold ARGB8888 pixels (alpha in the top byte); pitches in bytes.
void blendModulated(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int width, int height,
                    Modulation modulation);

// Every pixel of the width x height area set to the ARGB pixel, through the
// cache (SDL's own fill writes a large area past it).
void fill(uint8_t* dst, int dstPitch, int width, int height, uint32_t pixel);
// The pixels copied as they are, through the cache as well.
void copy(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int width, int height);

// A part of a picture whose runs are known: pixels is where the part starts,
// at (x, y) of the picture the runs describe.
struct Picture {
    const uint8_t* pixels;
    int pitch;
    const AlphaRuns* runs;
    int x, y;
};

// The same blends, the same pixels: along the picture's runs, an opaque run
// copied (or only tinted), a clear one left out. A part the runs do not
// describe (no runs, or beyond their size) is blended pixel by pixel.
void blendPlain(const Picture& picture, uint8_t* dst, int dstPitch, int width, int height);
void blendModulated(const Picture& picture, uint8_t* dst, int dstPitch, int width, int height, Modulation modulation);

}  // namespace eng::software_blend
