// The window backend: an SDL window with the renderer that costs least here.
// The accelerated one, unless it is OpenGL drawn by Mesa's software
// rasteriser (llvmpipe, softpipe, swrast: no GPU, as under Xvfb), which costs
// several times SDL's own software renderer; then, or when there is no
// accelerated renderer, SDL's software renderer drawing into a frame surface
// of the window's own, as headless runs draw: each frame redraws only what
// changed there (renderer.h), and only those rectangles are scaled into the
// window's pixels and pushed out (window_scaling.h). Where there is no graphics
// device (no /dev/dri node, no NVIDIA device) the accelerated one is not even
// tried. SDL_RENDER_DRIVER, when set, chooses instead. Frames are presented
// only when drawn. Below the frame the window draws the phone's navigation
// bar (navigation_bar.h), whose Back button sends the back key. The window
// opens at the size and place of window_geometry.h: the phone's own pixels
// where the screen has room, else scaled down in its shape; the place the
// player left it in, per data folder, when that is still on a screen. The
// player may resize the window: the game keeps drawing into its frame, which
// SDL scales to fit and centres with bars beside or above it, so the phone's
// shape is kept. Mouse buttons act as one finger; the wheel and a touchpad's
// two-finger scroll go to the list under the pointer; Escape (and Android's
// back key), Return, Space, the digits 1-4 (with or without Ctrl) and the
// list keys (arrows up and down, Page Up/Down, Home, End) are the desktop
// keys of desktop_keys.h; minimising the window sends the application to the
// background. Other keys go to the focused text input, or else to the
// program's own controls
// (BackendEvents::programKey).
#include "engine/backend/backend.h"
#include "engine/backend/navigation_bar.h"
#include "engine/backend/window_geometry.h"
#include "engine/backend/window_scaling.h"
#include "engine/base/log.h"
#include "engine/input/desktop_keys.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/input/text_input.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"
#include "engine/services/file_utils.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

