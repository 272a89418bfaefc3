// Test support for the chat screen; see talk_fixture.h.
#include "talk_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/game.h"
#include "conversation/content_library.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/director.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings_store.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "storage/settings_file.h"
#include "tests/support/test_engine.h"
#include "ui/fonts.h"

namespace fs = std::filesystem;

// Puts the engine, clock, random numbers, settings store and game singletons into a known state,
// then lets a test build one conversation and drive the chat screen over a running scene. The
// usual order is script(), state(), any single fields, open(), then frames. script() and state()
// create conversation 0 if there is none, but open() needs one to exist. The chat holds a plain
// pointer to the conversation, so the conversation has to outlive it.
void TalkTest::SetUp() {
    testEngine().resetForTest();
    // Saved and displayed times would otherwise depend on the machine's time zone; tzset makes the
    // C library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    // The process id keeps parallel test runs apart, the counter the tests within one process.
    static int counter = 0;
    dataDir =
        (fs::temp_directory_path() / ("heartline-talk-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
            .string();
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    eng::FileUtils::instance().setWritablePath(dataDir);
    eng::FileUtils::instance().addSearchPath(HEARTLINE_BINARY_DIR "/artworks");
    fonts::registerFonts();
    storage::openSettingsStore(dataDir);
    eng::Clock::instance().useVirtualTime(kStart);
    // A fixed seed makes the random draws the same in every run.
    eng::Rand48::process().seed(7);
    // The content is loaded once per process. The flag is set only after a successful load, so
    // after a failure the next test tries again.
    static bool loaded = false;
    if (!loaded) {
        ASSERT_TRUE(ContentLibrary::instance().load(HEARTLINE_SOURCE_DIR "/content").empty());
        loaded = true;
    }
    eng::Director::instance().setFrameSize({640, 960});
    Game::setScreenMetrics({0, 0}, {640, 960}, {640, 960});
    static const std::string kPlayerGender = "M";
    Game::getInstance()->gender = kPlayerGender;
    DataManager& data = *DataManager::getInstance();
    data.saveData(keys::gender(), "M", true);
    // The first play time equals the virtual clock's start, so no story time has passed when a
    // test begins.
    data.saveData(keys::firstPlayTime("M"), std::to_string(kStart), true);
    scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene.get());
}

void TalkTest::TearDown() {
    // The chat and scene go before the conversation, since the chat was given a raw pointer to it.
    chat = nullptr;
    scene = nullptr;
    eng::Director::instance().reset();
    talk.reset();
    // The store's writer thread may be copying the save to its backup in this folder.
    eng::SettingsStore::instance().syncToDisk();
    fs::remove_all(dataDir);
}

messageManager& TalkTest::conversation(int index) {
    // Destroys the previous conversation, so no chat opened on it may still be in use.
    talk = std::make_unique<messageManager>(index, *Game::getInstance());
    return *talk;
}

void TalkTest::script(const std::vector<std::string>& questions) {
    if (!talk) conversation();
    talk->questionCount = static_cast<int>(questions.size());
    for (int q = 0; q < talk->questionCount; ++q) {
        talk->questions[q] = questions[static_cast<size_t>(q)];
        for (int slot = 0; slot < 3; ++slot) {
            char choice[16];
            // Slot 2 of question 1 becomes "A1-2", so a test can tell from the text which choice
            // was taken.
            std::snprintf(choice, sizeof choice, "A%d-%d", q, slot);
            talk->answers[q][slot] = choice;
        }
    }
    // Drops the partner's own mails and story logs, which would turn up among the scripted
    // questions. Tests that want some must set them after this call.
    talk->mailCount = 0;
    talk->storyCount = 0;
    talk->noAnswerQuestion = -1;
}

void TalkTest::state(int questionNumber, bool waiting) {
    if (!talk) conversation();
    // Also clears the read mark, the mail and log status and the end flag, so set those after this
    // call, not before.
    talk->appearStatus = 1;
    talk->questionNumber = questionNumber;
    talk->isAnswered = !waiting;
    talk->messageReadyFlag = waiting;
    talk->isEnd = false;
    talk->readMark = false;
    talk->mailFlag = 0;
    talk->splogStatus = 0;
}

TalkLayer& TalkTest::open() {
    chat = TalkLayer::create();
    // The layer takes the partner's number from one, while characterIndex counts from zero.
    chat->init(talk->characterIndex + 1, "Yui", talk.get());
    scene->addChild(chat.get(), 3020);
    return *chat;
}

void TalkTest::frame(bool poll) {
    // The clock moves first, so that both the polling and the actions of this frame see the new
    // time.
    eng::Clock::instance().advance(1.0 / 60);
    if (poll && chat) chat->myUpdate(1.0f / 60);
    eng::Director::instance().mainLoop(1.0f / 60);
}

void TalkTest::frames(float seconds, bool poll) {
    // Rounds to the nearest whole frame: 0.25 s gives 15 frames and 0.51 s gives 31.
    const int count = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < count; ++i) frame(poll);
}

std::vector<eng::Node*> find(const eng::Node& parent, const std::string& name) {
    std::vector<eng::Node*> found;
    // Looks at direct children only; nodes nested deeper are not found.
    for (eng::Node* child : parent.getChildren()) {
        if (child->pictureName() == name || child->displayedText() == name) found.push_back(child);
    }
    return found;
}

std::vector<eng::Node*> findIn(const TalkLayer& chat, const std::string& name) {
    return find(*chat.transcript->getInnerContainer(), name);
}

eng::Label* labelWithText(const eng::Node& parent, const std::string& text) {
    for (eng::Node* child : parent.getChildren()) {
        // The first match decides: if that node is not a label the result is null, even when a
        // later one would fit.
        if (child->displayedText() == text) return dynamic_cast<eng::Label*>(child);
    }
    return nullptr;
}

float leftEdge(const eng::Node& node) { return node.getBoundingBox().minX(); }
float rightEdge(const eng::Node& node) { return node.getBoundingBox().maxX(); }
