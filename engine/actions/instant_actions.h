// Actions done at once: call a function, remove the node, show or hide it.
// In a Sequence they run when the sequence reaches them.
#pragma once

#include "engine/actions/action.h"

#include <functional>

namespace eng {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    void execute() override;
    std::function<void()> function_;
};

// Removes the target from its parent, with cleanup.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();

private:
    RemoveSelf() = default;
    void execute() override;
};

class Show : public ActionInstant {
public:
    static Show* create();

private:
    Show() = default;
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

private:
    Hide() = default;
    void execute() override;
};

}  // namespace eng
