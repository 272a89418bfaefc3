// The frame-statistics overlay: frames per second and frame time in small
// block digits at the bottom-left corner, drawn by the director when asked.
#pragma once

#include <cstdint>

namespace eng {

class Renderer;

void drawStatsOverlay(Renderer& renderer, float smoothedDelta, uint64_t frames);

}  // namespace eng
