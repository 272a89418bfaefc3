// SmartButton: the image button every screen uses. Its captions and icons are
// children that grow and shrink with the press zoom, so a label on a button
// looks like part of the picture.
//
//   auto* ok = SmartButton::create("other/ynDialogbtn.png", "other/ynDialogbtn.png", "",
//                                  eng::ui::Widget::TextureResType::Local);
//   ok->addChild(caption);                       // scales with the button
//   ok->addClickEventListener([this](eng::Ref* sender) { ynBtnCallback(sender, 0); });
//
// create() gives null when a named picture is missing (a packaging error).
#pragma once

#include <string>

#include "engine/scene/texture.h"
#include "engine/widgets/button.h"

class SmartButton : public eng::ui::Button {
public:
    static SmartButton* create();
    static SmartButton* create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                               TextureResType type);

    const char* typeName() const override { return "SmartButton"; }

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    // Stops what the children were animating and gives them the uniform scale.
    void scaleChildren(float scale);
};

// Keeps *pressed true while a finger is down on the button, so that a list
// holds a rebuild until the row it went down on has had its tap.
void trackPressed(eng::ui::Widget* button, bool* pressed);
