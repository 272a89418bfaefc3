// Nine-slice pictures: see scale9_sprite.h.
#include "engine/widgets/scale9_sprite.h"

#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"

#include <algorithm>

namespace eng::ui {

namespace {

// Splits a length into three parts: the two ends keep their size unless the
// total is too small for them, the middle takes the rest.
void slices(float picture, float capStart, float capLength, float target, float out[3], float src[3]) {
    // The tail is whatever the start and the middle leave: a picture length of 50 with the cap at
    // 20 and 10 long has ends of 20 and 20.
    float head = capStart, tail = picture - capStart - capLength;
    src[0] = head;
    src[1] = capLength;
    src[2] = tail;
    float ends = head + tail;
    // Ends of 20 and 20 in a target of 30 shrink by 30 / 40 = 0.75 to 15 each, which leaves the
    // middle 0. The test for ends above 0 keeps the division valid.
    float shrink = ends > target && ends > 0 ? target / ends : 1;
    out[0] = head * shrink;
    out[2] = tail * shrink;
    out[1] = std::max(0.0f, target - out[0] - out[2]);
}

}  // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Scale9Sprite* sprite = autoreleased(new Scale9Sprite());
    sprite->setTexture(file);
    sprite->setCapInsets(capInsets);
    return sprite;
}

Scale9Sprite::Scale9Sprite() { setAnchorPoint({0.5f, 0.5f}); }

// Resets the content size to the picture's own, so a box size has to be set after this call. On
// failure the old picture and its name are dropped as well.
bool Scale9Sprite::setTexture(const std::string& file) {
    Texture* texture = file.empty() ? nullptr : TextureCache::instance().addImage(file);
    if (texture != texture_.get()) drawChanges::note();
    texture_ = RefPtr<Texture>(texture);
    file_ = texture ? file : std::string();
    setContentSize(texture ? texture->getContentSize() : Size());
    return texture != nullptr;
}

Size Scale9Sprite::getOriginalSize() const { return texture_ ? texture_->getContentSize() : Size(); }

void Scale9Sprite::draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
    if (!texture_) return;
    Size picture = texture_->getContentSize();
    Rect caps = capInsets_;
    // Either side being empty replaces the whole rectangle. This is worked out at each draw and
    // capInsets_ keeps the value that was set, so the thirds follow a change of texture.
    if (caps.size.width <= 0 || caps.size.height <= 0)
        caps = {picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3};
    Size box = getContentSize();
    float outW[3], srcW[3], outH[3], srcH[3];
    slices(picture.width, caps.origin.x, caps.size.width, box.width, outW, srcW);
    slices(picture.height, caps.origin.y, caps.size.height, box.height, outH, srcH);
    // Rows run top to bottom in the picture, bottom to top in node space.
    float srcY = 0, destTop = box.height;
    // With a box 65 high and a top slice of 20, the first row covers y 45 to 65 and the next one
    // hangs from 45.
    for (int row = 0; row < 3; ++row) {
        float srcX = 0, destX = 0;
        for (int col = 0; col < 3; ++col) {
            Rect src(srcX, srcY, srcW[col], srcH[row]);
            Rect dest(destX, destTop - outH[row], outW[col], outH[row]);
            // The middle has no size when the ends fill the box, and such pieces are skipped.
            if (dest.size.width > 0 && dest.size.height > 0)
                renderer.drawTexturePiece(*texture_, src, world, dest, getColor(), displayedOpacity);
            // Source and destination advance by their own widths, also past a skipped piece, so
            // the later columns stay lined up.
            srcX += srcW[col];
            destX += outW[col];
        }
        srcY += srcH[row];
        destTop -= outH[row];
    }
}

}  // namespace eng::ui
