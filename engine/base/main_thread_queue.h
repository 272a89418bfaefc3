// Runs functions on the main thread. Any thread may post; the director drains
// the queue once a frame, before the scene updates. Callbacks from the Java
// side or from the HTTP worker arrive here.
#pragma once

#include "engine/base/service_slot.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    void post(std::function<void()> task);
    // Runs every task posted so far, in order; tasks posted while draining wait for the next call.
    void drain();
    size_t pending() const;
    // Drops every task not yet run.
    void clear();

    // The thread that calls markMainThread() (the one that starts the engine) is the main thread.
    void markMainThread() { mainThread_ = std::this_thread::get_id(); }
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Runs now when on the main thread, else posts.
    void runOnMainThread(std::function<void()> task);

private:
    friend class ServiceSlot<MainThreadQueue>;
    MainThreadQueue() : mainThread_(std::this_thread::get_id()) {}
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::thread::id mainThread_;
};

}  // namespace eng
