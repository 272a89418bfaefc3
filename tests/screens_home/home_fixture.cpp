// See home_fixture.h.
#include "home_fixture.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/game.h"
#include "conversation/content_library.h"
#include "conversation/message_manager.h"
#include "engine/base/clock.h"
#include "engine/base/main_thread_queue.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings_store.h"
#include "engine/widgets/label.h"
#include "plugins/chartboost.h"
#include "platform/localized_string.h"
#include "screens/home/game_scene.h"
#include "screens/home/profile_layer.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "storage/settings_file.h"
#include "tests/support/test_engine.h"
#include "ui/fonts.h"
#include "conversation/first_start.h"
#include "tests/support/test_folder.h"

// Gives the hub tests a repeatable world: a fresh save folder, a fixed clock and time zone, loaded
// content and a 640 x 1136 screen. The helpers are used in a set order: startPlayer writes the
// save and fills the Game singleton, runHub builds the scene from it, and makeStarted then alters
// single conversations. The search functions walk the node tree, so tests can find what is shown
// without knowing how it is nested. Most of the state lives in singletons that outlast a test,
// which is why SetUp resets it and TearDown closes, drains and syncs before deleting the folder.
void HomeTest::SetUp() {
    testEngine().resetForTest();
    dir = freshTestFolder("heartline_home").string();
    storage::openSettingsStore(dir);
    setenv("TZ", "UTC", 1);
    // The C library is sure to pick up the changed TZ only after this call. Without it, local
    // times could depend on the machine.
    tzset();
    eng::Clock::instance().useVirtualTime(kNow);
    eng::Device::instance().setLanguage("en");
    // The Unix command true does nothing and succeeds, so a link opened by a test starts no
    // browser.
    eng::Device::instance().setOpenCommand({"true"});
    eng::FileUtils::instance().addSearchPath(HEARTLINE_SOURCE_DIR "/content");
    eng::FileUtils::instance().addSearchPath(HEARTLINE_BINARY_DIR "/artworks");
    fonts::registerFonts();
    eng::FileUtils::instance().setWritablePath(dir);
    resetLocalizedStrings();
    // Being static, the load runs once per process, after the search paths are set. The outcome is
    // kept, so a failed load fails every later test too and not just the first.
    static const bool loaded = loadGameContent(HEARTLINE_SOURCE_DIR "/content").empty();
    ASSERT_TRUE(loaded);
    eng::Director::instance().setFrameSize({640, 1136});
    // FixedWidth keeps the 640 width and lets the height follow the frame, so the visible height
    // is 1136 and not 960.
    eng::Director::instance().setDesignResolutionSize(640, 960, eng::ResolutionPolicy::FixedWidth);
    Game::getInstance();
    // Also undoes the other screen sizes that a previous test may have set.
    Game::setScreenMetrics({0, 0}, {640, 1136}, {640, 1136});
    // The card is a singleton, so an open card or a pending answer would carry over from the
    // previous test.
    ProfileLayer* card = ProfileLayer::getInstance();
    card->closeProfile();
    card->yesPressed = false;
    card->questionSubject = 0;
}

void HomeTest::TearDown() {
    ProfileLayer::getInstance()->closeProfile();
    // The stand-in networks outlive the test: a video left on screen would
    // refuse the next test's, and an ad load still queued would stay
    // "loading" for good once the next test's engine reset drops it.
    plugin::PluginChartboost::closeImpression();
    eng::MainThreadQueue::instance().drain();
    eng::Director::instance().reset();
    // The store's writer thread may be copying the save to its backup in this folder.
    eng::SettingsStore::instance().syncToDisk();
    std::filesystem::remove_all(dir);
}

// Writes the save and also sets the Game singleton, which may still hold the previous test's
// player. Order and times of appearance are copied back from the defaults. Call it before runHub.
void HomeTest::startPlayer(const std::string& gender, const std::string& name) {
    // Confirmed at kNow, whatever the test's clock reads now.
    eng::Clock& clock = eng::Clock::instance();
    const int64_t testNow = clock.now();
    clock.useVirtualTime(kNow);
    saveFirstStart(gender, name);
    clock.useVirtualTime(testNow);
    Game* game = Game::getInstance();
    game->gender = gender;
    for (int i = 0; i < Game::kPartnerCount; ++i) {
        game->appearOrder[i] = Game::kAppearOrder[i];
        game->appearTime[i] = Game::kAppearTime[i];
    }
}

// Returns null if the scene is empty or its first child is not a GameScene. The scene owns the
// hub, so the pointer is good only while that scene lives.
GameScene* HomeTest::runHub(int page) {
    eng::Scene* scene = GameScene::scene(page);
    eng::Director::instance().runWithScene(scene);
    return scene->getChildrenCount() ? dynamic_cast<GameScene*>(scene->getChildren()[0]) : nullptr;
}

void HomeTest::frames(int count) {
    for (int i = 0; i < count; ++i) eng::Director::instance().mainLoop(1.0f / 60);
}

// The point is in world coordinates, and both phases carry touch id 1 so that they count as one
// finger. A frame runs after each phase, so work put off until the release is done on return.
void HomeTest::tap(eng::Vec2 at) {
    eng::EventDispatcher& input = *eng::Director::instance().getEventDispatcher();
    input.touch(eng::TouchPhase::Began, 1, at);
    frames(1);
    input.touch(eng::TouchPhase::Ended, 1, at);
    frames(1);
}

// Changes the conversation and its saved answer time only. A tab already built does not follow,
// and contCount is left alone, so callers update those themselves.
void HomeTest::makeStarted(GameScene& hub, int slot, int64_t stamp) {
    messageManager& talk = *hub.conversations[slot];
    talk.appearStatus = 1;
    talk.questionNumber = 1;
    talk.isAnswered = true;
    talk.messageReadyFlag = false;
    DataManager::getInstance()->saveData(keys::anwserTime(talk.genderCode, talk.characterIndex, 0),
                                         std::to_string(stamp), true);
}

// Lists the root first, then each child followed by its own subtree. Tests that pick a match by
// index depend on this order.
std::vector<eng::Node*> allNodes(eng::Node* root) {
    std::vector<eng::Node*> out;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
        out.push_back(node);
        for (eng::Node* child : node->getChildren()) walk(child);
    };
    walk(root);
    return out;
}

std::vector<eng::Node*> nodesShowing(eng::Node* root, std::string_view picture) {
    std::vector<eng::Node*> out;
    for (eng::Node* node : allNodes(root))
        if (node->pictureName() == picture) out.push_back(node);
    return out;
}

// The first match in tree order, or null, so callers check it before use.
eng::Node* nodeShowing(eng::Node* root, std::string_view picture) {
    std::vector<eng::Node*> found = nodesShowing(root, picture);
    return found.empty() ? nullptr : found.front();
}

// Compares the whole text, blanks included, so "小明 " does not match a label without the trailing
// blank.
eng::Label* labelWithText(eng::Node* root, std::string_view text) {
    for (eng::Node* node : allNodes(root))
        if (auto* label = dynamic_cast<eng::Label*>(node); label && label->getString() == text) return label;
    return nullptr;
}

// A node's position is relative to its parent, so the parent does the conversion. A node without a
// parent is already in world coordinates.
eng::Vec2 worldPosition(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
