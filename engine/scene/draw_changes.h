// One count of the changes to what the scene draws. A node's setters note a
// change when a value that decides its pixels really changes (position, size,
// scale, anchor, visibility, opacity, colour, order, children, picture,
// text); the director draws a frame only when the count moved since the last
// frame it drew, so that a frame in which nothing changed costs no visit.
//
//   void Gauge::setLevel(float level) {
//       if (level == level_) return;
//       level_ = level;
//       eng::drawChanges::note();   // draw() reads level_
//   }
//
// A node whose draw() reads state of its own notes each change of it.
#pragma once

#include <cstdint>

namespace eng::drawChanges {

void note();
uint64_t count();

}  // namespace eng::drawChanges
