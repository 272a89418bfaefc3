// Frame cost of a busy scene: 2,000 sprites (32 x 32 pictures with alpha), each
// moving by an action, updated and drawn into a 640 x 1386 software surface
// (the headless frame). Goal: at least 60 frames per second on one core.
// A second case gives every sprite its own tint and opacity, SDL's slowest blit,
// which the renderer does itself on a software surface: the counters show how
// many draws of the last frame went either way.
#include "engine/actions/interval_actions.h"
#include "engine/backend/backend.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

namespace {

eng::Texture* roundPicture(int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    float r = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            px[y * s->pitch / 4 + x] = dx * dx + dy * dy <= r * r ? 0xFFFFFFFFu : 0x00000000u;
        }
    eng::Texture* t = eng::Texture::createFromSurface(s);
    SDL_FreeSurface(s);
    return t;
}

// range(0): sprites; range(1): 1 when every sprite has its own tint and opacity.
void BM_SpriteSceneFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool tinted = state.range(1) != 0;
    auto backend = eng::createHeadlessBackend({640, 1386});
    auto& director = eng::Director::instance();
    director.reset();
    director.setRenderer(&backend->renderer());
    director.setFrameSize(backend->frameSize());
    director.setDesignResolutionSize(640, 960, eng::ResolutionPolicy::FixedWidth);

    eng::Scene* scene = eng::Scene::create();
    eng::Texture* picture = roundPicture(32);
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < count; ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(picture);
        sprite->setPosition(static_cast<float>(next(640)), static_cast<float>(next(1386)));
        if (tinted) {
            sprite->setColor({static_cast<uint8_t>(next(256)), static_cast<uint8_t>(next(256)), 200});
            sprite->setOpacity(static_cast<uint8_t>(128 + next(128)));
        }
        scene->addChild(sprite, next(10));
        float dx = static_cast<float>(next(80) - 40);
        sprite->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveBy::create(1, {dx, 20}), eng::MoveBy::create(1, {-dx, -20}))));
    }
    director.runWithScene(scene);

    for (auto _ : state) director.mainLoop(1.0f / 60);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const eng::Renderer::DrawCounts& counts = backend->renderer().drawCounts();
    state.counters["sdl_copies"] = static_cast<double>(counts.sdlCopies);
    state.counters["own_blends"] = static_cast<double>(counts.softwareBlends);
    director.reset();
    director.setRenderer(nullptr);
}

}  // namespace

BENCHMARK(BM_SpriteSceneFrame)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
