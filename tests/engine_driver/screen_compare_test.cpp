// Screenshots against their references: what the tolerance lets through,
// what it catches, pictures that cannot be compared, and the difference
// picture a failure leaves.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/driver/screen_compare.h"
#include "engine/scene/capture.h"
#include "tests/support/test_folder.h"

namespace {

constexpr int kSide = 100;  // 10,000 pixels: the share of 0.1% lets 10 differ

using Paint = std::function<void(int x, int y, uint8_t* rgba)>;

// A picture with a gradient in every channel, so that a change in any of them shows.
void background(int x, int y, uint8_t* rgba) {
    rgba[0] = static_cast<uint8_t>(40 + x * 2);
    rgba[1] = static_cast<uint8_t>(60 + y * 2);
    rgba[2] = static_cast<uint8_t>(120 + (x + y) / 2);
    rgba[3] = 255;
}

// Paints the background and then lets change alter it pixel by pixel; a null change leaves it as
// it is. The ASSERTs leave only this function, so a calling test goes on after a failure here.
void writePicture(const std::string& path, int width, int height, const Paint& change = nullptr) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are stepped by pitch, not by width * 4, because SDL may pad them. RGBA32 fixes
            // the order of the bytes in memory, so index 0 is red on any machine.
            uint8_t* rgba = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            background(x, y, rgba);
            if (change) change(x, y, rgba);
        }
    }
    ASSERT_TRUE(eng::savePng(surface, path));
    SDL_FreeSurface(surface);
}

// The first `count` pixels in reading order get `levels` added to red.
Paint offBy(int count, int levels) {
    return [=](int x, int y, uint8_t* rgba) {
        // Reading order is worked out from kSide, so this fits pictures of that width: a count of
        // 11 marks x = 0 to 10 of the first row. The sum must stay within 255 or the cast wraps it
        // into another difference. Red is at most 40 + 99 * 2 = 238, which leaves room for 12
        // everywhere, and the 200 is used only at x = 0, where red is 40.
        if (y * kSide + x < count) rgba[0] = static_cast<uint8_t>(rgba[0] + levels);
    };
}

class ScreenCompareTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = freshTestFolder("heartline_screen_compare");
        // The reference is the plain background, so a shot differs from it exactly where its Paint
        // changed something.
        writePicture(reference(), kSide, kSide);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string reference() const { return (dir_ / "reference.png").string(); }
    std::string shot() const { return (dir_ / "shot.png").string(); }
    std::string diff() const { return (dir_ / "shot.diff.png").string(); }
    eng::ScreenComparison compare() const { return eng::compareScreenFiles(reference(), shot(), diff()); }

    std::filesystem::path dir_;
};

TEST_F(ScreenCompareTest, RoundingPassesAndFaultsFail) {
    struct Case {
        const char* what;
        Paint change;
        bool matches;
        int64_t differing;
    };
    // The cases sit on both sides of three limits. A channel off by 8 is not counted and one off
    // by 9 is; 10 counted pixels of 10,000 pass and 11 do not; a counted pixel may be off by 64,
    // but a single one off by 65 fails the picture.
    const Case cases[] = {
        {"the same picture", nullptr, true, 0},
        {"every pixel off by the channel tolerance", offBy(kSide * kSide, 8), true, 0},
        {"the share of pixels off by the far limit", offBy(10, 64), true, 10},
        {"one pixel far off", offBy(1, 65), false, 1},
        {"one pixel of another colour", offBy(1, 200), false, 1},
        {"one pixel past the share, slightly off", offBy(11, 9), false, 11},
        {"many pixels slightly off", offBy(kSide * kSide / 2, 12), false, kSide * kSide / 2},
        {"a channel other than red: alpha",
         [](int x, int y, uint8_t* rgba) {
             // Alpha falls from 255 to 0, far past the 64 levels allowed, so this one pixel is
             // enough to fail.
             if (x == 3 && y == 4) rgba[3] = 0;
         },
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A difference picture left by an earlier case would make the check for its existence
        // meaningless.
        std::filesystem::remove(diff());
        writePicture(shot(), kSide, kSide, c.change);
        const eng::ScreenComparison result = compare();
        // A picture that differs is a result, not an error; error is kept for pictures that could
        // not be compared.
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.matches, c.matches);
        EXPECT_EQ(result.differing, c.differing);
        // A difference picture only where there is a fault to look at.
        EXPECT_EQ(result.diffWritten, !c.matches);
        EXPECT_EQ(std::filesystem::exists(diff()), !c.matches);
    }
}

