// Every widget state that its drawing reads notes a change, so that the
// director draws the next frame; the same value set again notes none, so that
// screens that set their state every frame cost no drawing.
#include "widget_fixture.h"

#include "engine/scene/draw_changes.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/edit_box.h"
#include "engine/widgets/label.h"
#include "engine/widgets/label_atlas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/progress_timer.h"
#include "engine/widgets/scale9_sprite.h"

#include <functional>
#include <string>

using namespace eng;
using namespace eng::ui;

namespace {

class DrawChangesTest : public WidgetTest {};

// Compares the global change counter before and after the call. It asks only whether the count
// moved, so a setter that notes several changes passes like one that notes a single change.
bool notesAChange(const std::function<void()>& change) {
    const uint64_t before = drawChanges::count();
    change();
    return drawChanges::count() != before;
}

}  // namespace

TEST_F(DrawChangesTest, EachDrawnStateOfAWidgetNotesItsChange) {
    const std::string box = picture("box.png", 12, 12);
    Label* label = Label::createWithTTF("你好", "fonts/HiraProW3.otf", 20, {0, 0});
    Button* button = Button::create(box, picture("box_on.png", 12, 12));
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(box));
    LabelAtlas* digits = LabelAtlas::create("12", picture("digits.png", 100, 10), 10, 10, '0');
    Scale9Sprite* panel = Scale9Sprite::create(box);
    Layout* layout = Layout::create();
    EditBox* field = EditBox::create({200, 40}, box);
    // The list type is spelled out because the pointers have different types and the braces alone
    // would not deduce Node*. The frame after the loop lets the widgets settle before anything is
    // counted.
    for (Node* node : std::initializer_list<Node*>{label, button, bar, digits, panel, layout, field})
        scene_->addChild(node);
    frames(1);

    // The rows run in order on the same widgets, and each leaves its state behind for the next. A
    // first value must differ from what the widget holds, as "34" does from the "12" it was
    // created with, or there would be no change to note. A nullptr means the row has no repeat to
    // check.
    const struct {
        std::string name;
        std::function<void()> change, again;
    } cases[] = {
        {"label text", [&] { label->setString("再见"); }, [&] { label->setString("再见"); }},
        {"label colour",
         [&] {
             label->setTextColor({1, 2, 3, 255});
         },
         [&] {
             label->setTextColor({1, 2, 3, 255});
         }},
        {"button pressed", [&] { button->setHighlighted(true); }, [&] { button->setHighlighted(true); }},
        {"button disabled", [&] { button->setEnabled(false); }, nullptr},
        {"bar", [&] { bar->setPercentage(40); }, [&] { bar->setPercentage(40); }},
        {"bar direction",
         [&] {
             bar->setMidpoint({1, 0});
         },
         [&] {
             bar->setMidpoint({1, 0});
         }},
        {"digits", [&] { digits->setString("34"); }, [&] { digits->setString("34"); }},
        {"panel insets",
         [&] {
             panel->setCapInsets({2, 2, 8, 8});
         },
         [&] {
             panel->setCapInsets({2, 2, 8, 8});
         }},
        {"layout background",
         [&] {
             layout->setBackGroundColor({9, 9, 9, 255});
         },
         [&] {
             layout->setBackGroundColor({9, 9, 9, 255});
         }},
        {"clipping", [&] { layout->setClippingEnabled(true); }, [&] { layout->setClippingEnabled(true); }},
        {"caret", [&] { field->openKeyboard(); }, nullptr},
        {"typed text", [&] { field->setText("abc"); }, nullptr},
    };
    // The repeat has to follow its change directly, since it expects to find that value already
    // set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(notesAChange(c.change));
        // A std::function made from nullptr is empty and tests false; calling it would throw.
        if (c.again) {
            EXPECT_FALSE(notesAChange(c.again));
        }
    }
}
