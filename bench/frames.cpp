// Whole frames with their drawing, as the headless run draws them into a
// 640 x 1386 software surface: the hub on each of its tabs and the chat over
// the hub, with the ten partners started, beside the floor they are measured
// against: one opaque full-screen picture copied into the same surface without
// blending (BM_OpaqueCopy), and blended (BM_FullScreenBlit).
// Goals: a hub frame at most 3 times BM_OpaqueCopy, a chat frame at most 2.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/game.h"
#include "conversation/content_library.h"
#include "engine/backend/backend.h"
#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"
#include "engine/services/file_utils.h"
#include "screens/home/game_scene.h"
#include "screens/talk/talk_layer.h"
#include "bench_hub.h"
#include "bench_world.h"

namespace {

constexpr int64_t kNow = 1700000000;
constexpr eng::Size kFrame{640, 1386};

eng::Backend& backend() {
    static std::unique_ptr<eng::Backend> headless = [] {
        auto made = eng::createHeadlessBackend(kFrame);
        eng::Director::instance().setRenderer(&made->renderer());
        eng::Director::instance().setFrameSize(made->frameSize());
        return made;
    }();
    return *headless;
}

// What the frame drew reaches the surface: SDL's software renderer queues its draws.
void flush() { SDL_RenderFlush(backend().renderer().sdl()); }

// Draws the running scene in full, as when something on it changed.
void drawWholeFrame() {
    backend().renderer().forgetLastFrame();
    eng::Director::instance().drawScene();
    flush();
}

// A returning player with the ten partners started, every one waiting for the
// partner's next turn long after the benchmark ends.
GameScene* quietHub() {
    static GameScene* hub = nullptr;
    if (hub) return hub;
    backend();
    benchWorld::openDataFolder("frames", kNow);
    eng::FileUtils::instance().addSearchPath(HEARTLINE_SOURCE_DIR "/content");
    eng::FileUtils::instance().addSearchPath(HEARTLINE_BINARY_DIR "/artworks");
    loadGameContent(HEARTLINE_SOURCE_DIR "/content");
    eng::Director::instance().setDesignResolutionSize(640, 960, eng::ResolutionPolicy::FixedWidth);
    Game::getInstance();  // its start-up takes the screen metrics set next from the director
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    Game::setScreenMetrics({0, 0}, {visible.width, visible.height}, {visible.width, visible.height});
    hub = benchWorld::runQuietHub(kNow);
    eng::Director::instance().mainLoop(1.0f / 60);
    return hub;
}

void closeChat(GameScene& hub) {
    if (!hub.chatLayer) return;
    hub.chatLayer->removeFromParent();
    hub.chatLayer = nullptr;
    hub.chatOpen = false;
}

// Runs frames until the actions started (a chat sliding in) are done.
void settle() {
    for (int i = 0; i < 30; ++i) eng::Director::instance().mainLoop(1.0f / 60);
}

// A full-screen opaque gradient, so that nothing can draw it as a filled rectangle.
eng::RefPtr<eng::Texture> fullScreenGradient() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(kFrame.width), static_cast<int>(kFrame.height), 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            pixels[y * surface->pitch / 4 + x] =
                0xFF000000u | static_cast<Uint32>(x & 0xFF) << 16 | static_cast<Uint32>(y & 0xFF) << 8 | 0x80u;
    eng::RefPtr<eng::Texture> picture(eng::Texture::createFromSurface(surface));
    SDL_FreeSurface(surface);
    return picture;
}

void copyFullScreen(benchmark::State& state, SDL_BlendMode mode) {
    eng::Renderer& renderer = backend().renderer();
    eng::RefPtr<eng::Texture> picture = fullScreenGradient();
    SDL_Texture* copy = picture->sdlTexture(renderer);
    SDL_SetTextureBlendMode(copy, mode);
    for (auto _ : state) {
        SDL_RenderCopy(renderer.sdl(), copy, nullptr, nullptr);
        flush();
    }
}

// The picture alpha-blended over the frame.
void BM_FullScreenBlit(benchmark::State& state) { copyFullScreen(state, SDL_BLENDMODE_BLEND); }
BENCHMARK(BM_FullScreenBlit)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor: the same picture copied, no blending, as an opaque picture is drawn.
void BM_OpaqueCopy(benchmark::State& state) { copyFullScreen(state, SDL_BLENDMODE_NONE); }
BENCHMARK(BM_OpaqueCopy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HubFrameDrawn(benchmark::State& state, int tab) {
    GameScene& hub = *quietHub();
    closeChat(hub);
    hub.ChangeNodeBtnCallback(nullptr, tab);
    settle();
    for (auto _ : state) {
        hub.update(1.0f / 60);
        drawWholeFrame();
    }
}
BENCHMARK_CAPTURE(BM_HubFrameDrawn, friends, GameScene::FriendTab)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_HubFrameDrawn, talk, GameScene::TalkTab)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_HubFrameDrawn, gift, GameScene::GiftTab)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_HubFrameDrawn, other, GameScene::OtherTab)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The chat of the first partner, open over the talk tab.
void BM_ChatFrameDrawn(benchmark::State& state) {
    GameScene& hub = *quietHub();
    closeChat(hub);
    hub.ChangeNodeBtnCallback(nullptr, GameScene::TalkTab);
    hub.talkBtnCallback(nullptr, 1);
    settle();
    if (!hub.chatLayer) state.SkipWithError("the chat did not open");
    for (auto _ : state) {
        hub.update(1.0f / 60);
        drawWholeFrame();
    }
    closeChat(hub);
}
BENCHMARK(BM_ChatFrameDrawn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame in which nothing on screen changed, on the talk tab and with the
// chat open over it: the director finds it unchanged without drawing.
void BM_UnchangedFrame(benchmark::State& state, bool chatOpen) {
    GameScene& hub = *quietHub();
    closeChat(hub);
    hub.ChangeNodeBtnCallback(nullptr, GameScene::TalkTab);
    if (chatOpen) hub.talkBtnCallback(nullptr, 1);
    settle();
    eng::Director::instance().drawScene();
    for (auto _ : state) eng::Director::instance().drawScene();
    if (eng::Director::instance().lastFrameDrawn()) state.SkipWithError("the frame was drawn");
    closeChat(hub);
}
BENCHMARK_CAPTURE(BM_UnchangedFrame, talk, false)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_UnchangedFrame, chat, true)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
