// The chat screen's hot paths: a full transcript rebuild of the longest
// conversation (21 questions with its mail and two story logs, both layout
// passes), and the chat screen's frame when nothing is due.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/game.h"
#include "conversation/content_library.h"
#include "conversation/message_manager.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings_store.h"
#include "engine/widgets/scroll_view.h"
#include "screens/talk/talk_layer.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "bench_world.h"
#include "storage/settings_file.h"
#include "ui/fonts.h"

namespace {

constexpr int64_t kFirstStart = 1475280000;
constexpr int kLongestScript = 9;  // list M: 21 questions, a mail, two story logs

// A data folder of its own, the content and artworks, a running scene.
void setUpWorld() {
    static bool done = false;
    if (done) return;
    done = true;
    benchWorld::openDataFolder("talk", kFirstStart);
    eng::FileUtils::instance().addSearchPath(HEARTLINE_BINARY_DIR "/artworks");
    fonts::registerFonts();
    ContentLibrary::instance().load(HEARTLINE_SOURCE_DIR "/content");
    Game::setScreenMetrics({0, 0}, {640, 960}, {640, 960});
    static const std::string kGender = "M";
    Game::getInstance()->gender = kGender;
    DataManager::getInstance()->saveData(keys::firstPlayTime(kGender), std::to_string(kFirstStart), true);
    eng::Director::instance().runWithScene(eng::Scene::create());
}

struct OpenChat {
    std::unique_ptr<messageManager> talk;
    eng::RefPtr<TalkLayer> chat;
};

// The chat of the longest conversation at its last question, everything before it delivered.
OpenChat openLongChat() {
    setUpWorld();
    OpenChat open;
    open.talk = std::make_unique<messageManager>(kLongestScript, *Game::getInstance());
    messageManager& talk = *open.talk;
    talk.appearStatus = 1;
    talk.questionNumber = talk.questionCount - 1;
    talk.isAnswered = false;
    talk.messageReadyFlag = true;
    talk.mailFlag = 2;
    open.chat = TalkLayer::create();
    open.chat->init(kLongestScript + 1, "Bench", open.talk.get());
    eng::Director::instance().getRunningScene()->addChild(open.chat.get(), 3020);
    return open;
}

void BM_TranscriptRebuildTwoPasses(benchmark::State& state) {
    OpenChat open = openLongChat();
    TalkLayer& chat = *open.chat;
    for (auto _ : state) {
        chat.extraHeight = chat.laidOutExtraHeight = 0;  // as if the tall rows were new: two passes
        chat.setupScrollView(true);
        benchmark::DoNotOptimize(chat.extraHeight);
    }
    if (chat.lastPassCount != 2) state.SkipWithError("the rebuild did not run two passes");
    state.counters["passes"] = chat.lastPassCount;
    state.counters["nodes"] = static_cast<double>(chat.transcript->getChildrenCount());
    open.chat->removeFromParent();
    eng::Director::instance().mainLoop(0);
}
BENCHMARK(BM_TranscriptRebuildTwoPasses)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// Argument: the saved review flag (absent, or 2 once the prompt has been shown: a stored value to read).
void BM_IdleChatFrame(benchmark::State& state) {
    if (state.range(0) == 0) {
        eng::SettingsStore::instance().remove(keys::reviewSee());
    } else {
        DataManager::getInstance()->saveData(keys::reviewSee(), static_cast<int>(state.range(0)), true);
    }
    OpenChat open = openLongChat();
    TalkLayer& chat = *open.chat;
    chat.myUpdate(1.0f / 60);  // the latches take what is there
    const int builds = chat.transcriptBuilds;
    for (auto _ : state) chat.myUpdate(1.0f / 60);
    if (chat.transcriptBuilds != builds) state.SkipWithError("an idle frame rebuilt the transcript");
    open.chat->removeFromParent();
    eng::Director::instance().mainLoop(0);
}
BENCHMARK(BM_IdleChatFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
