/*
 * Checks how a window is fitted to a screen, put back at a saved place, and written to and read
 * from text. Rectangles hold x, y, width and height of the content alone, so the borders must also
 * fit around them on the screen. Fitting and restoring share one border set, which costs 24 rows
 * and 2 columns.
 */
#include "engine/backend/window_geometry.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// The default frame with its navigation bar, and openbox's title bar.
constexpr WindowRect kPhone{0, 0, 450, 1029};
constexpr WindowBorders kTitleBar{23, 1, 1, 1};

struct FitCase {
    const char* screen;
    WindowRect usable;
    WindowRect natural;
    WindowRect expected;
};

// On 1366x768 the borders leave 744 rows, and 744 * 450 / 1029 rounds down to a width of 325. With
// borders that is 327 wide, so half the spare 1039 columns, 519, plus the left border gives x =
// 520. The 120x200 minimum outranks the screen, hence the negative position.
TEST(FitWindow, TakesTheNaturalSizeWhereItFitsElseTheLargestOfItsShape) {
    const FitCase cases[] = {
        {"1920x1080: room for the phone's own pixels", {0, 0, 1920, 1080}, kPhone, {735, 36, 450, 1029}},
        {"1366x768: shrunk, shape kept", {0, 0, 1366, 768}, kPhone, {520, 23, 325, 744}},
        {"a panel at the top of a second screen", {1920, 40, 1280, 984}, kPhone, {2350, 63, 419, 960}},
        {"a tall frame on a wide screen", {0, 0, 1366, 768}, {0, 0, 768, 1116}, {427, 23, 512, 744}},
        {"smaller than anything playable: the minimum", {0, 0, 100, 150}, kPhone, {-10, -14, 120, 200}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.screen);
        WindowRect fit = fitWindow(c.natural, c.usable, kTitleBar);
        EXPECT_EQ(fit, c.expected) << fit.x << " " << fit.y << " " << fit.w << " " << fit.h;
    }
}

TEST(FitWindow, KeepsTheShapeWithinAPixel) {
    WindowRect fit = fitWindow(kPhone, {0, 0, 1366, 768}, kTitleBar);
    // One pixel of width changes the ratio by 1 / h, so only rounding to whole pixels is
    // tolerated.
    EXPECT_NEAR(static_cast<double>(fit.w) / fit.h, 450.0 / 1029.0, 1.0 / fit.h);
    EXPECT_LE(fit.y + fit.h + kTitleBar.bottom, 768);
    EXPECT_GE(fit.y - kTitleBar.top, 0);
}

struct RestoreCase {
    const char* what;
    WindowRect saved;
    std::optional<WindowRect> expected;
};

// The overhanging case would end at 200 + 744 + 1 = 945, so y becomes 768 - 1 - 744 = 23. The last
// case has its centre at -900 + 372 = -528, on no screen.
TEST(RestoreWindow, KeepsAPlaceOnAConnectedScreenAndDropsOneOnNone) {
    const std::vector<WindowRect> screens = {{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
    const RestoreCase cases[] = {
        {"as it was", {100, 23, 325, 744}, WindowRect{100, 23, 325, 744}},
        {"on the second screen", {2000, 40, 450, 1029}, WindowRect{2000, 40, 450, 1029}},
        {"hanging over the bottom edge: moved up", {100, 200, 325, 744}, WindowRect{100, 23, 325, 744}},
        {"too big for the small screen: shrunk in its own shape, moved off the left edge",
         {0, 23, 450, 1029},
         WindowRect{1, 23, 325, 744}},
        {"its screen is gone", {4000, 40, 450, 1029}, std::nullopt},
        {"centre above every screen", {100, -900, 326, 744}, std::nullopt},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(restoreWindow(c.saved, screens, kTitleBar), c.expected);
    }
}

TEST(WindowPlace, RoundTripsAndRefusesWhatIsNotAPlace) {
    WindowRect place{-40, 23, 326, 744};
    EXPECT_EQ(parseWindowPlace(formatWindowPlace(place)), place);
    for (const char* bad : {"", "1 2 3", "1 2 326 744 5", "a b c d", "0 0 10 10", "0 0 326 99999", "999999 0 326 744",
                            "0 0 326 744x", "0 0 3.5 744"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseWindowPlace(bad));
    }
}

}  // namespace
}  // namespace eng
