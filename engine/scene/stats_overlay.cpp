// Frame-statistics overlay: see stats_overlay.h.
#include "engine/scene/stats_overlay.h"

#include "engine/scene/renderer.h"

#include <cstdio>
#include <string>

namespace eng {

namespace {

// 3 x 5 block digits, one row per byte, three low bits per row.
constexpr unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void drawText(Renderer& renderer, const std::string& text, float x, float y, float cell) {
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            const auto& rows = kDigits[ch - '0'];
            // Row 0 is the top of the glyph, so it goes at y + 4 cells, as y grows upwards. Bit 4
            // is the left column: a row of 6 lights the left and middle cells.
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (rows[row] & (4 >> col))
                        renderer.fillRect(
                            Affine::identity(),
                            {x + static_cast<float>(col) * cell, y + static_cast<float>(4 - row) * cell, cell, cell},
                            {255, 255, 255, 255});
        } else if (ch == '.') {
            renderer.fillRect(Affine::identity(), {x + cell, y, cell, cell}, {255, 255, 255, 255});
        }
        // Three cells of glyph and one of gap; a character that is neither digit nor point leaves
        // a blank of the same width.
        x += cell * 4;
    }
}

}  // namespace

void drawStatsOverlay(Renderer& renderer, float smoothedDelta, uint64_t frames) {
    float cell = 3 / renderer.scale();
    char fps[32], ms[32], count[32];
    // A delta of 0.02 seconds gives 50.0 here and 20.0 milliseconds below; zero or less shows 0.0
    // instead of dividing.
    std::snprintf(fps, sizeof fps, "%.1f", smoothedDelta > 0 ? 1.0f / smoothedDelta : 0.0f);
    std::snprintf(ms, sizeof ms, "%.1f", smoothedDelta * 1000.0f);
    std::snprintf(count, sizeof count, "%llu", static_cast<unsigned long long>(frames));
    // Filled first, so that the digits land on top. Starting one cell in, ten characters end
    // exactly at the 40-cell edge.
    renderer.fillRect(Affine::identity(), {0, 0, cell * 4 * 10, cell * 20}, {0, 0, 0, 160});
    drawText(renderer, count, cell, cell * 14, cell);
    drawText(renderer, ms, cell, cell * 7.5f, cell);
    drawText(renderer, fps, cell, cell, cell);
}

}  // namespace eng
