// The window backend: an SDL window with the renderer that costs least here.
// The accelerated one, unless it is OpenGL drawn by Mesa's software
// rasteriser (llvmpipe, softpipe, swrast: no GPU, as under Xvfb), which costs
// several times SDL's own software renderer; then, or when there is no
// accelerated renderer, SDL's software renderer. SDL_RENDER_DRIVER, when set,
// chooses instead. Frames are presented only when drawn. The player may resize
// the window: the game keeps drawing into its frame, which SDL scales to fit
// and centres with bars beside or above it, so the phone's shape is kept.
// Mouse buttons act as one finger; the wheel and a touchpad's two-finger
// scroll go to the list under the pointer; Escape (and Android's back key) is
// the back key; minimising the window sends the application to the
// background. Other keys go to the focused text input, or else to the
// program's own controls
// (BackendEvents::programKey).
#include "engine/backend/backend.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/input/text_input.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace eng {

namespace {

class WindowBackend : public Backend {
public:
    WindowBackend(SDL_Window* window, SDL_Renderer* sdl, Size frame)
        : window_(window), renderer_(std::make_unique<Renderer>(sdl)), frame_(frame) {
        TextInput::instance().setPlatformSwitch([](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
        SDL_StopTextInput();
    }
    ~WindowBackend() override {
        TextInput::instance().setPlatformSwitch(nullptr);
        renderer_.reset();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Renderer& renderer() override { return *renderer_; }
    Size frameSize() const override { return frame_; }
    bool isHeadless() const override { return false; }
    void pollEvents(const BackendEvents& events) override;
    void present() override { SDL_RenderPresent(renderer_->sdl()); }
    void raise() override {
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
    void waitForEvents(std::chrono::steady_clock::time_point until) override {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(left));
    }

private:
    // SDL hands mouse positions over in the frame's own pixels, letterbox
    // and window scale taken off (the renderer's logical size).
    Vec2 design(int x, int y) const {
        return Director::instance().convertToDesign({static_cast<float>(x), static_cast<float>(y)});
    }
    void key(const SDL_KeyboardEvent& key, const BackendEvents& events);
    void wheel(const SDL_MouseWheelEvent& wheel);

    SDL_Window* window_;
    std::unique_ptr<Renderer> renderer_;
    Size frame_;
    bool pressed_ = false;
    SDL_Point pointer_{0, 0};  // the last mouse position, in frame pixels
};

// One notch of a mouse wheel moves the content this far (design units); a
// touchpad sends fractions of a notch.
constexpr float kWheelNotch = 60;

void WindowBackend::wheel(const SDL_MouseWheelEvent& wheel) {
    if (pressed_) return;  // a drag in progress owns the view
    float x = wheel.preciseX, y = wheel.preciseY;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        x = -x;
        y = -y;
    }
    // Wheel up shows what is above: the content moves down (design y is up).
    Vec2 delta{-x * kWheelNotch, -y * kWheelNotch};
    Director::instance().getEventDispatcher()->wheel(design(pointer_.x, pointer_.y), delta);
}

void WindowBackend::key(const SDL_KeyboardEvent& key, const BackendEvents& events) {
    bool down = key.type == SDL_KEYDOWN;
    SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_ESCAPE || code == SDLK_AC_BACK) {
        if (!key.repeat) Director::instance().getEventDispatcher()->key(KeyCode::Back, down);
        return;
    }
    if (!down) return;
    if (!TextInput::instance().focused()) {
        if (!key.repeat && events.programKey) events.programKey(code);
        return;
    }
    if (code == SDLK_BACKSPACE) TextInput::instance().deleteBackward();
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER) TextInput::instance().submit();
}

void WindowBackend::pollEvents(const BackendEvents& events) {
    EventDispatcher& dispatcher = *Director::instance().getEventDispatcher();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                if (events.quit) events.quit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                pressed_ = true;
                dispatcher.touch(TouchPhase::Began, 0, design(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                pointer_ = {e.motion.x, e.motion.y};
                if (pressed_) dispatcher.touch(TouchPhase::Moved, 0, design(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL: wheel(e.wheel); break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || !pressed_) break;
                pressed_ = false;
                dispatcher.touch(TouchPhase::Ended, 0, design(e.button.x, e.button.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: key(e.key, events); break;
            case SDL_TEXTINPUT: TextInput::instance().insertText(e.text.text); break;
            case SDL_TEXTEDITING: TextInput::instance().setComposition(e.edit.text); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && events.background) events.background();
                if (e.window.event == SDL_WINDOWEVENT_RESTORED && events.foreground) events.foreground();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && events.focus) events.focus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && events.focus) events.focus(false);
                // What the window showed may be gone: the next frame is drawn whole.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    renderer_->forgetLastFrame();
                break;
            default: break;
        }
    }
}

// The GL_RENDERER of a renderer drawing through OpenGL; empty for others.
std::string openGlRendererName(SDL_Renderer* sdl) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl") return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool isSoftwareOpenGl(const std::string& glRenderer) {
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (glRenderer.find(rasteriser) != std::string::npos) return true;
    return false;
}

SDL_Renderer* createCheapestRenderer(SDL_Window* window) {
    if (const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER); chosen && *chosen) {
        log::info("Window backend: renderer %s, as SDL_RENDER_DRIVER asks", chosen);
        return SDL_CreateRenderer(window, -1, 0);
    }
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (sdl) {
        std::string gl = openGlRendererName(sdl);
        if (!isSoftwareOpenGl(gl)) return sdl;
        log::info("Window backend: OpenGL is drawn in software here (%s); SDL's software renderer costs less",
                  gl.c_str());
        SDL_DestroyRenderer(sdl);
    } else {
        log::info("Window backend: no accelerated renderer (%s); drawing in software", SDL_GetError());
    }
    // The window's own pixels, not a texture that OpenGL (in software) would draw again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<Backend> createWindowBackend(Size frame, const std::string& title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("Window backend: no video: %s", SDL_GetError());
        return nullptr;
    }
    int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    if (!window) {
        log::error("Window backend: cannot open a %dx%d window: %s", w, h, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Renderer* sdl = createCheapestRenderer(window);
    if (!sdl) {
        log::error("Window backend: no renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Whatever size the window takes, drawing and mouse positions stay in
    // the frame's pixels; SDL scales them to fit and letterboxes the rest.
    SDL_RenderSetLogicalSize(sdl, w, h);
    SDL_SetWindowMinimumSize(window, std::max(w / 4, 120), std::max(h / 4, 200));
    return std::make_unique<WindowBackend>(window, sdl, Size{frame.width, frame.height});
}

}  // namespace eng
