// The software-drawn frame shown in a window of any size: as large as fits,
// centred, bars beside or above it, smoothed (bilinear). Every window pixel is
// worked out from the whole frame's place in the window, never from the part
// being shown, so that parts of the frame shown one frame after another meet
// as the whole frame shown at once would.
//
//   SDL_Rect fit = window_scaling::fit(frame->w, frame->h, window->w, window->h);
//   SDL_Rect shown = scaler.show(*frame, *window, fit, changed);   // then SDL_UpdateWindowSurfaceRects
#pragma once

#include <SDL_rect.h>
#include <SDL_surface.h>

#include <array>
#include <cstdint>
#include <vector>

namespace eng::window_scaling {

// Where a frame of the size lands in a window of the size.
SDL_Rect fit(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

// Whether show() can write the window's pixels (32 bits, red, green and blue
// where ARGB8888 has them); else the caller leaves the scaling to SDL.
bool canShowIn(const SDL_Surface& window);

// Shows frames in a window. The frame pixels each window pixel is mixed from
// are worked out once for a frame size and fit, not for every part shown.
class Scaler {
public:
    // widest: with the widest instructions the processor has (AVX2 where
    // there), else SSE2 alone; either writes the same pixels.
    explicit Scaler(bool widest = true);

    // Writes the window pixels that show the part of the frame (an ARGB8888
    // surface; frame pixels) and returns them, within `fit`; empty when the
    // part is not on the frame.
    SDL_Rect show(const SDL_Surface& frame, SDL_Surface& window, const SDL_Rect& fit, const SDL_Rect& part);

private:
    // Along the frame's width, for each window column of the fit: the frame
    // pixel at or before its sample and the weights (in 256ths, summing to
    // 256) of that pixel and the next, four times over (one per channel).
    // The last frame pixel is sampled as the one before it weighted 0 and
    // itself 256, so that the pair read is always on the row.
    struct Columns {
        std::vector<int> left;
        std::vector<std::array<int16_t, 8>> weights;
        // The weights of the four columns from each, for AVX2.
        std::vector<std::array<int16_t, 32>> fours;
    };
    // Along the frame's height, for each window row of the fit: the two frame
    // rows it lies between and the weight of the lower (0 to 255).
    struct Rows {
        std::vector<int> upper, lower;
        std::vector<uint16_t> weight;
    };
    void prepare(int frameWidth, int frameHeight, const SDL_Rect& fit);
    // The frame row scaled across the window columns [from, to) of the fit,
    // four 16-bit channels a pixel; kept for the next window row.
    const int16_t* across(const SDL_Surface& frame, int row, int from, int to, int keep);

    SDL_Rect preparedFit_{0, 0, 0, 0};
    int preparedWidth_ = 0, preparedHeight_ = 0;
    Columns columns_;
    Rows rows_;
    // Two frame rows scaled across: the rows they hold, -1 for none.
    std::array<std::vector<int16_t>, 2> scaled_;
    std::array<int, 2> scaledRow_{-1, -1};
    bool avx2_ = false;
};

// The frame pixel under a window pixel (a mouse position); outside the
// frame over the bars beside it.
SDL_Point toFrame(const SDL_Rect& fit, int frameWidth, int frameHeight, int x, int y);

}  // namespace eng::window_scaling
