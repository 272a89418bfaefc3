// A sized container widget. Absolute layout leaves children where they are
// put; vertical layout stacks them from the top edge down in the order they
// were added, each against the left edge; horizontal layout lines them up
// from the left edge. An optional background colour fills the box.
//
//   auto* page = eng::ui::Layout::create();
//   page->setContentSize({640, 960});
//   auto* column = eng::ui::Layout::create();
//   column->setLayoutType(eng::ui::Layout::Type::Vertical);
//   column->addChild(title);  column->addChild(body);   // body sits under title
#pragma once

#include "engine/base/color.h"
#include "engine/widgets/widget.h"

namespace eng::ui {

class Layout : public Widget {
public:
    enum class Type { Absolute, Vertical, Horizontal };

    static Layout* create();
    Layout();

    void setLayoutType(Type type);
    Type getLayoutType() const { return type_; }
    // Alpha 0 (the default) draws no background.
    void setBackGroundColor(Color4B color) { changeTo(background_, color); }
    Color4B getBackGroundColor() const { return background_; }

    // Adding through a Layout pointer arranges at once; children added through
    // a plain Node pointer are arranged before the next drawing.
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void setContentSize(Size size) override;
    // Places the children by the layout type.
    void doLayout();

    void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) override;
    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "Layout"; }

private:
    Type type_ = Type::Absolute;
    Color4B background_{0, 0, 0, 0};
    size_t arrangedCount_ = 0;
};

}  // namespace eng::ui
