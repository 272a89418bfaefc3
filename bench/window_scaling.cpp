// The software-drawn frame scaled into the window, as a drag scroll shows it
// every frame: the default 450 x 1029 frame (with the navigation bar) in the
// window a 1366 x 768 screen gives it (325 x 743 pixels), all of it, and
// the transcript's part of it (the chat between its title and reply bars).
#include "engine/backend/window_scaling.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <random>

namespace {

void BM_WindowScaling(benchmark::State& state, SDL_Rect part) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 450, 1029, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 325, 744, 32, SDL_PIXELFORMAT_RGB888);
    std::mt19937 random(5);
    auto* px = static_cast<uint32_t*>(frame->pixels);
    for (int i = 0; i < frame->h * frame->pitch / 4; ++i) px[i] = static_cast<uint32_t>(random());
    const SDL_Rect fit = eng::window_scaling::fit(frame->w, frame->h, window->w, window->h);
    eng::window_scaling::Scaler scaler;
    for (auto _ : state) {
        const SDL_Rect shown = scaler.show(*frame, *window, fit, part);
        benchmark::DoNotOptimize(shown);
        benchmark::ClobberMemory();
    }
    const SDL_Rect shown = scaler.show(*frame, *window, fit, part);
    state.counters["window_pixels"] = static_cast<double>(shown.w * shown.h);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(window);
}
BENCHMARK_CAPTURE(BM_WindowScaling, whole, SDL_Rect{0, 0, 450, 1029})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_WindowScaling, transcript, SDL_Rect{0, 90, 450, 780})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
