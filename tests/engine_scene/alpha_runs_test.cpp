// A picture's rows as clear, opaque, one-colour and mixed runs, and the
// software blend that copies, fills, skips and blends along them: the runs a row maps to, and
// drawings of shaped pictures (their runs cut at every offset, by the
// target's edges, by clips) against the same drawings left to SDL, bit for bit.
#include "engine/scene/alpha_runs.h"
#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"
#include "canvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace eng;

namespace {

// A row written as '.' clear, '#' opaque, '=' opaque in one colour, '+' in
// between, and its runs as "C9 O8 M3 F8" (kind and length).
std::vector<uint32_t> rowOf(const std::string& pattern) {
    std::vector<uint32_t> pixels;
    for (char c : pattern) {
        const uint32_t alpha = c == '.' ? 0u : c == '#' || c == '=' ? 255u : 77u;
        pixels.push_back(alpha << 24 | (c == '=' ? 0x123456u : static_cast<uint32_t>(pixels.size()) * 0x10101u));
    }
    return pixels;
}

std::string runsOf(const AlphaRuns& runs, int y) {
    std::string out;
    int x = 0;
    for (const AlphaRuns::Run& run : runs.row(y)) {
        out +=
            std::string(out.empty() ? "" : " ") + "COMF"[static_cast<int>(run.kind())] + std::to_string(run.end() - x);
        x = run.end();
    }
    return out;
}

TEST(AlphaRuns, RowsMapToRunsWithShortStretchesCountedAsMixed) {
    struct Case {
        const char* row;
        const char* runs;
    } cases[] = {
        {"..........", "C10"},
        {"##########", "O10"},
        {"+", "M1"},
        {".........+++++########################++", "C9 M5 O24 M2"},
        {"++#######++", "M11"},        // seven opaque pixels: not worth a run of their own
        {"++########++", "M2 O8 M2"},  // eight are
        {"...########", "M3 O8"},      // a short clear start joins the mixed run
        {"#######........", "M7 C8"},
        {"++.......#######........", "M16 C8"},  // short stretches one after another make one mixed run
        {"========", "F8"},                      // filled, not copied
        {"++========#########", "M2 O17"},       // one colour in part of an opaque run: copied
        {"=======#", "O8"},
        {"...=====....=", "M13"},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> pixels = rowOf(c.row);
        const auto width = static_cast<int>(pixels.size());
        const AlphaRuns runs = AlphaRuns::of(reinterpret_cast<const uint8_t*>(pixels.data()), width * 4, width, 1);
        EXPECT_EQ(runsOf(runs, 0), c.runs) << c.row;
    }
}

TEST(AlphaRuns, EachRowHasItsOwnRunsAndNoiseIsMixedThroughout) {
    // Two rows read through the pitch, the second unlike the first.
    std::vector<uint32_t> two = rowOf("##########..........");
    const std::vector<uint32_t> second = rowOf("..........##########");
    two.insert(two.end(), second.begin(), second.end());
    const AlphaRuns rows = AlphaRuns::of(reinterpret_cast<const uint8_t*>(two.data()), 20 * 4, 20, 2);
    EXPECT_EQ(runsOf(rows, 0), "O10 C10");
    EXPECT_EQ(runsOf(rows, 1), "C10 O10");

    std::string noise;
    for (int i = 0; i < 64; ++i) noise += i % 9 < 8 ? '#' : '+';  // two runs in nine pixels: too many
    const std::vector<uint32_t> pixels = rowOf(noise);
    const AlphaRuns mixed = AlphaRuns::of(reinterpret_cast<const uint8_t*>(pixels.data()), 64 * 4, 64, 1);
    EXPECT_EQ(runsOf(mixed, 0), "M64");

    EXPECT_EQ(AlphaRuns::of(nullptr, 0, 0, 0).width(), 0);
}

PieceDraw randomDraw(std::mt19937& random, Texture* picture) {
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    PieceDraw d{picture, wholeOf(*picture), {}, {}, 255, false, std::nullopt};
    if (random() % 2 == 0) {  // a piece, from every x: runs cut at their start, middle and end
        const int x = below(w), y = below(h);
        d.source = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(1 + below(w - x)),
                    static_cast<float>(1 + below(h - y))};
    }
    const float scale = random() % 8 == 0 ? 1.5f : 1.0f;
    d.world = Affine::translation(uniform(-70, kWidth + 5), uniform(-70, kHeight + 5)) * Affine::scaling(scale, scale);
    switch (random() % 4) {
        case 0: d.tint = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), 51}; break;  // text
        case 1: d.opacity = static_cast<uint8_t>(random()); break;
        default: break;  // drawn as it is
    }
    if (random() % 4 == 0) d.clip = Rect(uniform(0, kWidth), uniform(0, kHeight), uniform(0, 90), uniform(0, 60));
    return d;
}

}  // namespace

TEST(AlphaRunsBlend, ShapedPicturesDrawnAlongTheirRunsMatchSDLBitForBit) {
    std::mt19937 random(20270102);
    // A backdrop with every alpha, so that a pixel wrongly left or copied shows.
    RefPtr<Texture> backdrop = picture(random, kWidth, kHeight, -1);
    RefPtr<Texture> pictures[] = {shapedPicture(random, 90, 40),          shapedPicture(random, 27, 40),
                                  shapedPicture(random, 9, 30),           shapedPicture(random, 1, 5),
                                  shapedPicture(random, kWidth + 30, 25), picture(random, 50, 20, 255),
                                  shapedPicture(random, 27, 40, true)};  // a letter
    std::vector<PieceDraw> draws;
    for (int i = 0; i < 800; ++i) draws.push_back(randomDraw(random, pictures[i % 7].get()));

    Canvas direct(true), reference(false);
    paintPieces(*direct.renderer, draws, *backdrop);
    paintPieces(*reference.renderer, draws, *backdrop);
    SDL_Surface* got = direct.renderer->readPixels();
    SDL_Surface* want = reference.renderer->readPixels();
    ASSERT_TRUE(got && want);
    EXPECT_EQ(differingPixels(got, want), 0);
    SDL_FreeSurface(got);
    SDL_FreeSurface(want);
    // Drawn by the renderer itself, the opaque picture and the scaled ones too.
    EXPECT_GT(direct.renderer->drawCounts().softwareBlends, 650u);
    EXPECT_EQ(reference.renderer->drawCounts().softwareBlends, 0u);
}
