// See nodes.h.
#include "ui/nodes.h"

#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine/widgets/label.h"
#include "ui/fonts.h"
#include "ui/smart_button.h"

namespace nodes {

// Builds sprites, labels and buttons for the screens in single calls. The versions that take a
// parent also set the position and add the node, returning it for further changes; with the
// others, adding it is left to the caller.
eng::Sprite* sprite(const std::string& picture) { return eng::Sprite::create(picture); }

eng::Sprite* sprite(eng::Node* parent, const std::string& picture, eng::Vec2 at, int z) {
    eng::Sprite* node = eng::Sprite::create(picture);
    node->setPosition(at);
    parent->addChild(node, z);
    return node;
}

eng::Label* label(const std::string& text, const char* font, float size, eng::Size box) {
    return eng::Label::createWithTTF(text, font, size, box);
}

eng::Label* label(eng::Node* parent, const std::string& text, float size, eng::Color4B colour, eng::Vec2 anchor,
                  eng::Vec2 at, int z) {
    eng::Label* node = eng::Label::createWithTTF(text, fonts::kRegular, size);
    node->setTextColor(colour);
    node->setAnchorPoint(anchor);
    node->setPosition(at);
    parent->addChild(node, z);
    return node;
}

SmartButton* button(const std::string& normal, const std::string& pressed, eng::ui::Widget::ClickCallback onClick) {
    SmartButton* node = SmartButton::create(normal, pressed, "", eng::ui::Widget::TextureResType::Local);
    // The first create gives null when it fails; the empty button then stands in, so that the
    // handler has a node to attach to and the caller gets one to place.
    if (!node) node = SmartButton::create();
    node->addClickEventListener(std::move(onClick));
    return node;
}

SmartButton* button(const std::string& picture, eng::ui::Widget::ClickCallback onClick) {
    // Goes through the overload above, so the empty-button fallback applies here too.
    return button(picture, picture, std::move(onClick));
}

eng::Size pictureSize(const std::string& picture) {
    eng::Texture* texture = eng::TextureCache::instance().addImage(picture);
    // A picture that cannot be loaded gives a zero size, so check before dividing by it.
    return texture ? texture->getContentSize() : eng::Size{};
}

}  // namespace nodes
