/*
 * Turns a wished-for or remembered window rectangle into one that suits a screen, and writes such
 * a rectangle as text and reads it back. Both ways of placing a window take the borders off the
 * usable area first and then shrink the drawing area by one scale for both sides. They differ in
 * the last step: one centres the result, the other moves the saved corner only as far as needed.
 * Nothing is remembered between calls.
 */
#include "engine/backend/window_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace eng {

namespace {

// Places a window may be given: far beyond any desktop of screens side by side.
constexpr int kMaxPlace = 100000;
constexpr int kMaxSide = 16384;

struct Room {
    int x, y, w, h;  // the part of the usable area the drawing area may take
};

Room roomInside(const WindowRect& usable, const WindowBorders& b) {
    // Borders wider than the area still leave a room of one pixel, so the scale worked out from it
    // stays above zero.
    return {usable.x + b.left, usable.y + b.top, std::max(1, usable.w - b.left - b.right),
            std::max(1, usable.h - b.top - b.bottom)};
}

// The size scaled by the largest factor up to 1 that fits the room; never below the minimum.
void shrinkToRoom(int& w, int& h, const Room& room) {
    // Both sides are divisors here and must be above zero. A 450 by 1000 window in an 800 by 500
    // room gets min(1, 1.78, 0.5) and becomes 225 by 500.
    double scale = std::min({1.0, static_cast<double>(room.w) / w, static_cast<double>(room.h) / h});
    w = std::max(kMinWindowWidth, static_cast<int>(std::floor(w * scale)));
    h = std::max(kMinWindowHeight, static_cast<int>(std::floor(h * scale)));
}

int clampInto(int at, int size, int roomStart, int roomSize) {
    // The outer max wins when the window is larger than the room, so the overhang goes to the
    // right or bottom.
    return std::max(roomStart, std::min(at, roomStart + roomSize - size));
}

bool contains(const WindowRect& area, int x, int y) {
    // The right and bottom edges are outside, so a centre on the seam of two adjoining screens
    // belongs to one of them.
    return x >= area.x && y >= area.y && x < area.x + area.w && y < area.y + area.h;
}

}  // namespace

WindowRect fitWindow(WindowRect natural, WindowRect usable, WindowBorders borders) {
    Room room = roomInside(usable, borders);
    WindowRect fit{0, 0, std::max(1, natural.w), std::max(1, natural.h)};
    shrinkToRoom(fit.w, fit.h, room);
    fit.x = room.x + (room.w - fit.w) / 2;
    fit.y = room.y + (room.h - fit.h) / 2;
    return fit;
}

std::optional<WindowRect> restoreWindow(WindowRect saved, const std::vector<WindowRect>& usableAreas,
                                        WindowBorders borders) {
    const int centreX = saved.x + saved.w / 2, centreY = saved.y + saved.h / 2;
    for (const WindowRect& area : usableAreas) {
        if (!contains(area, centreX, centreY)) continue;
        Room room = roomInside(area, borders);
        WindowRect kept = saved;
        shrinkToRoom(kept.w, kept.h, room);
        kept.x = clampInto(saved.x, kept.w, room.x, room.w);
        kept.y = clampInto(saved.y, kept.h, room.y, room.h);
        return kept;
    }
    return std::nullopt;
}

std::string formatWindowPlace(const WindowRect& place) {
    return std::to_string(place.x) + " " + std::to_string(place.y) + " " + std::to_string(place.w) + " " +
           std::to_string(place.h) + "\n";
}

std::optional<WindowRect> parseWindowPlace(std::string_view text) {
    int values[4] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int& value : values) {
        while (at < end && *at == ' ') ++at;
        // Reads without a terminating zero and reports a number too large for int as an error.
        auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc{}) return std::nullopt;
        at = next;
    }
    while (at < end && (*at == ' ' || *at == '\n')) ++at;
    if (at != end) return std::nullopt;
    WindowRect place{values[0], values[1], values[2], values[3]};
    if (std::abs(place.x) > kMaxPlace || std::abs(place.y) > kMaxPlace) return std::nullopt;
    if (place.w < kMinWindowWidth || place.h < kMinWindowHeight || place.w > kMaxSide || place.h > kMaxSide)
        return std::nullopt;
    return place;
}

}  // namespace eng
