// The home hub's hot paths: its frame when nothing is due (ten conversation
// steps, the badges and the timers), and a full list rebuild (talk, friend
// and gift tabs) with ten started conversations.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "app/game.h"
#include "conversation/content_library.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "engine/services/file_utils.h"
#include "screens/home/game_scene.h"
#include "bench_hub.h"
#include "bench_world.h"
#include "storage/settings_file.h"
#include "ui/fonts.h"

namespace {

constexpr int64_t kNow = 1700000000;

// A returning player with the ten partners started and every one waiting for
// the partner's next turn long after the benchmark ends.
GameScene* quietHub() {
    static GameScene* hub = nullptr;
    if (hub) return hub;
    benchWorld::openDataFolder("home", kNow);
    eng::FileUtils::instance().addSearchPath(HEARTLINE_SOURCE_DIR "/content");
    eng::FileUtils::instance().addSearchPath(HEARTLINE_BINARY_DIR "/artworks");
    fonts::registerFonts();
    loadGameContent(HEARTLINE_SOURCE_DIR "/content");
    eng::Director::instance().setFrameSize({640, 1136});
    Game::getInstance();  // its start-up takes the screen metrics set next from the director
    Game::setScreenMetrics({0, 0}, {640, 1136}, {640, 1136});
    hub = benchWorld::runQuietHub(kNow);
    return hub;
}

void BM_HubFrameNothingDue(benchmark::State& state) {
    GameScene* hub = quietHub();
    for (auto _ : state) {
        hub->update(1.0f / 60);
        benchmark::DoNotOptimize(hub->unreadCount);
    }
}
BENCHMARK(BM_HubFrameNothingDue)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HubUpdateLayerTenStarted(benchmark::State& state) {
    GameScene* hub = quietHub();
    for (auto _ : state) {
        hub->updateLayer();
        // The replaced tabs are freed at the end of the frame, as in the game.
        eng::AutoreleasePool::instance().clear();
    }
}
BENCHMARK(BM_HubUpdateLayerTenStarted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
