// The window backend: an SDL window with the renderer that costs least here.
// The accelerated one, unless it is OpenGL drawn by Mesa's software
// rasteriser (llvmpipe, softpipe, swrast: no GPU, as under Xvfb), which costs
// several times SDL's own software renderer; then, or when there is no
// accelerated renderer, SDL's software renderer. SDL_RENDER_DRIVER, when set,
// chooses instead. Frames are presented only when drawn. Mouse buttons act as one
// finger; Escape (and Android's back key) is the back key; minimising the
// window sends the application to the background. Other keys go to the
// focused text input, or else to the program's own controls
// (BackendEvents::programKey).
#include "engine/backend/backend.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/input/text_input.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"

#include <SDL.h>

#include <string>
#include <string_view>

namespace eng {

namespace {

class WindowBackend : public Backend {
public:
    WindowBackend(SDL_Window* window, SDL_Renderer* sdl) : window_(window), renderer_(std::make_unique<Renderer>(sdl)) {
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
    Size frameSize() const override { return renderer_->framePixels(); }
    bool isHeadless() const override { return false; }
    void pollEvents(const BackendEvents& events) override;
    void present() override { SDL_RenderPresent(renderer_->sdl()); }
    void waitForEvents(std::chrono::steady_clock::time_point until) override {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(left));
    }

private:
    Vec2 design(int x, int y) const {
        // Window coordinates may differ from renderer pixels on high-density screens.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        Size px = renderer_->framePixels();
        return Director::instance().convertToDesign({x * px.width / ww, y * px.height / wh});
    }
    void key(const SDL_KeyboardEvent& key, const BackendEvents& events);

    SDL_Window* window_;
    std::unique_ptr<Renderer> renderer_;
    bool pressed_ = false;
};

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
                if (pressed_) dispatcher.touch(TouchPhase::Moved, 0, design(e.motion.x, e.motion.y));
                break;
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
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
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
    return std::make_unique<WindowBackend>(window, sdl);
}

}  // namespace eng
