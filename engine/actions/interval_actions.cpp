// Actions over time: see interval_actions.h.
#include "engine/actions/interval_actions.h"

#include "engine/scene/node.h"

#include <cmath>

namespace eng {

// Moves and fades note the node's state in startWithTarget and work out every later value from it,
// so rounding does not build up from frame to frame. Sequence and RepeatForever hold other actions
// and drive them through step, which is given the time available and returns what was not used.
// They start and stop the inner actions themselves, and after each inner step they check target_,
// since a callback may have ended the whole action.
MoveTo* MoveTo::create(float duration, Vec2 position) { return autoreleased(new MoveTo(duration, position)); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float progress) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * progress);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read anew at each start, so a repeated MoveBy carries on from where the last pass left the
    // node.
    start_ = target->getPosition();
}

void MoveBy::update(float progress) {
    if (target_) target_->setPosition(start_ + delta_ * progress);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float progress) {
    if (!target_) return;
    // Fading from 255 to 0, progress 0.5 gives 127.5, which lround makes 128. The float arithmetic
    // lets the difference be negative.
    float value = from_ + (static_cast<float>(to_) - from_) * progress;
    target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration, 255)); }
FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration, 0)); }
DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

Sequence* Sequence::create(std::initializer_list<Action*> actions) { return create(std::vector<Action*>(actions)); }

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    Sequence* sequence = autoreleased(new Sequence());
    for (Action* a : actions)
        if (a) sequence->actions_.emplace_back(a);
    return sequence;
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    index_ = 0;
    started_ = false;
}

void Sequence::stop() {
    // Actions before index_ were stopped by step, and one not yet started has nothing to undo.
    if (index_ < actions_.size() && started_) actions_[index_]->stop();
    Action::stop();
}

float Sequence::step(float dt) {
    Node* target = target_;
    while (index_ < actions_.size()) {
        Action* current = actions_[index_].get();
        if (!started_) {
            current->startWithTarget(target);
            started_ = true;
        }
        // If 0.5 s is given and a delay has 0.3 s to go, the next action gets 0.2 s in the same
        // frame.
        dt = current->step(dt);
        // A call inside the sequence may have stopped it (its node was cleaned up).
        if (!target_) return 0;
        if (!current->isDone()) return 0;
        current->stop();
        ++index_;
        started_ = false;
    }
    return dt;
}

float Sequence::getDuration() const {
    float total = 0;
    for (const auto& a : actions_) {
        // A negative duration means endless, so it makes the whole sequence endless instead of
        // being added to the sum.
        if (a->getDuration() < 0) return -1;
        total += a->getDuration();
    }
    return total;
}

RepeatForever* RepeatForever::create(Action* action) {
    return action ? autoreleased(new RepeatForever(action)) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

float RepeatForever::step(float dt) {
    Node* target = target_;
    // An inner action that takes no time restarts once a frame, not endlessly.
    bool takesTime = inner_->getDuration() > 0;
    // An inner action of 1 s given 2.5 s runs through twice and is left 0.5 s into its third pass.
    do {
        dt = inner_->step(dt);
        if (!target_ || !inner_->isDone()) return 0;
        inner_->stop();
        inner_->startWithTarget(target);
    } while (takesTime && dt > 0);
    return 0;
}

}  // namespace eng
