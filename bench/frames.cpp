// Whole frames with their drawing, as the headless run draws them into a
// 640 x 1386 software surface: the hub on each of its tabs and the chat over
// the hub, with the ten partners started, beside the floor they are measured
// against: one opaque full-screen picture copied into the same surface without
// blending (BM_OpaqueCopy), and blended (BM_FullScreenBlit). And frames in
// which a little changed, beside the opaque copy of the rectangle that changed:
// one label's colour (BM_OneLabelChanged, BM_OpaqueCopyOfLabel) and the talk
// list scrolled by one wheel notch (BM_TalkListScrolled, BM_OpaqueCopyOfTalkList),
// and so the long chat's transcript (BM_LongChatScrolled, BM_OpaqueCopyOfLongChat).
// Goals: a hub frame at most 3 times BM_OpaqueCopy, a chat frame at most 2
// (the longest chat, BM_LongChatFrameDrawn, 2.5);
// one label changed at most 3 times the copy of its rectangle, the list
// scrolled at most 1.5 times the copy of the list's.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/game.h"
#include "conversation/content_library.h"
#include "conversation/message_manager.h"
#include "engine/backend/backend.h"
#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"
#include "engine/services/file_utils.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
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

// The whole pixels a node's content rectangle covers on the frame.
SDL_Rect pixelsOf(const eng::Node& node) {
    const eng::Size size = node.getContentSize();
    const eng::Rect px = backend().renderer().toPixels(
        node.getNodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height)));
    const int x0 = static_cast<int>(std::floor(px.minX())), y0 = static_cast<int>(std::floor(px.minY()));
    const int x1 = static_cast<int>(std::ceil(px.maxX())), y1 = static_cast<int>(std::ceil(px.maxY()));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The first label with text under the node, depth first.
eng::Label* firstLabel(eng::Node& node) {
    if (auto* label = dynamic_cast<eng::Label*>(&node);
        label && !label->getString().empty() && label->isVisibleInTree())
        return label;
    for (eng::Node* child : node.getChildren())
        if (eng::Label* found = firstLabel(*child)) return found;
    return nullptr;
}

// The talk tab drawn and settled, nothing changing.
GameScene& quietTalkTab() {
    GameScene& hub = *quietHub();
    closeChat(hub);
    hub.ChangeNodeBtnCallback(nullptr, GameScene::TalkTab);
    settle();
    return hub;
}

// The gradient's top-left corner of the rectangle's size copied to its place, unblended.
void copyRectangle(benchmark::State& state, SDL_Rect place) {
    eng::Renderer& renderer = backend().renderer();
    eng::RefPtr<eng::Texture> picture = fullScreenGradient();
    SDL_Texture* copy = picture->sdlTexture(renderer);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
    const SDL_Rect from{0, 0, place.w, place.h};
    for (auto _ : state) {
        SDL_RenderCopy(renderer.sdl(), copy, &from, &place);
        flush();
    }
    state.counters["pixels"] = static_cast<double>(place.w) * place.h;
}

eng::Label* talkTabLabel() {
    GameScene& hub = quietTalkTab();
    return hub.talkNode ? firstLabel(*hub.talkNode) : nullptr;
}

