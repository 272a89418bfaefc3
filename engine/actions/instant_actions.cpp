// Instant actions: see instant_actions.h.
#include "engine/actions/instant_actions.h"

#include "engine/scene/node.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> function) { return autoreleased(new CallFunc(std::move(function))); }

void CallFunc::execute() {
    if (!function_) return;
    // The function may stop this very action and so release it: keep a copy and a reference.
    RefPtr<Action> keep(this);
    auto function = function_;
    function();
}

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }

void RemoveSelf::execute() {
    if (target_) target_->removeFromParent(true);
}

Show* Show::create() { return autoreleased(new Show()); }
void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

}  // namespace eng
