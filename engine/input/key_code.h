// Key codes of the key events. Back is the phone's back key (Escape on the desktop).
#pragma once

namespace eng {

struct KeyCode {
    static constexpr int None = 0;
    static constexpr int Back = 6;
    static constexpr int Backspace = 7;
    static constexpr int Enter = 35;
};

}  // namespace eng
