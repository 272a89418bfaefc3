// The settings store with 500 entries, the size of a late saved game: reading
// a present key (goal: under 1 us median), the atomic flush the game does
// after every save, as the frame sees it (goal: under 500 us median, the sync
// to the disk adding nothing), and the longest time from a save to its data
// being synced while the player saves every frame for three seconds (goal: 1.1 s;
// the sync includes the durable backup copy). For comparison, the same file
// replaced with an fsync before the rename and of the folder after: what the
// frame would wait for if the save were made durable there.
#include "engine/services/atomic_file.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings_store.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::SettingsStore;

constexpr int kEntries = 500;

struct Fixture {
    fs::path dir = fs::temp_directory_path() / ("heartline_bench_settings_" + std::to_string(::getpid()));
    Fixture() {
        fs::create_directories(dir);
        SettingsStore& store = SettingsStore::instance();
        store.open((dir / "settings.xml").string());
        store.clear();
        // Shaped like the game's keys: mostly encrypted Base64 strings, some numbers.
        for (int i = 0; i < kEntries; ++i) {
            const std::string key = "anwser_M_" + std::to_string(i % 10) + "_" + std::to_string(i);
            if (i % 5 == 0)
                store.setInt(key, i);
            else
                store.setString(key, "q3Zk1m9VbW2v7L0rTzXJ4w==" + std::to_string(i));
        }
    }
    ~Fixture() { fs::remove_all(dir); }
};

void BM_GetPresentKey(benchmark::State& state) {
    Fixture fixture;
    SettingsStore& store = SettingsStore::instance();
    std::vector<std::string> keys;
    for (int i = 0; i < kEntries; ++i) keys.push_back("anwser_M_" + std::to_string(i % 10) + "_" + std::to_string(i));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.getString(keys[i]));
        i = (i + 7) % kEntries;
    }
}

void BM_SaveAndFlush(benchmark::State& state) {
    Fixture fixture;
    SettingsStore& store = SettingsStore::instance();
    int i = 0;
    for (auto _ : state) {
        store.setInt("QuestionNumber_M_3", ++i);
        if (!store.flush()) state.SkipWithError("flush failed");
    }
}

void BM_SyncedReplace(benchmark::State& state) {
    Fixture fixture;
    SettingsStore& store = SettingsStore::instance();
    if (!store.flush()) state.SkipWithError("flush failed");
    const std::string path = (fixture.dir / "settings.xml").string();
    const std::string bytes = eng::readWholeFile(path).value_or(std::string());
    for (auto _ : state)
        if (!eng::atomic_file::replaceDurably(path, bytes)) state.SkipWithError("replace failed");
}

void BM_LongestSaveToSynced(benchmark::State& state) {
    Fixture fixture;
    SettingsStore& store = SettingsStore::instance();
    int i = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 180; ++frame) {
            store.setInt("QuestionNumber_M_3", ++i);
            if (!store.flush()) state.SkipWithError("flush failed");
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    store.syncToDisk();
    const auto longest = store.syncStats().longestWait;
    state.counters["longest_ms"] = std::chrono::duration<double, std::milli>(longest).count();
    state.counters["syncs"] = store.syncStats().syncs;
}

}  // namespace

// First: the store's sync figures count from the start of the program, and the flush loops below would
// add waits of their own.
BENCHMARK(BM_LongestSaveToSynced)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GetPresentKey)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveAndFlush)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SyncedReplace)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
