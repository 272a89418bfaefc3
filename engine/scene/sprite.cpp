// Sprite: see sprite.h.
#include "engine/scene/sprite.h"

#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"

namespace eng {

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
    renderer.drawTexture(*texture_, rect_, world, Rect({0, 0}, getContentSize()), getColor(), displayedOpacity, flipX_,
                         flipY_);
}

}  // namespace eng
