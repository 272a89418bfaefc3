// Key codes of the key events. Back is the phone's back key; the desktop's
// Escape sends it and then Escape, a key no phone has, which a screen whose
// back key does nothing takes to press its visible close control
// (desktop_keys.h). The codes from Escape on are the desktop's own: a phone
// sends none of them, so every screen works without them.
#pragma once

namespace eng {

struct KeyCode {
    static constexpr int None = 0;
    static constexpr int Back = 6;
    static constexpr int Backspace = 7;
    static constexpr int Enter = 35;
    static constexpr int Escape = 1001;
    static constexpr int Space = 1002;
    // The list keys (a scroll view's).
    static constexpr int Up = 1010;
    static constexpr int Down = 1011;
    static constexpr int PageUp = 1012;
    static constexpr int PageDown = 1013;
    static constexpr int Home = 1014;
    static constexpr int End = 1015;
    // The digit keys 1-4, and the same with Ctrl held.
    static constexpr int kDigits = 4;
    static constexpr int digit(int n) { return 1020 + n; }
    static constexpr int ctrlDigit(int n) { return 1030 + n; }
};

}  // namespace eng
