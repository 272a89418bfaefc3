// Widget hot paths. Laying out a 200-character Chinese label in a 340-unit
// box at size 27 with a warm glyph cache (goal: under 200 us median), and
// creating and removing a scroll view with 300 children, labels and sprites
// (goal: under 2 ms median).
#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
#include "ui/fonts.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* kFont = fonts::kRegular;

std::string chinese(int characters, int seed) {
    // A spread of common ideographs and punctuation, as in a story page.
    const std::string pool = "我们一起去公园看花吧今天天气很好你想吃什么呢，。！？好的没问题明天见";
    std::string out;
    for (int i = 0; i < characters; ++i) {
        size_t at = static_cast<size_t>((i * 7 + seed) % static_cast<int>(pool.size() / 3)) * 3;
        out += pool.substr(at, 3);
    }
    return out;
}

void LayOutChineseLabel(benchmark::State& state) {
    fonts::registerFonts();
    std::string texts[2] = {chinese(200, 1), chinese(200, 2)};
    eng::Label* label = eng::Label::createWithTTF(texts[0], kFont, 27, {340, 0});
    label->retain();
    label->setString(texts[1]);  // warms the glyph cache for both texts
    int i = 0;
    for (auto _ : state) {
        label->setString(texts[i++ & 1]);
        benchmark::DoNotOptimize(label->getStringNumLines());
    }
    label->release();
    eng::AutoreleasePool::instance().clear();
}
BENCHMARK(LayOutChineseLabel)->Unit(benchmark::kMicrosecond);

void ScrollViewWith300Children(benchmark::State& state) {
    fonts::registerFonts();
    auto& director = eng::Director::instance();
    director.reset();
    director.setDesignResolutionSize(640, 960, eng::ResolutionPolicy::FixedWidth);
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 80, 80, 32, SDL_PIXELFORMAT_ARGB8888);
    eng::RefPtr<eng::Texture> icon(eng::Texture::createFromSurface(surface));
    SDL_FreeSurface(surface);
    eng::Label::createWithTTF("第123行", kFont, 22);  // warm glyphs
    for (auto _ : state) {
        eng::ui::ScrollView* list = eng::ui::ScrollView::create();
        list->setContentSize({640, 700});
        list->setInnerContainerSize({640, 150 * 90.0f});
        for (int i = 0; i < 150; ++i) {
            eng::Sprite* sprite = eng::Sprite::createWithTexture(icon.get());
            sprite->setPosition(50, 45 + 90.0f * static_cast<float>(i));
            list->addChild(sprite, 3006);
            eng::Label* label = eng::Label::createWithTTF("第" + std::to_string(i) + "行", kFont, 22);
            label->setPosition(200, 45 + 90.0f * static_cast<float>(i));
            list->addChild(label, 3006);
        }
        scene->addChild(list, 3005);
        list->removeFromParent();
        eng::AutoreleasePool::instance().clear();
    }
    director.reset();
}
BENCHMARK(ScrollViewWith300Children)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
