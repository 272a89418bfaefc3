// Key codes of the key events. Back is the phone's back key; the desktop's
// Escape sends it and then Escape, a key no phone has, which a screen whose
// back key does nothing takes to press its visible close control
// (desktop_keys.h).
#pragma once

namespace eng {

struct KeyCode {
    static constexpr int None = 0;
    static constexpr int Back = 6;
    static constexpr int Backspace = 7;
    static constexpr int Enter = 35;
    static constexpr int Escape = 1001;
};

}  // namespace eng
