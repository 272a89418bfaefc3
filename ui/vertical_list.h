// A vertical list: a scroll view of the given view size whose inner container
// holds the content, anchored at its bottom centre, without bounce and letting
// touches through to the rows' buttons. Set up the same way by every tab and
// by the mail and the chat transcript.
//
//   auto* list = verticalList(tabNode, {W, viewHeight}, innerHeight, {C.x, 185}, zorder::kTabContent);
//   shapeVerticalList(*transcript, {W, viewHeight}, innerHeight, {C.x, 185});   // a list kept over rebuilds
#pragma once

#include "engine/base/geometry.h"
#include "engine/widgets/scroll_view.h"

// innerHeight is the content's height (callers keep it at least the view's).
eng::ui::ScrollView* verticalList(eng::Node* parent, eng::Size view, float innerHeight, eng::Vec2 bottomCentre, int z);
// Shapes a list made earlier, as a view laid out again does.
void shapeVerticalList(eng::ui::ScrollView& list, eng::Size view, float innerHeight, eng::Vec2 bottomCentre);
