// Test support for the conversation engine; see conversation_harness.h.
#include "conversation_harness.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "conversation/calendar_time.h"
#include "conversation/content_library.h"
#include "conversation/lock_release.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/services/file_utils.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "storage/settings_file.h"

namespace fs = std::filesystem;

namespace {
// The content library is one process-wide instance, so the content stays loaded from test to test;
// reloadFixtureContent() must drop this flag first or the load returns early.
bool fixtureLoaded = false;
}

void loadFixtureContent() {
    if (fixtureLoaded) return;
    const auto problems = ContentLibrary::instance().load(HEARTLINE_SOURCE_DIR "/tests/conversation/fixtures");
    // A failed assertion returns from this function only: SetUp() goes on, and the flag stays
    // false so the next test tries again.
    ASSERT_TRUE(problems.empty()) << problems.front().text();
    fixtureLoaded = true;
}

void reloadFixtureContent() {
    fixtureLoaded = false;
    loadFixtureContent();
}

void ConversationTest::SetUp() {
    setenv("TZ", "UTC", 1);
    tzset();
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    static int counter = 0;
    dataDir = (fs::temp_directory_path() /
               ("heartline-conversation-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                  .string();
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    eng::FileUtils::instance().setWritablePath(dataDir);
    storage::openSettingsStore(dataDir);
    // The clock has to be set before firstStart(), which stamps its keys with the current time.
    eng::Clock::instance().useVirtualTime(kFirstStart);
    loadFixtureContent();
    eng::Rand48::process().seed(7);
    firstStart("M");
}

void ConversationTest::TearDown() {
    // The store's writer thread may be copying the save to its backup in this folder.
    eng::SettingsStore::instance().syncToDisk();
    fs::remove_all(dataDir);
}

// Assigns into the one shared context object, so references from testContext() stay valid and see
// the new gender.
void ConversationTest::firstStart(const std::string& gender) {
    DataManager& data = *DataManager::getInstance();
    data.saveData(keys::firstPlayTime(gender), nowEpochText(), true);
    data.saveData(keys::startTime(gender), nowCalendarText(), true);
    data.saveData(keys::gender(), gender, true);
    testContext() = ConversationContext::forGender(gender);
}

void ConversationTest::resetWorld(const std::string& gender) {
    eng::SettingsStore::instance().clear();
    eng::SettingsStore::instance().flush();
    eng::Clock::instance().useVirtualTime(kFirstStart);
    eng::Rand48::process().seed(7);
    firstStart(gender);
}

void ConversationTest::removeSettingsFile() const { fs::remove(storage::settingsFilePath(dataDir)); }

bool ConversationTest::settingsFileExists() const { return fs::exists(storage::settingsFilePath(dataDir)); }

ConversationContext& testContext() {
    static ConversationContext context = ConversationContext::forGender("M");
    return context;
}

// Inverts the shuffle: choiceOrder[p] is the slot shown at position p. With {2, 0, 1}, slot 0
// gives position 1; a slot not found gives -1.
int positionOf(const messageManager& c, int answerSlot) {
    for (int p = 0; p < 3; ++p)
        if (c.choiceOrder[p] == answerSlot) return p;
    return -1;
}

void Hub::build() {
    ConversationContext& context = testContext();
    context.gender = gender_;
    // The context outlives the hub, so a rebuild would otherwise start from the previous count.
    context.contCount = 0;
    for (int s = 0; s < 10; ++s) conversations_[s] = std::make_unique<messageManager>(context.appearOrder[s], context);
}

void Hub::rebuild() {
    // Without this, build() would construct each new conversation while its predecessor still
    // existed.
    for (auto& c : conversations_) c.reset();
    build();
}

messageManager& Hub::partner(int characterIndex) {
    for (auto& c : conversations_)
        if (c->characterIndex == characterIndex) return *c;
    std::abort();
}

// Each lock is checked right after its own update, so it sees this frame's state of earlier slots
// but last frame's state of later ones. The clock does not move here.
void Hub::step() {
    messageManager* all[10];
    for (int s = 0; s < 10; ++s) all[s] = conversations_[s].get();
    for (int s = 0; s < 10; ++s) {
        all[s]->update(1.0f);
        if (all[s]->appearStatus == 2) releaseLockIfDue(*all[s], all);
    }
}

void Hub::advanceClock() { eng::Clock::instance().advance(1); }

void Hub::act(int answerSlot) {
    for (auto& c : conversations_) {
        if (c->appearStatus != 1) continue;
        if (c->mailFlag == 1) {
            for (int k = 0; k < c->mailCount; ++k)
                if (c->mailQuestion[k] == c->questionNumber) c->mailRead(k);
        } else if (c->messageReadyFlag && !c->isAnswered && !c->isEnd) {
            // playerAnswer() takes the shown position, so the slot is translated through the
            // current shuffle.
            c->playerAnswer(positionOf(*c, answerSlot));
        }
    }
}

// The player acts in the same second as the step, before the clock moves. run(60) steps at seconds
// 0 to 59 and leaves the clock at 60.
void Hub::run(int64_t seconds, bool player, int answerSlot) {
    for (int64_t i = 0; i < seconds; ++i) {
        step();
        if (player) act(answerSlot);
        eng::Clock::instance().advance(1);
    }
}

int Hub::answer(int characterIndex, int answerSlot) {
    messageManager& c = partner(characterIndex);
    return c.playerAnswer(positionOf(c, answerSlot));
}

// Steps before advancing, so a delivery already due returns 0, and the clock stays at the second
// of the delivery. A timeout has made limit + 1 steps.
int64_t Hub::untilDelivery(int characterIndex, int64_t limit, bool player) {
    for (int64_t i = 0; i <= limit; ++i) {
        step();
        if (partner(characterIndex).lastDelivery != messageManager::Delivery::None) return i;
        if (player) act(0);
        eng::Clock::instance().advance(1);
    }
    return -1;
}
