// The engine's services: stopped in an order in which what goes last is still
// there for what goes first, and reset between tests to the state a fresh
// start gives.
#include "engine/app/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/ref.h"
#include "engine/input/text_input.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/overlay.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture.h"
#include "engine/services/audio_player.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"
#include "engine/services/http_client.h"
#include "engine/services/settings_store.h"
#include "engine/widgets/font_library.h"
#include "tests/support/test_folder.h"

namespace eng {
namespace {

// Which of the services a leaving node uses were still there when it went.
struct Seen {
    // These stay false until a Witness is destroyed, so a node that is never destroyed fails the
    // checks just like one that goes too late.
    bool director = false;
    bool overlay = false;
    bool pictures = false;
    bool fonts = false;
    bool pool = false;
};

// A node that reports, at the moment of its destruction, which services are still running.
class Witness : public Node {
public:
    explicit Witness(Seen& seen) : seen_(seen) {}
    ~Witness() override {
        // Asks the slots and not instance(), which would start a stopped service and hide the very
        // fault looked for. The values must keep the order of the fields in Seen.
        seen_ = {ServiceSlot<Director>::running(), ServiceSlot<Overlay>::running(),
                 ServiceSlot<TextureCache>::running(), ServiceSlot<FontLibrary>::running(),
                 ServiceSlot<AutoreleasePool>::running()};
    }

private:
    // Written from the destructor, so the Seen has to outlive the node and the engine that holds
    // it.
    Seen& seen_;
};

// A service reached after its stop starts again by itself: none may be left running.
std::string servicesRunning() {
    // Gives the names of the running services separated by spaces, so an empty string means none
    // and a failed comparison names the culprits. The clock is left out because it is meant to go
    // on running; the stop test checks it separately.
    std::string running;
    auto note = [&](bool on, const char* name) {
        if (on) running += std::string(running.empty() ? "" : " ") + name;
    };
    note(ServiceSlot<MainThreadQueue>::running(), "MainThreadQueue");
    note(ServiceSlot<AutoreleasePool>::running(), "AutoreleasePool");
    note(ServiceSlot<Device>::running(), "Device");
    note(ServiceSlot<FileUtils>::running(), "FileUtils");
    note(ServiceSlot<SettingsStore>::running(), "SettingsStore");
    note(ServiceSlot<HttpClient>::running(), "HttpClient");
    note(ServiceSlot<AudioPlayer>::running(), "AudioPlayer");
    note(ServiceSlot<TextureCache>::running(), "TextureCache");
    note(ServiceSlot<FontLibrary>::running(), "FontLibrary");
    note(ServiceSlot<Overlay>::running(), "Overlay");
    note(ServiceSlot<TextInput>::running(), "TextInput");
    note(ServiceSlot<Director>::running(), "Director");
    return running;
}

// A real picture from the build folder, since the tests need addImage() to succeed and leave an
// entry in the cache.
constexpr const char* kPicture = HEARTLINE_BINARY_DIR "/artworks/present/illust/indicator_off.png";

TEST(EngineStop, TheScenesAndTheOverlayLeaveWhileWhatTheyUseIsStillThere) {
    // Declared outside the block below, because the witnesses write to them while the engine is
    // being destroyed at its closing brace.
    Seen inScene, inOverlay, waiting;
    {
        Engine engine;
        Scene* scene = Scene::create();
        scene->addChild(autoreleased(new Witness(inScene)));
        Director::instance().runWithScene(scene);
        // Makes the scene the running one and lets a frame pass before the last witness is made,
        // so that one is still waiting in the release pool when the engine stops.
        Director::instance().mainLoop(1.0f / 60);
        Overlay::instance().add(autoreleased(new Witness(inOverlay)), 0, true);
        // Made this frame and not yet released by the pool.
        autoreleased(new Witness(waiting));
        // Loads a picture so that the texture cache is in use when the stop begins.
        ASSERT_NE(TextureCache::instance().addImage(kPicture), nullptr);
    }
    const std::pair<const char*, const Seen*> witnesses[] = {
        {"in the scene", &inScene}, {"in the overlay", &inOverlay}, {"in the release pool", &waiting}};
    for (const auto& [where, seen] : witnesses) {
        EXPECT_TRUE(seen->director) << where;
        EXPECT_TRUE(seen->overlay) << where;
        EXPECT_TRUE(seen->pictures) << where;
        EXPECT_TRUE(seen->fonts) << where;
        EXPECT_TRUE(seen->pool) << where;
    }
    // Checked after the witnesses, once the engine is gone: a name here means that something
    // called instance() on a service already stopped and brought it back.
    EXPECT_EQ(servicesRunning(), "") << "reached after their stop";
    EXPECT_TRUE(ServiceSlot<Clock>::running()) << "the Java side's threads read the clock until the process ends";
}

TEST(EngineStart, AServiceStartedBeforeTheEngineIsKeptWithWhatWasSetOnIt) {
    FileUtils::instance().setDataFolderName("engine-test-early");
    // The same address shows that the engine did not replace the service, and the folder name in
    // the path shows that it did not reset it either.
    FileUtils* early = &FileUtils::instance();
    Engine engine;
    EXPECT_EQ(&FileUtils::instance(), early);
    EXPECT_NE(FileUtils::instance().writablePath().find("engine-test-early"), std::string::npos);
    EXPECT_EQ(Engine::current(), &engine);
}

TEST(EngineStart, ASecondEngineWhileOneRunsStopsTheProgram) {
    Engine engine;
    // The statement runs in a child process that must die with this text on its standard error;
    // the engine above lives on in the test process.
    EXPECT_DEATH(Engine(), "a second engine");
}

// instance() starts a service that is not yet running, so the first call settles the addresses
// that the second is compared with.
std::vector<const void*> serviceAddresses() {
    return {&Clock::instance(),       &MainThreadQueue::instance(), &AutoreleasePool::instance(),
            &Device::instance(),      &FileUtils::instance(),       &SettingsStore::instance(),
            &HttpClient::instance(),  &AudioPlayer::instance(),     &TextureCache::instance(),
            &FontLibrary::instance(), &Overlay::instance(),         &TextInput::instance(),
            &Director::instance()};
}

// The game's objects hold references to services across a reset (the data manager its settings store).
TEST(EngineResetPlace, EveryServiceStaysAtItsAddress) {
    Engine engine;
    const std::vector<const void*> before = serviceAddresses();
    engine.resetForTest();
    EXPECT_EQ(serviceAddresses(), before);
}

// One service's state: changed, it reads otherwise; reset, it reads as fresh again.
struct ResetCase {
    // Doubles as the test's name suffix, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* service;
    // Gets the test's own scratch folder, for services whose state includes paths or files.
    std::function<void(const std::filesystem::path& folder)> change;
    // Turns the state into text, so one test body can compare services that have nothing in
    // common. State left out of the text is not checked.
    std::function<std::string()> observe;
};

// Google Test finds this by argument lookup and prints the service's name for a failing case
// instead of raw bytes.
void PrintTo(const ResetCase& which, std::ostream* out) { *out << which.service; }

class EngineReset : public ::testing::TestWithParam<ResetCase> {
protected:
    void SetUp() override { folder_ = freshTestFolder("heartline_engine"); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Built before SetUp() and destroyed after TearDown(), so the services are still running when
    // the folder is removed.
    Engine engine_;
    std::filesystem::path folder_;
};

TEST_P(EngineReset, LeavesTheServiceAsAFreshStartDoes) {
    const ResetCase& which = GetParam();
    // The reference state is taken after a reset as well, so the test compares two resets with a
    // change between them.
    engine_.resetForTest();
    const std::string fresh = which.observe();
    which.change(folder_);
    // If the change had no visible effect, the last comparison would pass without having tested
    // the reset.
    ASSERT_NE(which.observe(), fresh) << "the change did not take";
    engine_.resetForTest();
    EXPECT_EQ(which.observe(), fresh);
}

struct Focusable : TextInputTarget {
    void insertText(std::string_view) override {}
    void deleteBackward() override {}
};
// Lives at namespace scope, so the pointer given to TextInput stays valid beyond the end of the
// test.
Focusable focusable;

std::string sizeText(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

const ResetCase kResetCases[] = {
    {"Clock", [](auto&) { Clock::instance().useVirtualTime(1000); },
     [] {
         const Clock& clock = Clock::instance();
         // A minute of slack covers a slow run. Virtual time 1000 is far from the system time, so
         // the text goes from "real now" to "virtual elsewhere".
         const bool now = std::llabs(clock.now() - static_cast<int64_t>(std::time(nullptr))) < 60;
         return std::string(clock.isVirtual() ? "virtual" : "real") + (now ? " now" : " elsewhere");
     }},
    {"MainThreadQueue", [](auto&) { MainThreadQueue::instance().post([] {}); },
     [] { return std::to_string(MainThreadQueue::instance().pending()); }},
    {"AutoreleasePool", [](auto&) { Node::create(); },
     [] { return std::to_string(AutoreleasePool::instance().size()); }},
    {"Device",
     [](auto&) {
         Device::instance().registerAppScheme("engine-test");
         // Picks a language other than the current one, so the change shows on a machine set to
         // Japanese as well.
         Device::instance().setLanguage(Device::instance().languageCode() == "ja" ? "fr" : "ja");
     },
     [] {
         const Device& device = Device::instance();
         return device.languageCode() + " " + std::to_string(device.isOpenableUrl("engine-test://page"));
     }},
    {"FileUtils",
     [](auto& folder) {
         FileUtils& files = FileUtils::instance();
         // All three paths change and are joined into one text, so a reset that forgets one of
         // them fails.
         files.addSearchPath(folder.string());
         files.setResourceRoot(folder.string());
         files.setWritablePath(folder.string());
     },
     [] {
         const FileUtils& files = FileUtils::instance();
         std::string text = files.resourceRoot() + " | " + files.writablePath() + " |";
         for (const std::string& path : files.searchPaths()) text += " " + path;
         return text;
     }},
    {"SettingsStore",
     [](auto& folder) {
         SettingsStore& store = SettingsStore::instance();
         // Opening the file changes the path and can take the lock, and the value adds a key; the
         // text covers all three, so the file must be let go as well as forgotten.
         store.open((folder / "settings.xml").string());
         store.setInt("count", 3);
     },
     [] {
         const SettingsStore& store = SettingsStore::instance();
         return store.path() + " " + std::to_string(store.has("count")) + " " + std::to_string(store.holdsLock());
     }},
    {"HttpClient",
     [](auto&) {
         HttpClient::instance().setLimits({std::chrono::milliseconds(5), std::chrono::milliseconds(6), 7});
     },
     [] {
         const HttpClient::Limits limits = HttpClient::instance().limits();
         return std::to_string(limits.connectTimeout.count()) + " " + std::to_string(limits.totalTimeout.count()) +
                " " + std::to_string(limits.maxBodyBytes);
     }},
    {"AudioPlayer",
     [](auto&) {
         // Both volumes move to different values, so each must be reset separately.
         AudioPlayer::instance().setMusicVolume(0.25f);
         AudioPlayer::instance().setEffectsVolume(0.5f);
     },
     [] {
         const AudioPlayer& audio = AudioPlayer::instance();
         return std::to_string(audio.musicVolume()) + " " + std::to_string(audio.effectsVolume());
     }},
    {"TextureCache", [](auto&) { TextureCache::instance().addImage(kPicture); },
     [] { return std::to_string(TextureCache::instance().size()); }},
    {"FontLibrary",
     [](auto& folder) {
         FontLibrary& fonts = FontLibrary::instance();
         // The folder is fresh and holds no fonts. The names are enough here, as the text reports
         // what resolve() returns and how many fallback faces are listed.
         fonts.addAlias("engine-test-font", (folder / "alias.ttf").string());
         fonts.setDefaultFont((folder / "default.ttf").string());
         fonts.addFallbackFace((folder / "fallback.ttf").string());
     },
     [] {
         FontLibrary& fonts = FontLibrary::instance();
         return fonts.resolve("engine-test-font") + " | " + fonts.resolve("") + " | " +
                std::to_string(fonts.fallbackFaces().size());
     }},
    {"Overlay", [](auto&) { Overlay::instance().add(Node::create(), 0, true); },
     [] {
         // Reports whether the overlay covers the scene and whether it has a root node; the reset
         // must undo both the added node and its covering.
         const Overlay& overlay = Overlay::instance();
         return std::to_string(overlay.isCovering()) + " " + std::to_string(overlay.root() != nullptr);
     }},
    {"TextInput", [](auto&) { TextInput::instance().focus(&focusable); },
     [] { return std::to_string(TextInput::instance().focused() != nullptr); }},
    {"Director",
     [](auto&) {
         Director& director = Director::instance();
         director.setFrameSize({100, 300});
         director.setDesignResolutionSize(50, 100, ResolutionPolicy::FixedHeight);
         director.setDisplayStats(true);
         // A running scene and one frame are needed to make the scene pointer and the frame count
         // differ from a fresh start.
         director.runWithScene(Scene::create());
         director.mainLoop(1.0f / 60);
     },
     [] {
         const Director& director = Director::instance();
         return sizeText(director.getFrameSize()) + " " + sizeText(director.getDesignResolutionSize()) + " " +
                std::to_string(director.getResolutionPolicy() == ResolutionPolicy::FixedHeight) + " " +
                std::to_string(director.isDisplayStats()) + " " + std::to_string(director.getTotalFrames()) + " " +
                std::to_string(director.getRunningScene() != nullptr);
     }},
};

// Makes one test per row, named after its service, so a failure or a test filter can point at a
// single service.
INSTANTIATE_TEST_SUITE_P(EachService, EngineReset, ::testing::ValuesIn(kResetCases),
                         [](const auto& test) { return std::string(test.param.service); });

}  // namespace
}  // namespace eng