namespace {

// Where the window goes depends on what the window manager draws around it,
// which it tells only once it has framed the shown window. The window opens
// at once where it goes with borders guessed, so that the first frames need
// not wait; once the borders are told (or the window manager had its time),
// the window is sized and then moved to its place with them.
class WindowPlacing {
public:
    static constexpr WindowBorders kGuess{32, 4, 4, 4};
    WindowPlacing(SDL_Window* window, WindowRect natural, int frameW, int frameH)
        : window_(window), natural_(natural), frameW_(frameW), frameH_(frameH), step_(SDL_GetTicks()) {}
    // The place to open at, before the window exists.
    static WindowRect opening(WindowRect natural);
    // Called each time events are read: takes the next step when it is due.
    void advance();

private:
    SDL_Window* window_;
    WindowRect natural_;
    int frameW_, frameH_;
    enum class Stage { Borders, Size, Done } stage_ = Stage::Borders;
    Uint32 step_;  // when the last step was taken
    WindowBorders borders_;
    WindowRect place_;
};

class WindowBackend : public Backend {
public:
    // frameSurface: the surface a software renderer draws into (owned), or
    // null when the renderer draws into the window itself.
    WindowBackend(SDL_Window* window, SDL_Renderer* sdl, SDL_Surface* frameSurface, Size frame, NavigationBar bar,
                  WindowPlacing placing)
        : window_(window),
          frameSurface_(frameSurface),
          renderer_(std::make_unique<Renderer>(sdl, frameSurface)),
          frame_(frame),
          bar_(bar),
          placing_(placing) {
        TextInput::instance().setPlatformSwitch([](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
        SDL_StopTextInput();
    }
    ~WindowBackend() override {
        rememberPlace();
        TextInput::instance().setPlatformSwitch(nullptr);
        renderer_.reset();
        SDL_FreeSurface(frameSurface_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Renderer& renderer() override { return *renderer_; }
    Size frameSize() const override { return frame_; }
    bool isHeadless() const override { return false; }
    void pollEvents(const BackendEvents& events) override;
    void present() override {
        if (frameSurface_) {
            showFrameSurface();
            return;
        }
        bar_.draw(renderer_->sdl());
        SDL_RenderPresent(renderer_->sdl());
    }
    void raise() override {
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
    void waitForEvents(std::chrono::steady_clock::time_point until) override {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        // A mouse sends its moves several times a frame: while a drag holds
        // the button they wait for the frame, which takes them all at once
        // (pollEvents), instead of waking the loop for each.
        if (left > 0 && pressed_) SDL_Delay(static_cast<Uint32>(left));
        if (left > 0 && !pressed_) SDL_WaitEventTimeout(nullptr, static_cast<int>(left));
        placing_.advance();
    }

private:
    // SDL hands mouse positions over in the frame's own pixels, letterbox
    // and window scale taken off (the renderer's logical size).
    Vec2 design(int x, int y) const {
        return Director::instance().convertToDesign({static_cast<float>(x), static_cast<float>(y)});
    }
    void key(const SDL_KeyboardEvent& key, const BackendEvents& events);
    void wheel(const SDL_MouseWheelEvent& wheel);
    // True when the navigation bar took the mouse button.
    bool barButton(const SDL_MouseButtonEvent& button);
    void rememberPlace() const;
    // Whether the next event waiting is another mouse move.
    static bool motionFollows();
    // Drawn in software: what changed in the frame surface, scaled into the window.
    void showFrameSurface();
    // Drawn in software: a mouse event's window position made the frame surface's.
    void toFramePixels(SDL_Event& e) const;

    SDL_Window* window_;
    SDL_Surface* frameSurface_;
    window_scaling::Scaler scaler_;
    std::unique_ptr<Renderer> renderer_;
    Size frame_;
    NavigationBar bar_;
    WindowPlacing placing_;
    bool pressed_ = false;
    SDL_Point pointer_{0, 0};  // the last mouse position, in frame pixels
    // The window surface shown last and its size: another one holds none of it.
    SDL_Surface* shownIn_ = nullptr;
    int shownWidth_ = 0, shownHeight_ = 0;
};

void WindowBackend::showFrameSurface() {
    SDL_Renderer* sdl = renderer_->sdl();
    std::vector<SDL_Rect> parts = renderer_->damage();
    const SDL_Rect whole{0, 0, frameSurface_->w, frameSurface_->h};
    const SDL_Rect strip{0, bar_.top(), frameSurface_->w, bar_.bottom() - bar_.top()};
    const bool all = parts.size() == 1 && SDL_RectEquals(&parts[0], &whole);
    // The bar lives in the frame surface's strip below the frame: a whole
    // frame's clear or a draw reaching below the frame went over it.
    bool barTouched = all;
    for (const SDL_Rect& part : parts) barTouched = barTouched || SDL_HasIntersection(&part, &strip);
    if (barTouched) {
        bar_.draw(sdl);
        parts.push_back(strip);
    }
    SDL_RenderFlush(sdl);
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (!window) return;
    const SDL_Rect fit = window_scaling::fit(frameSurface_->w, frameSurface_->h, window->w, window->h);
    if (!window_scaling::canShowIn(*window)) {
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        SDL_Rect to = fit;
        SDL_BlitScaled(frameSurface_, nullptr, window, &to);
        SDL_UpdateWindowSurface(window_);
        return;
    }
    const bool sameWindow = window == shownIn_ && window->w == shownWidth_ && window->h == shownHeight_;
    shownIn_ = window;
    shownWidth_ = window->w;
    shownHeight_ = window->h;
    if (all || !sameWindow) {
        // The frame covers its fit: only the bars beside or above it are filled.
        const SDL_Rect bars[] = {{0, 0, window->w, fit.y},
                                 {0, fit.y + fit.h, window->w, window->h - fit.y - fit.h},
                                 {0, fit.y, fit.x, fit.h},
                                 {fit.x + fit.w, fit.y, window->w - fit.x - fit.w, fit.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(window, &bar, SDL_MapRGB(window->format, 0, 0, 0));
        scaler_.show(*frameSurface_, *window, fit, whole);
        SDL_UpdateWindowSurface(window_);
        return;
    }
    std::vector<SDL_Rect> shown;
    for (const SDL_Rect& part : parts) {
        const SDL_Rect r = scaler_.show(*frameSurface_, *window, fit, part);
        if (r.w > 0 && r.h > 0) shown.push_back(r);
    }
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
}

void WindowBackend::toFramePixels(SDL_Event& e) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const SDL_Rect fit = window_scaling::fit(frameSurface_->w, frameSurface_->h, w, h);
    auto convert = [&](Sint32& x, Sint32& y) {
        const SDL_Point p = window_scaling::toFrame(fit, frameSurface_->w, frameSurface_->h, x, y);
        x = p.x;
        y = p.y;
    };
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) convert(e.button.x, e.button.y);
    if (e.type == SDL_MOUSEMOTION) convert(e.motion.x, e.motion.y);
}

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

// The keys of desktop_keys.h other than Escape and Return, by the key pressed.
std::optional<int> namedKey(const SDL_Keysym& key) {
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    if (key.sym >= SDLK_1 && key.sym < SDLK_1 + KeyCode::kDigits) {
        const int n = key.sym - SDLK_1 + 1;
        return ctrl ? KeyCode::ctrlDigit(n) : KeyCode::digit(n);
    }
    if (ctrl) return std::nullopt;
    switch (key.sym) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        default: return std::nullopt;
    }
}

bool isListKey(int code) {
    return code == KeyCode::Up || code == KeyCode::Down || code == KeyCode::PageUp || code == KeyCode::PageDown;
}

void WindowBackend::key(const SDL_KeyboardEvent& key, const BackendEvents& events) {
    bool down = key.type == SDL_KEYDOWN;
    SDL_Keycode code = key.keysym.sym;
    EventDispatcher& dispatcher = *Director::instance().getEventDispatcher();
    if (code == SDLK_AC_BACK) {
        if (!key.repeat) dispatcher.key(KeyCode::Back, down);
        return;
    }
    if (code == SDLK_ESCAPE) {
        if (!key.repeat) desktop_keys::escape(dispatcher, down);
        return;
    }
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER) {
        if (!key.repeat) desktop_keys::enter(dispatcher, down);
        return;
    }
    if (std::optional<int> named = namedKey(key.keysym)) {
        // A list key held down scrolls on; the others act once per press.
        if (!key.repeat || isListKey(*named)) desktop_keys::press(dispatcher, *named, down);
        if (!TextInput::instance().focused()) return;
    }
    if (!down) return;
    if (!TextInput::instance().focused()) {
        if (!key.repeat && events.programKey) events.programKey(code);
        return;
    }
    if (code == SDLK_BACKSPACE) TextInput::instance().deleteBackward();
}

bool WindowBackend::barButton(const SDL_MouseButtonEvent& button) {
    if (button.button != SDL_BUTTON_LEFT) return false;
    if (button.type == SDL_MOUSEBUTTONDOWN) {
        if (pressed_ || !bar_.holds(button.x, button.y)) return false;
        if (bar_.backButtonHolds(button.x, button.y)) {
            bar_.setBackPressed(true);
            renderer_->forgetLastFrame();  // the bar is drawn with the next frame
        }
        return true;
    }
    if (!bar_.backPressed()) return false;
    bar_.setBackPressed(false);
    renderer_->forgetLastFrame();
    // As on a phone, a press that slides off the button is no press.
    if (bar_.backButtonHolds(button.x, button.y)) {
        EventDispatcher& dispatcher = *Director::instance().getEventDispatcher();
        dispatcher.key(KeyCode::Back, true);
        dispatcher.key(KeyCode::Back, false);
    }
    return true;
}

bool WindowBackend::motionFollows() {
    SDL_Event next;
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_MOUSEMOTION;
}

// The file beside the settings that keeps where the window was, per data folder.
std::string placeFile() { return FileUtils::instance().writablePath() + "window-place.txt"; }

void WindowBackend::rememberPlace() const {
    // A maximised or minimised window's size is not the one to open with next time.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    // Where the window manager last said the drawing area is.
    WindowRect place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.w, &place.h);
    if (!FileUtils::instance().writeFile(placeFile(), formatWindowPlace(place)))
        log::warning("Window backend: cannot remember the window's place in %s", placeFile().c_str());
}

void WindowBackend::pollEvents(const BackendEvents& events) {
    placing_.advance();
    EventDispatcher& dispatcher = *Director::instance().getEventDispatcher();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (frameSurface_) toFramePixels(e);
        switch (e.type) {
            case SDL_QUIT:
                if (events.quit) events.quit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (barButton(e.button) || e.button.button != SDL_BUTTON_LEFT) break;
                pressed_ = true;
                dispatcher.touch(TouchPhase::Began, 0, design(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                pointer_ = {e.motion.x, e.motion.y};
                // Of the moves read at once only the last reaches the
                // dispatcher: the frame shows where the finger is, not where it went.
                if (pressed_ && !motionFollows())
                    dispatcher.touch(TouchPhase::Moved, 0, design(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL: wheel(e.wheel); break;
            case SDL_MOUSEBUTTONUP:
                if (barButton(e.button) || e.button.button != SDL_BUTTON_LEFT || !pressed_) break;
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

// Whether a device that draws in hardware may be here: a DRM node (the way
// in of Mesa's drivers and of most others) or NVIDIA's own. Without one an
// accelerated renderer can only be OpenGL drawn in software, and trying it
// loads that OpenGL (a third of the window's start) to throw it away.
bool mayHaveGraphicsDevice() {
#ifdef __linux__
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software && *software && std::string_view(software) != "0") return false;
    std::error_code ec;
    if (!std::filesystem::is_empty("/dev/dri", ec) && !ec) return true;
    return std::filesystem::exists("/dev/nvidiactl", ec);
#else
    return true;
#endif
}

// SDL's software renderer drawing into a frame surface of the given size,
// which the backend shows in the window; null both when there is none.
SDL_Renderer* createSoftwareRenderer(int width, int height, SDL_Surface*& frameSurface) {
    // The window's own pixels, not a texture that OpenGL (in software) would
    // draw again; this also spares SDL its own OpenGL probe for that choice.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    frameSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = frameSurface ? SDL_CreateSoftwareRenderer(frameSurface) : nullptr;
    if (!sdl) {
        SDL_FreeSurface(frameSurface);
        frameSurface = nullptr;
    }
    return sdl;
}

// frameSurface: set when the renderer chosen draws in software into a surface
// of width x height, null when it draws into the window.
SDL_Renderer* createCheapestRenderer(SDL_Window* window, int width, int height, SDL_Surface*& frameSurface) {
    frameSurface = nullptr;
    if (const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER); chosen && *chosen) {
        log::info("Window backend: renderer %s, as SDL_RENDER_DRIVER asks", chosen);
        if (std::string_view(chosen) == "software") return createSoftwareRenderer(width, height, frameSurface);
        return SDL_CreateRenderer(window, -1, 0);
    }
    if (!mayHaveGraphicsDevice()) {
        log::info("Window backend: no graphics device; drawing in software");
        return createSoftwareRenderer(width, height, frameSurface);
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
    return createSoftwareRenderer(width, height, frameSurface);
}

std::vector<WindowRect> usableAreas() {
    std::vector<WindowRect> areas;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

// The place saved last time, when its file holds one; a short file only.
std::optional<WindowRect> savedPlace() {
    constexpr uintmax_t kMaxBytes = 64;
    std::error_code ec;
    const std::string path = placeFile();
    uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes > kMaxBytes) return std::nullopt;
    std::optional<std::string> text = FileUtils::instance().readLocalFile(path);
    return text ? parseWindowPlace(*text) : std::nullopt;
}

// Where the window goes: the place it was left in when that is on a screen
// now, else the fit on the screen it is on (the first one before it exists).
WindowRect chooseWindowPlace(SDL_Window* window, WindowRect natural, WindowBorders b) {
    std::vector<WindowRect> areas = usableAreas();
    if (std::optional<WindowRect> saved = savedPlace())
        if (std::optional<WindowRect> kept = restoreWindow(*saved, areas, b)) return *kept;
    int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect usable{0, 0, natural.w, natural.h};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0)
        log::info("Window backend: no usable area: %s", SDL_GetError());
    return fitWindow(natural, {usable.x, usable.y, usable.w, usable.h}, b);
}

WindowRect WindowPlacing::opening(WindowRect natural) { return chooseWindowPlace(nullptr, natural, kGuess); }

void WindowPlacing::advance() {
    // The window manager tells the borders a moment after the window shows
    // (none without a window manager); it takes each change in turn: a move
    // sent before it has taken the new size is lost to its placing of the
    // resized window.
    constexpr Uint32 kPatienceMs = 250, kAnswerMs = 100;
    const Uint32 now = SDL_GetTicks();
    if (stage_ == Stage::Borders) {
        WindowBorders b;
        const bool told =
            SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) == 0 && b.top + b.bottom > 0;
        if (!told && now - step_ < kPatienceMs) return;
        borders_ = told ? b : WindowBorders{};
        place_ = chooseWindowPlace(window_, natural_, borders_);
        step_ = now;
        stage_ = Stage::Size;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != place_.w || h != place_.h) {
            SDL_SetWindowSize(window_, place_.w, place_.h);
            return;
        }
        step_ -= kAnswerMs;  // nothing to wait for
    }
    if (stage_ != Stage::Size || now - step_ < kAnswerMs) return;
    stage_ = Stage::Done;
    // A move names the drawing area's corner, as the position SDL reports
    // does: SDL takes the borders it was told off itself (taking them off
    // here too would move the window up and left by them at every start).
    SDL_SetWindowPosition(window_, place_.x, place_.y);
    log::info("Window backend: a %dx%d frame in a %dx%d window at %d,%d", frameW_, frameH_, place_.w, place_.h,
              place_.x, place_.y);
}

}  // namespace

std::unique_ptr<Backend> createWindowBackend(Size frame, const std::string& title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("Window backend: no video: %s", SDL_GetError());
        return nullptr;
    }
    int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    NavigationBar bar(w, h);
    const WindowRect natural{0, 0, w, bar.bottom()};
    const WindowRect first = WindowPlacing::opening(natural);
    const WindowBorders guess = WindowPlacing::kGuess;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), first.x - guess.left, first.y - guess.top, first.w, first.h,
                                          SDL_WINDOW_RESIZABLE);
    if (!window) {
        log::error("Window backend: cannot open a %dx%d window: %s", first.w, first.h, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Surface* frameSurface = nullptr;
    SDL_Renderer* sdl = createCheapestRenderer(window, w, bar.bottom(), frameSurface);
    if (!sdl) {
        log::error("Window backend: no renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Whatever size the window takes, drawing and mouse positions stay in
    // the frame's pixels (with the navigation bar's below them); SDL scales
    // them to fit and letterboxes the rest, or the backend does so for a
    // frame drawn in software.
    if (!frameSurface) SDL_RenderSetLogicalSize(sdl, w, bar.bottom());
    SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
    return std::make_unique<WindowBackend>(window, sdl, frameSurface, Size{frame.width, frame.height}, bar,
                                           WindowPlacing(window, natural, w, h));
}

}  // namespace eng
