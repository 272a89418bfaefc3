// See vertical_list.h.
#include "ui/vertical_list.h"

// Applies size, anchor and touch settings to a list, whether new from verticalList() or kept by
// the caller.
void shapeVerticalList(eng::ui::ScrollView& list, eng::Size view, float innerHeight, eng::Vec2 bottomCentre) {
    list.setDirection(eng::ui::ScrollView::Direction::Vertical);
    list.setContentSize(view);
    // The inner width equals the view's, leaving no sideways overflow.
    list.setInnerContainerSize({view.width, innerHeight});
    list.setAnchorPoint({0.5f, 0});
    // With a 600 wide view at (320, 185), the list spans x 20 to 620 and rises from y 185.
    list.setPosition(bottomCentre);
    list.setBounceEnabled(false);
    list.setSwallowTouches(false);
}

eng::ui::ScrollView* verticalList(eng::Node* parent, eng::Size view, float innerHeight, eng::Vec2 bottomCentre, int z) {
    eng::ui::ScrollView* list = eng::ui::ScrollView::create();
    shapeVerticalList(*list, view, innerHeight, bottomCentre);
    parent->addChild(list, z);
    return list;
}
