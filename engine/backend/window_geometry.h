// Where the game's window goes and how big it is: the phone's shape at its
// own pixels where the screen has room, else the largest copy of that shape
// the screen's usable area holds (title bar and frame included), centred; a
// place and size the player chose last time when it still lies on a screen.
// Pure arithmetic on rectangles, so that it is tested without a display.
//
//   WindowRect fit = fitWindow({450, 1029}, usable, borders);
//   std::optional<WindowRect> kept = restoreWindow(*parseWindowPlace(text), displays, borders);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Pixels; x, y of the top-left corner of the window's drawing area.
struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

// What the window manager adds around the drawing area.
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The smallest window in which the phone's controls can still be hit.
inline constexpr int kMinWindowWidth = 120;
inline constexpr int kMinWindowHeight = 200;

// The natural size, or the largest one of its shape inside the usable area
// with the borders around it; centred there.
WindowRect fitWindow(WindowRect natural, WindowRect usable, WindowBorders borders);

// The saved place when its centre lies in one of the usable areas: shrunk to
// what fits there (in its own shape) and moved fully inside it. Nothing
// when it lies on no connected display.
std::optional<WindowRect> restoreWindow(WindowRect saved, const std::vector<WindowRect>& usableAreas,
                                        WindowBorders borders);

// The place as one line "x y w h" and back; nothing for anything else (a
// hand-edited or torn file, numbers out of range).
std::string formatWindowPlace(const WindowRect& place);
std::optional<WindowRect> parseWindowPlace(std::string_view text);

}  // namespace eng
