// An image button: one picture each for the normal, pressed and disabled
// state (an empty name leaves that state without a picture of its own: it
// shows the normal one), a press zoom, and a click on release inside.
//
//   auto* ok = eng::ui::Button::create("other/ynDialogbtn.png", "other/ynDialogbtn.png");
//   ok->addClickEventListener([](eng::Ref*) { ... });
//   ok->setZoomScale(0.1f);              // the picture draws at 1.1 while pressed
//   ok->setEnabled(false);               // ignores touches, shows the disabled picture
//
// The zoom grows the picture only; children keep their scale, so subclasses
// (the game's buttons) decide how captions follow in their press-state hooks,
// which run after the picture has changed. Content size is the normal
// picture's size. Touches on the button are swallowed.
#pragma once

#include "engine/widgets/widget.h"

#include <string>

namespace eng {
class Texture;
}

namespace eng::ui {

class Button : public Widget {
public:
    // A button without pictures.
    static Button* create();
    // Null (with a log line naming the file) when a named picture is missing.
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::Local);
    // Touch enabled; subclasses build through loadTextures().
    Button();

    // False when a named picture is missing; the pictures that loaded stay.
    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    bool loadTextureNormal(const std::string& file, TextureResType type = TextureResType::Local);
    bool loadTexturePressed(const std::string& file, TextureResType type = TextureResType::Local);
    bool loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::Local);

    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }
    void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    // The scale the picture is drawn at now: 1, or 1 + zoom while pressed.
    float getPictureScale() const { return pictureScale_; }
    // "normal", "pressed" or "disabled".
    const char* stateName() const;
    const std::string& pictureFile(int state) const { return files_[state]; }

    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "Button"; }
    std::string_view pictureName() const override;
    void describe(DumpWriter& writer) const override;

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    enum State { kNormal, kPressed, kDisabled, kStates };
    bool loadTexture(State state, const std::string& file);
    // The picture of a state, the normal one when the state has none.
    int shownPicture() const;

    RefPtr<Texture> pictures_[kStates];
    std::string files_[kStates];
    State state_ = kNormal;
    float zoomScale_ = 0.1f;
    float pictureScale_ = 1;
    bool pressedActionEnabled_ = true;
};

}  // namespace eng::ui
