// Sprite: see sprite.h.
#include "engine/scene/sprite.h"

#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"

#include <cstdint>
#include <cstdlib>

namespace eng {

// Shows a rectangle of a picture by keeping a texture, a source rectangle and a content size in
// step. Setting a texture resets the rectangle to the whole picture, so a narrower one must be set
// afterwards. Drawing stretches the rectangle over the content size of that moment.
Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return autoreleased(new Sprite()); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = create();
    sprite->setTexture(file);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    Sprite* sprite = create();
    sprite->setTexture(texture);
    if (texture && rect.size.width > 0 && rect.size.height > 0) sprite->setTextureRect(rect);
    return sprite;
}

bool Sprite::setTexture(const std::string& file) {
    Texture* texture = TextureCache::instance().addImage(file);
    // A failed load goes through here too, with null and an empty name, so the previous picture
    // and its size are dropped.
    setTexture(texture, texture ? file : std::string());
    return texture != nullptr;
}

void Sprite::setTexture(Texture* texture, std::string pictureName) {
    if (texture != texture_.get()) drawChanges::note();
    texture_ = RefPtr<Texture>(texture);
    picture_ = std::move(pictureName);
    setTextureRect(texture ? Rect({0, 0}, texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    changeTo(rect_, rect);
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
    if (!texture_) return;
    const Rect dest({0, 0}, getContentSize());
    if (renderer.isSoftware()) fitPictureToDrawnSize(renderer, world, dest);
    renderer.drawTexture(*texture_, rect_, world, dest, getColor(), displayedOpacity, flipX_, flipY_);
}

// A scaled copy that lies wholly on screen is the picture stretched to its
// size first (Texture::stretched): so is a shrunk picture, which is then
// copied pixel for pixel. A copy cut by the screen's edge is stretched by SDL
// from the part shown; a shrunk picture sliding in or out (at its size, or a
// pixel off as the edges round) is drawn as it is, and differs from that by a
// rounding at most while it moves. Drawn at another size it is the picture
// itself again. Mirror images are SDL's own.
void Sprite::fitPictureToDrawnSize(const Renderer& renderer, const Affine& world, const Rect& dest) {
    Texture* shown = texture_.get();
    const bool shrunk = !shown->shrunkFrom().empty();
    const std::string& file = shrunk ? shown->shrunkFrom() : shown->getPath();
    if (file.empty() || flipX_ || flipY_ || world.a <= 0 || world.d <= 0 ||
        rect_ != Rect({0, 0}, shown->getContentSize()))
        return;
    // The destination as the renderer truncates it to whole pixels.
    const Rect px = renderer.toPixels(world.applyToRect(dest));
    const int x = static_cast<int>(px.origin.x), y = static_cast<int>(px.origin.y);
    const int w = static_cast<int>(px.size.width), h = static_cast<int>(px.size.height);
    if (w <= 0 || h <= 0 || (shrunk && w == shown->getPixelsWide() && h == shown->getPixelsHigh())) return;
    const Size frame = renderer.framePixels();
    const int frameW = static_cast<int>(frame.width), frameH = static_cast<int>(frame.height);
    const bool onScreen = x >= 0 && y >= 0 && x + w <= frameW && y + h <= frameH;
    const bool aPixelOff = std::abs(w - shown->getPixelsWide()) <= 1 && std::abs(h - shown->getPixelsHigh()) <= 1;
    if (!onScreen && (!shrunk || aPixelOff)) return;
    TextureCache& cache = TextureCache::instance();
    Texture* picture = shrunk ? cache.addImage(file) : shown;
    if (!picture) return;
    const int pictureW = picture->getPixelsWide(), pictureH = picture->getPixelsHigh();
    const bool larger = pictureW > frameW || pictureH > frameH;
    Texture* fitted = nullptr;
    if (onScreen && larger && static_cast<int64_t>(w) * h < static_cast<int64_t>(pictureW) * pictureH)
        fitted = cache.addShrunkImage(*picture, w, h);
    if (!fitted) fitted = picture;
    if (fitted == shown) return;
    // The pixels drawn stay the same: no change to note.
    texture_ = RefPtr<Texture>(fitted);
    rect_ = Rect({0, 0}, fitted->getContentSize());
}

}  // namespace eng