TEST_F(ScreenCompareTest, TheDifferencePictureMarksWhereAndHowFar) {
    // Pixel (0,0) far off, (1,0) slightly off, the rest as they were.
    writePicture(shot(), kSide, kSide, [](int x, int y, uint8_t* rgba) {
        // Green is 60 in the first row, so it becomes 210 and 80. Neither wraps, and the
        // differences are exactly 150 and 20.
        if (y == 0 && x < 2) rgba[1] = static_cast<uint8_t>(rgba[1] + (x == 0 ? 150 : 20));
    });
    const eng::ScreenComparison result = compare();
    ASSERT_FALSE(result.matches);
    EXPECT_EQ(result.largest, 150);
    EXPECT_EQ(
        eng::describeDifference(result),
        "2 of 10000 pixels (0.020%, 0.100% allowed) differ by more than 8 levels, the largest by 150 (64 allowed)");

    SDL_Surface* loaded = IMG_Load(diff().c_str());
    ASSERT_NE(loaded, nullptr);
    // IMG_Load may return another pixel layout, depending on how the PNG is stored, so the picture
    // is converted before its bytes are read.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, kSide);
    EXPECT_EQ(picture->h, kSide);
    auto at = [picture](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
               std::to_string(p[3]);
    };
    EXPECT_EQ(at(0, 0), "255,0,0,255");    // far off: red
    EXPECT_EQ(at(1, 0), "255,255,0,255");  // slightly off: yellow
    // Elsewhere the shot in grey, dimmed to a quarter so that the marks stand out.
    uint8_t same[4];
    background(50, 60, same);
    // The weights add up to 77 + 150 + 29 = 256, so a shift by 8 would give the grey value and the
    // two further bits divide it by four. Here (140, 180, 175) sums to 42855, which gives 41. The
    // sum is shifted once, since rounding twice could come out differently.
    const int grey = (same[0] * 77 + same[1] * 150 + same[2] * 29) >> 10;
    const std::string g = std::to_string(grey);
    EXPECT_EQ(at(50, 60), g + "," + g + "," + g + ",255");
    SDL_FreeSurface(picture);
}

TEST_F(ScreenCompareTest, PicturesThatCannotBeComparedSaySo) {
    auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    // A header claiming 100000 x 100000 pixels, cut off after it.
    const std::string huge = signature + std::string("\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0", 16);
    struct Case {
        const char* what;
        std::function<void(const std::string& reference)> prepare;
        std::string error;
    };
    const std::string ref = reference();
    const Case cases[] = {
        {"a missing reference", [](const std::string& r) { std::filesystem::remove(r); },
         "cannot read " + ref + ": No such file or directory"},
        {"a reference that is not a PNG", [&](const std::string& r) { write(r, "GIF89a and more bytes here"); },
         ref + " is not a PNG picture"},
        {"an empty reference", [&](const std::string& r) { write(r, ""); }, ref + " is not a PNG picture"},
        {"a reference cut off after its header",
         [&](const std::string& r) {
             std::ifstream in(r, std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(in)), {});
             // The first 60 bytes go past the signature and the header chunk, 8 + 25 bytes, so the
             // size can be read and the failure comes from decoding what follows.
             write(r, bytes.substr(0, 60));
         },
         ref + " is not a readable PNG picture: "},
        {"a header too large to decode", [&](const std::string& r) { write(r, huge); },
         ref + " is 100000 x 100000 pixels; a screen is 1 to 4096 a side"},
        {"a shot of another size", [&](const std::string&) { writePicture(shot(), kSide, kSide + 1); },
         shot() + " is 100 x 101 pixels, " + ref + " 100 x 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePicture(reference(), kSide, kSide);
        writePicture(shot(), kSide, kSide);
        std::filesystem::remove(diff());
        // Both pictures are written anew first, so the fault made here is the only one, whatever
        // the case before did to the files.
        c.prepare(reference());
        const eng::ScreenComparison result = compare();
        EXPECT_FALSE(result.matches);
        // Compares only the beginning, since the message for an undecodable PNG goes on after the
        // colon with text this test does not fix.
        EXPECT_EQ(result.error.substr(0, c.error.size()), c.error);
        EXPECT_FALSE(result.diffWritten);
        EXPECT_FALSE(std::filesystem::exists(diff()));
    }
}

}  // namespace
