// Saved-state hot paths: an encrypted int load of a present key (goal: under
// 2 us median) and an encrypted save, measured beside a bare store flush of
// the same file (goal: the save costs the flush plus under 5 us). The store
// holds about as many entries as a player's save after a few partners.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/services/settings_store.h"
#include "storage/data_encryptor.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "storage/settings_file.h"
#include "storage/value_text.h"

namespace {

std::string& benchDir() {
    static std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "heartline-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        eng::log::setMinimumLevel(eng::log::Level::Warning);
        storage::openSettingsStore(pattern);
        auto* data = DataManager::getInstance();
        for (int i = 0; i < 10; ++i)
            for (int q = 0; q < 20; ++q) {
                data->saveData(keys::anwser("M", i, q), q % 3, true);
                data->saveData(keys::anwserTime("M", i, q), std::string("20240101120000"), true);
            }
        return pattern;
    }();
    return dir;
}

void BM_EncryptedIntLoad(benchmark::State& state) {
    benchDir();
    auto* data = DataManager::getInstance();
    const std::string key = keys::questionNumber("M", 3);
    data->saveData(key, 14, true);
    for (auto _ : state) benchmark::DoNotOptimize(data->loadData(key, 0, true));
}
BENCHMARK(BM_EncryptedIntLoad);

void BM_StoreFlush(benchmark::State& state) {
    benchDir();
    auto& store = eng::SettingsStore::instance();
    for (auto _ : state) benchmark::DoNotOptimize(store.flush());
}
BENCHMARK(BM_StoreFlush);

void BM_EncryptedIntSave(benchmark::State& state) {
    benchDir();
    auto* data = DataManager::getInstance();
    const std::string key = keys::questionNumber("M", 3);
    int value = 0;
    for (auto _ : state) data->saveData(key, ++value, true);
}
BENCHMARK(BM_EncryptedIntSave);

// What a save adds to the flush: the text form, the encryption and the
// in-memory store update. The flush's file I/O varies by far more than this
// between runs, so the difference of the two timings above cannot show it.
void BM_EncryptedSaveWithoutFlush(benchmark::State& state) {
    benchDir();
    auto& store = eng::SettingsStore::instance();
    auto* encryptor = DataEncryptor::getInstance();
    const std::string key = keys::questionNumber("M", 3);
    int value = 0;
    for (auto _ : state) store.setString(key, encryptor->encrypt(storage::textForm(++value), "Pleat+moss/Q"));
}
BENCHMARK(BM_EncryptedSaveWithoutFlush);

}  // namespace

BENCHMARK_MAIN();
