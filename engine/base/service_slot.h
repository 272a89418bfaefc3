// Where X::instance() finds the one X of the engine's services.
//
// The services live in four layers (base, services, core, widgets) and their
// owner, eng::Engine, sits above them all in engine/app: a service may not
// include its owner, so it cannot ask it. Each service type has a slot here
// instead, in the lowest layer, which every layer sees; the owner starts the
// services into their slots in order and stops them in reverse.
//
// A slot that nobody started starts itself on first use, and then lasts to
// the end of the process, as the service always did. That keeps each layer
// testable on its own (an engine_base test gets a clock without building a
// director) and lets a call made before the engine exists (a test program's
// first, before its first fixture makes the engine) land in the service the
// engine then adopts.
//
// A restart keeps the service's address: game objects hold references to the
// services (the data manager its settings store), and those must stay good
// across a test's reset.
//
//   Clock& Clock::instance() { return ServiceSlot<Clock>::get(); }
//   class Clock { ... friend class ServiceSlot<Clock>; Clock(); };
#pragma once

#include <atomic>
#include <mutex>
#include <new>

namespace eng {

template <typename Service>
class ServiceSlot {
public:
    static Service& get() {
        Service* service = current_.load(std::memory_order_acquire);
        return service ? *service : start();
    }
    static bool running() { return current_.load(std::memory_order_acquire) != nullptr; }

    // A service already running is kept, with whatever an early call set on it.
    static Service& start() {
        std::lock_guard lock(mutex_);
        Service* service = current_.load(std::memory_order_relaxed);
        if (!service) {
            service = new Service();
            current_.store(service, std::memory_order_release);
        }
        return *service;
    }

    // While the destructor runs the slot still gives the service, so that what
    // it releases (nodes leaving the director) finds it rather than a new one.
    static void stop() {
        std::lock_guard lock(mutex_);
        Service* service = current_.load(std::memory_order_relaxed);
        if (!service) return;
        delete service;
        current_.store(nullptr, std::memory_order_release);
    }

    // Destroyed and made again at the same address: freshly started, with
    // nothing of its past kept, and every reference to it still good. One not
    // running stays so: its first use starts it fresh.
    static void restart() {
        std::lock_guard lock(mutex_);
        Service* service = current_.load(std::memory_order_relaxed);
        if (!service) return;
        service->~Service();
        ::new (static_cast<void*>(service)) Service();
    }

private:
    static inline std::atomic<Service*> current_{nullptr};
    static inline std::mutex mutex_;
};

}  // namespace eng
