// Layout boxes: see layout.h.
#include "engine/widgets/layout.h"

#include "engine/scene/renderer.h"

#include <algorithm>
#include <vector>

namespace eng::ui {

Layout* Layout::create() { return autoreleased(new Layout()); }

Layout::Layout() { setAnchorPoint({0, 0}); }

void Layout::setLayoutType(Type type) {
    type_ = type;
    doLayout();
}

void Layout::addChild(Node* child) {
    Node::addChild(child);
    doLayout();
}

void Layout::addChild(Node* child, int localZ) {
    Node::addChild(child, localZ);
    doLayout();
}

void Layout::addChild(Node* child, int localZ, int tag) {
    Node::addChild(child, localZ, tag);
    doLayout();
}

void Layout::setContentSize(Size size) {
    Node::setContentSize(size);
    doLayout();
}

void Layout::doLayout() {
    // The count is stored before the Absolute return, so it is current for every layout type;
    // visit() compares it with the live count to find children added or removed behind this
    // class's back.
    arrangedCount_ = getChildrenCount();
    if (type_ == Type::Absolute) return;
    // In the order of adding, whatever the drawing order.
    std::vector<Node*> ordered(getChildren().begin(), getChildren().end());
    // Sorting a copy leaves the node's own child list, and so the drawing order, untouched.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Node* a, const Node* b) { return a->getOrderOfArrival() < b->getOrderOfArrival(); });
    // The cursor is the edge where the next child starts: the box's top going down for vertical, x
    // 0 going right for horizontal.
    float cursor = type_ == Type::Vertical ? getContentSize().height : 0;
    for (Node* child : ordered) {
        Size size = child->getContentSize();
        // A child mirrored by a negative scale still takes positive room.
        float w = size.width * std::abs(child->getScaleX()), h = size.height * std::abs(child->getScaleY());
        Vec2 anchor = child->getAnchorPoint();
        if (type_ == Type::Vertical) {
            // The anchor offset puts the child's top edge at the cursor. In a box 100 high, a
            // child 20 high with anchor y 0.5 goes to y 90, and the cursor drops to 80.
            child->setPosition(anchor.x * w, cursor - (1 - anchor.y) * h);
            cursor -= h;
        } else {
            child->setPosition(cursor + anchor.x * w, getContentSize().height - (1 - anchor.y) * h);
            cursor += w;
        }
    }
}

void Layout::visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (type_ != Type::Absolute && arrangedCount_ != getChildrenCount()) doLayout();
    Widget::visit(renderer, parentToWorld, parentOpacity);
}

void Layout::draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
    if (background_.a == 0) return;
    Color4B fill = background_;
    // The product is computed as int, so it can't overflow a byte before the division: 128 at
    // opacity 128 gives 64.
    fill.a = static_cast<uint8_t>(fill.a * displayedOpacity / 255);
    renderer.fillRect(world, Rect({0, 0}, getContentSize()), fill);
}

}  // namespace eng::ui
