// The screen metrics every layout is computed from, in design units. The game
// context sets them once the design resolution is known and shows them as its
// own (Game::SCREEN_SIZE); the shared widgets read them here.
//
//   blocker->setPosition(ScreenMetrics::SCREEN_CENTER);
#pragma once

#include "engine/base/geometry.h"

struct ScreenMetrics {
    // The design resolution every layout is made for.
    static constexpr eng::Size kDesignSize{640, 960};

    static inline eng::Vec2 SCREEN_BASE_SIZE = kDesignSize.toVec2();  // the design size (640, 960)
    static inline eng::Vec2 SCREEN_CENTER;                            // centre of the visible area
    static inline eng::Vec2 SCREEN_SIZE;                              // top-right corner of the visible area
    static inline eng::Vec2 SCREEN_GL_SIZE;                           // frame size of the view, in pixels
};
