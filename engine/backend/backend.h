// The platform under the engine: a place to draw and a source of input. Two
// backends, one draw path: a window with an accelerated renderer (software when
// there is none), and a headless offscreen surface with SDL's software renderer
// that needs no display.
//
//   auto backend = eng::createHeadlessBackend({640, 1386});
//   eng::Director::instance().setRenderer(&backend->renderer());
#pragma once

#include "engine/base/geometry.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Renderer;

// What the platform tells the application between frames.
struct BackendEvents {
    std::function<void()> quit;
    std::function<void()> background;  // window minimised
    std::function<void()> foreground;  // window restored
    // A key pressed while no text input has the focus (an SDL key code): the
    // program's own controls.
    std::function<void(int keyCode)> programKey;
    std::function<void(bool focused)> focus;  // the window gained or lost the keyboard focus
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Renderer& renderer() = 0;
    virtual Size frameSize() const = 0;
    virtual bool isHeadless() const = 0;
    // Window: handles the pending SDL events (touches and keys go to the event
    // dispatcher, text to the focused text input). Headless: nothing happens.
    virtual void pollEvents(const BackendEvents& events) = 0;
    // Shows what was drawn (a no-op headless).
    virtual void present() = 0;
    // Sleeps until an event arrives or the time comes (at once headless, whose clock is virtual).
    virtual void waitForEvents(std::chrono::steady_clock::time_point until) { (void)until; }
    // Brings the window to the front, restored if it was minimised (a no-op headless).
    virtual void raise() {}
};

// Null (with a log line) when no window can be opened.
std::unique_ptr<Backend> createWindowBackend(Size frame, const std::string& title);
std::unique_ptr<Backend> createHeadlessBackend(Size frame);

}  // namespace eng
