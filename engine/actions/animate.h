// Frame animation of a sprite: a list of pictures shown one after another,
// each for the same time.
//
//   auto* animation = eng::Animation::create({"talk/a1.png", "talk/a2.png"}, 0.2f);
//   auto* animate = eng::Animate::create(animation);
//   animate->setRestoreOriginalFrame(true);   // back to the first picture at the end
//   sprite->runAction(eng::RepeatForever::create(animate));
#pragma once

#include "engine/actions/action.h"
#include "engine/base/ref.h"

#include <string>
#include <vector>

namespace eng {

class Texture;

class Animation : public Ref {
public:
    // Pictures that are missing are logged once and skipped.
    static Animation* create(const std::vector<std::string>& frames, float delayPerUnit);
    static Animation* create();
    void addSpriteFrameWithFile(const std::string& file);
    void setDelayPerUnit(float delay) { delay_ = delay; }
    float getDelayPerUnit() const { return delay_; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

    struct Frame {
        std::string file;
        RefPtr<Texture> texture;
    };
    const std::vector<Frame>& getFrames() const { return frames_; }

private:
    Animation() = default;
    std::vector<Frame> frames_;
    float delay_ = 0;
};

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    // When set, the sprite gets back the picture it had before the animation once it stops.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;

private:
    explicit Animate(Animation* animation);
    void update(float progress) override;

    RefPtr<Animation> animation_;
    RefPtr<Texture> originalTexture_;
    std::string originalFile_;
    int shown_ = -1;
    bool restore_ = false;
};

}  // namespace eng
