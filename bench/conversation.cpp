// The conversation engine's hot paths: the hub's frame when no conversation
// has anything due (ten updates and the lock checks), and building the ten
// conversations of one gender from the loaded content when the hub opens.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "conversation/conversation_context.h"
#include "conversation/calendar_time.h"
#include "conversation/content_library.h"
#include "conversation/lock_release.h"
#include "conversation/message_manager.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/services/file_utils.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "bench_world.h"
#include "storage/settings_file.h"

namespace {

constexpr int64_t kFirstStart = 1475280000;

// A first start in a data folder of its own, with the scripts loaded.
void setUpWorld() {
    static bool done = false;
    if (done) return;
    done = true;
    benchWorld::openDataFolder("conversation", kFirstStart);
    ContentLibrary::instance().load(HEARTLINE_SOURCE_DIR "/tests/conversation/fixtures");
    DataManager::getInstance()->saveData(keys::firstPlayTime("M"), nowEpochText(), true);
    DataManager::getInstance()->saveData(keys::startTime("M"), nowCalendarText(), true);
}

struct Hub {
    ConversationContext context;
    std::unique_ptr<messageManager> owned[10];
    messageManager* slots[10] = {};

    void build() {
        context = ConversationContext::forGender("M");
        for (int s = 0; s < 10; ++s) {
            owned[s] = std::make_unique<messageManager>(context.appearOrder[s], context);
            slots[s] = owned[s].get();
        }
    }
    void frame() {
        for (messageManager* c : slots) {
            c->update(1.0f / 60);
            if (c->appearStatus == 2) releaseLockIfDue(*c, slots);
        }
    }
};

void BM_IdleHubFrame(benchmark::State& state) {
    setUpWorld();
    // Half an hour in: six partners are active, the others still to come or locked.
    eng::Clock::instance().useVirtualTime(kFirstStart + 1800);
    Hub hub;
    hub.build();
    hub.frame();
    for (messageManager* c : hub.slots)
        if (c->messageReadyFlag && !c->isAnswered) c->playerAnswer(0);  // every partner now owes a reply
    hub.frame();
    for (auto _ : state) hub.frame();
    for (messageManager* c : hub.slots)
        if (c->lastDelivery != messageManager::Delivery::None) state.SkipWithError("something was due");
}
BENCHMARK(BM_IdleHubFrame);

void BM_BuildTenConversations(benchmark::State& state) {
    setUpWorld();
    eng::Clock::instance().useVirtualTime(kFirstStart + 1800);
    for (auto _ : state) {
        Hub hub;
        hub.build();
        benchmark::DoNotOptimize(hub.slots[9]->questionCount);
    }
}
BENCHMARK(BM_BuildTenConversations);

}  // namespace

BENCHMARK_MAIN();
