// Actions over time: move, fade, delay, sequence and endless repetition.
//
//   node->runAction(eng::RepeatForever::create(eng::Sequence::create(
//       eng::MoveBy::create(1, {0, 40}), eng::MoveBy::create(1, {0, -40}))));
#pragma once

#include "engine/actions/action.h"
#include "engine/base/geometry.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace eng {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

protected:
    MoveTo(float duration, Vec2 end) : ActionInterval(duration), end_(end) {}
    void update(float progress) override;
    Vec2 start_;
    Vec2 end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;

private:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    void update(float progress) override;
    Vec2 start_;
    Vec2 delta_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    void update(float progress) override;
    uint8_t from_ = 255;
    uint8_t to_;
};

// FadeTo 255 and FadeTo 0, from whatever opacity the node has when they start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    using FadeTo::FadeTo;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    using FadeTo::FadeTo;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

private:
    using ActionInterval::ActionInterval;
    void update(float) override {}
};

// Runs its actions one after another; time left over by one goes to the next.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    // Null entries are skipped, so a trailing nullptr is harmless.
    template <typename... Actions>
    static Sequence* create(Action* first, Actions... rest) {
        return create(std::vector<Action*>{first, static_cast<Action*>(rest)...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    bool isDone() const override { return index_ >= actions_.size(); }
    float getDuration() const override;

private:
    Sequence() = default;
    std::vector<RefPtr<Action>> actions_;
    size_t index_ = 0;
    bool started_ = false;  // whether actions_[index_] has been started
};

// Restarts its action whenever it finishes; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    float getDuration() const override { return -1; }

private:
    explicit RepeatForever(Action* action) : inner_(action) {}
    RefPtr<Action> inner_;
};

}  // namespace eng
