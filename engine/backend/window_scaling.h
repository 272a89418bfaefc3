// The software-drawn frame shown in a window of any size: as large as fits,
// centred, bars beside or above it, smoothed (bilinear). Every window pixel is
// worked out from the whole frame's place in the window, never from the part
// being shown, so that parts of the frame shown one frame after another meet
// as the whole frame shown at once would.
//
//   SDL_Rect fit = window_scaling::fit(frame->w, frame->h, window->w, window->h);
//   SDL_Rect shown = window_scaling::show(*frame, *window, fit, changed);   // then SDL_UpdateWindowSurfaceRects
#pragma once

#include <SDL_rect.h>
#include <SDL_surface.h>

namespace eng::window_scaling {

// Where a frame of the size lands in a window of the size.
SDL_Rect fit(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

// Whether show() can write the window's pixels (32 bits, red, green and blue
// where ARGB8888 has them); else the caller leaves the scaling to SDL.
bool canShowIn(const SDL_Surface& window);

// Writes the window pixels that show the part of the frame (an ARGB8888
// surface; frame pixels) and returns them, within `fit`; empty when the part
// is not on the frame.
SDL_Rect show(const SDL_Surface& frame, SDL_Surface& window, const SDL_Rect& fit, const SDL_Rect& part);

// The frame pixel under a window pixel (a mouse position); outside the
// frame over the bars beside it.
SDL_Point toFrame(const SDL_Rect& fit, int frameWidth, int frameHeight, int x, int y);

}  // namespace eng::window_scaling