// One label's colour changes every frame, the rest of the talk tab stays.
void BM_OneLabelChanged(benchmark::State& state) {
    eng::Label* label = talkTabLabel();
    if (!label) {
        state.SkipWithError("no label on the talk tab");
        return;
    }
    const eng::Color4B colours[] = {{200, 30, 60, 255}, {20, 90, 200, 255}};
    int next = 0;
    for (auto _ : state) {
        label->setTextColor(colours[next ^= 1]);
        eng::Director::instance().drawScene();
        flush();
    }
    const SDL_Rect px = pixelsOf(*label);
    state.counters["pixels"] = static_cast<double>(px.w) * px.h;
}
BENCHMARK(BM_OneLabelChanged)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpaqueCopyOfLabel(benchmark::State& state) {
    eng::Label* label = talkTabLabel();
    if (!label) {
        state.SkipWithError("no label on the talk tab");
        return;
    }
    copyRectangle(state, pixelsOf(*label));
}
BENCHMARK(BM_OpaqueCopyOfLabel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A list moved by a wheel notch (its inner container by 60 units, up with
// `toward` +1, down with -1) and back, by turns, each frame drawn.
void scrollByNotches(benchmark::State& state, eng::ui::ScrollView& list, float toward) {
    constexpr float kNotch = 60;
    const eng::Vec2 start = list.getInnerContainerPosition();
    int next = 0;
    for (auto _ : state) {
        list.setInnerContainerPosition({start.x, start.y + toward * kNotch * static_cast<float>(next ^= 1)});
        eng::Director::instance().drawScene();
        flush();
    }
    list.setInnerContainerPosition(start);
    const SDL_Rect px = pixelsOf(list);
    state.counters["pixels"] = static_cast<double>(px.w) * px.h;
}

// The talk list moved by a wheel notch, down and up by turns.
void BM_TalkListScrolled(benchmark::State& state) {
    GameScene& hub = quietTalkTab();
    if (!hub.talkScroll) {
        state.SkipWithError("no talk list");
        return;
    }
    scrollByNotches(state, *hub.talkScroll, 1);
}
BENCHMARK(BM_TalkListScrolled)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpaqueCopyOfTalkList(benchmark::State& state) {
    GameScene& hub = quietTalkTab();
    if (!hub.talkScroll) {
        state.SkipWithError("no talk list");
        return;
    }
    copyRectangle(state, pixelsOf(*hub.talkScroll));
}
BENCHMARK(BM_OpaqueCopyOfTalkList)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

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

// The chat of the longest conversation at its last question, everything
// before it delivered (193 rows), open over the talk tab, settled.
class LongChat {
public:
    LongChat() : talk_(kLongestScript, *Game::getInstance()) {
        GameScene& hub = *quietHub();
        closeChat(hub);
        hub.ChangeNodeBtnCallback(nullptr, GameScene::TalkTab);
        talk_.appearStatus = 1;
        talk_.questionNumber = talk_.questionCount - 1;
        talk_.isAnswered = false;
        talk_.messageReadyFlag = true;
        talk_.mailFlag = 2;
        chat_ = TalkLayer::create();
        chat_->init(kLongestScript + 1, "Bench", &talk_);
        eng::Director::instance().getRunningScene()->addChild(chat_.get(), 3020);
        settle();
    }
    ~LongChat() {
        chat_->removeFromParent();
        settle();
    }
    LongChat(const LongChat&) = delete;
    LongChat& operator=(const LongChat&) = delete;
    TalkLayer& chat() { return *chat_; }

private:
    static constexpr int kLongestScript = 9;  // list M: 21 questions, a mail, two story logs
    messageManager talk_;
    eng::RefPtr<TalkLayer> chat_;
};

void BM_LongChatFrameDrawn(benchmark::State& state) {
    LongChat longChat;
    TalkLayer& chat = longChat.chat();
    for (auto _ : state) {
        chat.myUpdate(1.0f / 60);
        drawWholeFrame();
    }
    state.counters["rows"] = static_cast<double>(chat.transcript->getChildrenCount());
}
BENCHMARK(BM_LongChatFrameDrawn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The long chat's transcript moved by a wheel notch toward its earlier rows
// (it opens at its last), and back, by turns.
void BM_LongChatScrolled(benchmark::State& state) {
    LongChat longChat;
    if (!longChat.chat().transcript) {
        state.SkipWithError("no transcript");
        return;
    }
    scrollByNotches(state, *longChat.chat().transcript, -1);
}
BENCHMARK(BM_LongChatScrolled)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpaqueCopyOfLongChat(benchmark::State& state) {
    LongChat longChat;
    if (!longChat.chat().transcript) {
        state.SkipWithError("no transcript");
        return;
    }
    copyRectangle(state, pixelsOf(*longChat.chat().transcript));
}
BENCHMARK(BM_OpaqueCopyOfLongChat)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
