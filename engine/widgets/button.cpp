// Image buttons: see button.h.
#include "engine/widgets/button.h"

#include "engine/driver/scene_dump.h"
#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"

namespace eng::ui {

// Builds image buttons and turns their press state into what gets drawn. The load methods all end
// in loadTexture(), which fills one slot of files_ and pictures_. The press-state hooks set only
// state_ and pictureScale_, and draw() reads both, taking its picture through shownPicture(). A
// load therefore shows at the next draw, whatever state the button is in.
Button* Button::create() { return autoreleased(new Button()); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    auto* button = new Button();
    if (!button->loadTextures(normal, pressed, disabled, type)) {
        delete button;
        return nullptr;
    }
    return autoreleased(button);
}

Button::Button() { setTouchEnabled(true); }

bool Button::loadTexture(State state, const std::string& file) {
    files_[state] = file;
    pictures_[state] = RefPtr<Texture>();
    // Noted before the early returns below: the old picture is already gone, so the look changes
    // even when nothing replaces it.
    drawChanges::note();
    if (file.empty()) return true;
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        files_[state].clear();
        return false;
    }
    pictures_[state] = RefPtr<Texture>(texture);
    // Only a normal picture that loads sets the size; an empty or missing one leaves the former
    // size.
    if (state == kNormal) setContentSize(texture->getContentSize());
    return true;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType) {
    bool ok = loadTexture(kNormal, normal);
    // The load stands before "&& ok" so that it runs even when an earlier picture failed.
    ok = loadTexture(kPressed, pressed) && ok;
    return loadTexture(kDisabled, disabled) && ok;
}

bool Button::loadTextureNormal(const std::string& file, TextureResType) { return loadTexture(kNormal, file); }
bool Button::loadTexturePressed(const std::string& file, TextureResType) { return loadTexture(kPressed, file); }
bool Button::loadTextureDisabled(const std::string& file, TextureResType) { return loadTexture(kDisabled, file); }

void Button::onPressStateChangedToNormal() {
    changeTo(state_, kNormal);
    changeTo(pictureScale_, 1.0f);
}

void Button::onPressStateChangedToPressed() {
    changeTo(state_, kPressed);
    // The zoom is read at this moment, so setZoomScale() during a press shows from the next press
    // on.
    changeTo(pictureScale_, pressedActionEnabled_ ? 1 + zoomScale_ : 1.0f);
}

void Button::onPressStateChangedToDisabled() {
    changeTo(state_, kDisabled);
    changeTo(pictureScale_, 1.0f);
}

const char* Button::stateName() const {
    return state_ == kNormal ? "normal" : state_ == kPressed ? "pressed" : "disabled";
}

// The normal slot may be empty too; draw() then draws nothing.
int Button::shownPicture() const { return pictures_[state_] ? state_ : kNormal; }

std::string_view Button::pictureName() const { return files_[shownPicture()]; }

void Button::draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
    Texture* picture = pictures_[shownPicture()].get();
    if (!picture) return;
    // Each picture draws at its own size around the centre, grown by the press zoom.
    Size size = picture->getContentSize() * pictureScale_;
    Size box = getContentSize();
    // A box of 100x40 with an 80x40 picture at scale 1.1 gives 88x44 at (6, -2): a zoomed picture
    // may reach outside the box.
    Rect dest((box.width - size.width) / 2, (box.height - size.height) / 2, size.width, size.height);
    renderer.drawTexture(*picture, Rect({0, 0}, picture->getContentSize()), world, dest, getColor(), displayedOpacity);
}

void Button::describe(DumpWriter& writer) const {
    writer.field("normal", std::string_view(files_[kNormal]));
    writer.field("pressed", std::string_view(files_[kPressed]));
    writer.field("disabled", std::string_view(files_[kDisabled]));
    writer.field("state", stateName());
    writer.field("enabled", isEnabled());
    writer.field("zoomScale", static_cast<double>(zoomScale_));
    writer.field("pictureScale", static_cast<double>(pictureScale_));
}

}  // namespace eng::ui
