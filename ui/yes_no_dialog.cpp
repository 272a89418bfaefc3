// The yes/no dialog layout; see yes_no_dialog.h.
#include "ui/yes_no_dialog.h"
#include "ui/nodes.h"
#include "ui/screen_metrics.h"

#include <algorithm>

#include "engine/input/key_code.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine/widgets/label.h"
#include "ui/click_blocker.h"
#include "ui/fonts.h"
#include "ui/key_presses.h"
#include "ui/smart_button.h"
#include "ui/z_order.h"

namespace {

constexpr const char* kPanel = "other/ynDialog.png";
constexpr const char* kButton = "other/ynDialogbtn.png";
constexpr const char* kBlackout = "profile/bg_blackout.png";
constexpr float kFontSize = 25;

// Captions are added to the container beside the buttons, not as their children, so SmartButton's
// press zoom leaves them unchanged.
eng::Label* caption(eng::Node* container, const std::string& text, eng::Color4B colour, eng::Vec2 at) {
    eng::Label* label = nodes::label(text, fonts::kRegular, kFontSize);
    label->setTextColor(colour);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(at);
    container->addChild(label, zorder::kDialogParts);
    return label;
}

// Gives null when the picture can't be loaded. The click listener holds its own copy of onAnswer,
// so the caller's handler need not outlive this call.
SmartButton* answerButton(eng::Node* container, float scale, eng::Vec2 at, int which, const YesNoHandler& onAnswer) {
    SmartButton* button = SmartButton::create(kButton, kButton, "", eng::ui::Widget::TextureResType::Local);
    if (!button) return nullptr;
    button->setScale(scale);
    button->setPosition(at);
    button->addClickEventListener([onAnswer, which](eng::Ref* sender) { onAnswer(sender, which); });
    container->addChild(button, zorder::kDialogParts);
    return button;
}

}  // namespace

// Parts are placed by screen coordinates in a container left at its default position, so the
// dialog is centred only if parent's origin lies at the screen's origin.
eng::Node* buildYesNoDialog(eng::Node* parent, const YesNoTexts& texts, YesNoHandler onAnswer,
                            std::function<void(eng::Ref*)> onCover) {
    eng::Node* container = eng::Node::create();
    parent->addChild(container, zorder::kDialog);
    if (SmartButton* blocker = createClickBlocker(kBlackout, std::move(onCover)))
        container->addChild(blocker, zorder::kDialogBlocker);

    eng::Sprite* panel = nodes::sprite(kPanel);
    const eng::Size panelSize = panel->getContentSize();
    // An empty panel sprite has zero width; the scale of 1 then avoids a division by zero.
    const float s = panelSize.width > 0 ? ScreenMetrics::SCREEN_SIZE.x / panelSize.width : 1;
    panel->setScale(s);
    panel->setPosition(ScreenMetrics::SCREEN_CENTER);
    container->addChild(panel, zorder::kDialogParts);

    // Measured from the texture because the offsets are needed before either button exists.
    eng::Texture* buttonPicture = eng::TextureCache::instance().addImage(kButton);
    const eng::Size buttonSize = buttonPicture ? buttonPicture->getContentSize() : eng::Size{};
    // The buttons' offset is scaled twice; on a screen wider than the panel
    // that carries them past the panel's sides and the screen's edge, so it
    // stops where a button meets the panel's margin, scaled once.
    const float inset = panelSize.width / 2 - 10 - buttonSize.width / 2;
    // With a button 100 wide, a panel 500 wide on a 640 screen gives s = 1.28 and inset 190, so
    // the cap of 243.2 beats 311.3. A panel 800 wide gives s = 0.8 and inset 340, and the
    // twice-scaled 217.6 is used.
    const float dx = std::min(inset * s * s, inset * s);
    const float dy = (panelSize.height / 2 - 20 - buttonSize.height / 2) * s;
    const eng::Vec2 centre = panel->getPosition();
    const bool notice = texts.yes.empty();

    const eng::Vec2 yesAt = centre - eng::Vec2(dx, dy);
    const eng::Vec2 noAt = notice ? eng::Vec2(centre.x, centre.y - dy) : centre + eng::Vec2(dx, -dy);
    // For a notice this stays null, which makes the Enter key fall through to the other button; a
    // notice therefore answers 1, never 0.
    SmartButton* yes = notice ? nullptr : answerButton(container, s, yesAt, 0, onAnswer);
    SmartButton* no = answerButton(container, s, noAt, 1, onAnswer);
    // Return answers as the dialog's first button does: yes, or a notice's only one.
    pressOnKey(container, eng::KeyCode::Enter, [yes, no]() -> eng::Node* { return yes ? yes : no; });

    caption(container, texts.message, {255, 255, 255, 255}, centre);
    // The title sits as far above the centre as the buttons sit below it.
    caption(container, texts.title, {255, 255, 255, 255}, centre + eng::Vec2(0, dy));
    if (!notice) caption(container, texts.yes, {0, 0, 0, 255}, yesAt);
    caption(container, texts.no, {0, 0, 0, 255}, noAt);
    return container;
}
