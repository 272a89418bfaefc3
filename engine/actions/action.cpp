// Action bases: see action.h.
#include "engine/actions/action.h"

#include <algorithm>

namespace eng {

// Runs timed and instant actions; starting one resets its progress, so the same object can run
// again.
void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

float ActionInterval::step(float dt) {
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        update(1);
        // With duration 0.5, 0.25 already elapsed and dt 0.5, update gets 1 and 0.25 is returned.
        return static_cast<float>(elapsed_ - duration_);
    }
    update(static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)));
    return 0;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float ActionInstant::step(float dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

}  // namespace eng
