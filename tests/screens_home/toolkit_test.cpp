// The screens' toolkit: a missing picture gives empty nodes rather than
// null ones, placed labels use the regular font, and a vertical
// list is shaped the same whether made or laid out again.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
#include "home_fixture.h"
#include "ui/fonts.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/vertical_list.h"
#include "ui/z_order.h"

namespace {

// Calls the node helpers and the list shaping directly and reads the properties back, with no
// screen built around them. The missing-picture test uses a name that does not load, to pin down
// that callers get a usable node of size zero and need no null check.
class ToolkitTest : public HomeTest {};

TEST_F(ToolkitTest, AMissingPictureGivesEmptyNodesThatKeepTheLayoutGoing) {
    eng::log::Capture capture;
    SmartButton* button = nodes::button("nowhere/none.png", [](eng::Ref*) {});
    ASSERT_NE(button, nullptr) << "an empty button, where SmartButton::create gives null";
    EXPECT_EQ(button->getContentSize(), eng::Size{});
    eng::Sprite* sprite = nodes::sprite(eng::Node::create(), "nowhere/none.png", {10, 20}, zorder::kListMark);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), eng::Size{});
    // The sprite is placed even though it shows nothing, so whatever is laid out relative to it
    // still has a point to start from.
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(10, 20));
    // A size of zero lets layout arithmetic carry on: offsets computed from this picture simply
    // shrink to nothing.
    EXPECT_EQ(nodes::pictureSize("nowhere/none.png"), eng::Size{});
}

TEST_F(ToolkitTest, PlacedLabelsAreInTheRegularFontWithTheirColourAnchorAndZ) {
    eng::Node* parent = eng::Node::create();
    eng::Label* label = nodes::label(parent, "你好", 23, nodes::kGray, {0, 1}, {30, 40}, zorder::kListText);
    EXPECT_EQ(label->getParent(), parent);
    EXPECT_EQ(label->getFontFile(), fonts::kRegular);
    EXPECT_EQ(label->getTextColor(), nodes::kGray);
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(label->getPosition(), eng::Vec2(30, 40));
    EXPECT_EQ(label->getLocalZOrder(), zorder::kListText);
}

TEST_F(ToolkitTest, AVerticalListIsShapedAlikeWhenMadeAndWhenLaidOutAgain) {
    eng::Node* parent = eng::Node::create();
    eng::ui::ScrollView* made = verticalList(parent, {640, 500}, 900, {320, 185}, zorder::kTabContent);
    eng::ui::ScrollView* again = eng::ui::ScrollView::create();
    // The second list starts out horizontal and bouncing, the opposite of what is wanted. Shaping
    // therefore has to set both properties itself and cannot pass by leaving them untouched.
    again->setDirection(eng::ui::ScrollView::Direction::Horizontal);
    again->setBounceEnabled(true);
    shapeVerticalList(*again, {640, 500}, 900, {320, 185});
    for (eng::ui::ScrollView* list : {made, again}) {
        EXPECT_EQ(list->getDirection(), eng::ui::ScrollView::Direction::Vertical);
        EXPECT_EQ(list->getContentSize(), eng::Size(640, 500));
        // The inner width equals the view's width and only the height is larger, 900 against 500,
        // so there is nothing to scroll sideways.
        EXPECT_EQ(list->getInnerContainerSize(), eng::Size(640, 900));
        EXPECT_EQ(list->getAnchorPoint(), eng::Vec2(0.5f, 0));
        EXPECT_EQ(list->getPosition(), eng::Vec2(320, 185));
        EXPECT_FALSE(list->isBounceEnabled());
    }
    EXPECT_EQ(made->getParent(), parent);
    EXPECT_EQ(made->getLocalZOrder(), zorder::kTabContent);
}

}  // namespace
