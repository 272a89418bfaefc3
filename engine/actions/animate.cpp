// Frame animation: see animate.h.
#include "engine/actions/animate.h"

#include "engine/base/log.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"

#include <algorithm>

namespace eng {

// Pictures become textures as the Animation is filled, so a running Animate only turns its
// progress into a frame index and hands that frame to the sprite. startWithTarget saves what the
// sprite shows, and stop puts it back if asked. The length is read from the Animation once, when
// the Animate is made, so frames must be added before that.
Animation* Animation::create(const std::vector<std::string>& frames, float delayPerUnit) {
    Animation* animation = create();
    animation->delay_ = delayPerUnit;
    for (const auto& file : frames) animation->addSpriteFrameWithFile(file);
    return animation;
}

Animation* Animation::create() { return autoreleased(new Animation()); }

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) return;  // the cache has logged the missing picture
    frames_.push_back({file, RefPtr<Texture>(texture)});
}

Animate* Animate::create(Animation* animation) { return animation ? autoreleased(new Animate(animation)) : nullptr; }

Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), animation_(animation) {}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update sets a picture even on a restart.
    shown_ = -1;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        originalTexture_ = RefPtr<Texture>(sprite->getTexture());
        originalFile_ = std::string(sprite->pictureName());
    }
}

void Animate::update(float progress) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    int count = static_cast<int>(frames.size());
    // With 4 frames, progress 0.5 gives index 2; progress 1 would give 4, one past the end, and is
    // held at 3.
    int index = std::min(count - 1, static_cast<int>(progress * static_cast<float>(count)));
    if (index == shown_) return;
    shown_ = index;
    sprite->setTexture(frames[static_cast<size_t>(index)].texture.get(), frames[static_cast<size_t>(index)].file);
}

void Animate::stop() {
    if (restore_)
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(originalTexture_.get(), originalFile_);
    originalTexture_ = RefPtr<Texture>();
    ActionInterval::stop();
}

}  // namespace eng
