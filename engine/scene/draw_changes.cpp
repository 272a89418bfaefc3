// The count of drawn changes: see draw_changes.h.
#include "engine/scene/draw_changes.h"

namespace eng::drawChanges {

namespace {
// The scene is drawn and changed on the main thread only.
uint64_t changes = 0;
}  // namespace

void note() { ++changes; }
uint64_t count() { return changes; }

}  // namespace eng::drawChanges
