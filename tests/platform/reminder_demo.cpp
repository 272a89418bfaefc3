// reminder_demo: the reminders on the desktop, end to end, with short waits.
// It saves a conversation state whose waits end within seconds, starts the
// desktop Java side as the game does, schedules the reminders as going to the
// background does, and waits for them to be delivered by the Java side's timer
// (on the desktop through notify-send when there is a session, else the log).
//
//   build/tests/platform/reminder_demo          # exit status 0 when all arrived
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "app/game.h"
#include "app/reminders.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/services/file_utils.h"
#include "desktop/jni_desktop.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "storage/settings_file.h"

namespace {

// The Java side logs from its timer thread.
struct Deliveries {
    std::mutex mutex;
    std::condition_variable arrived;
    std::set<std::string> tags;
};

void saveShortWaits(int64_t now) {
    DataManager* data = DataManager::getInstance();
    // Partner 1 answered 2 s ago and writes back 3 s after the answer.
    data->saveData(keys::randomWait("F", 1), 3, true);
    data->saveData(keys::lastAnswerTime("F", 1), std::to_string(now - 2), true);
    data->saveData(keys::notiText("F", 1), std::string("Ren: Are you still awake?"), true);
    // The 1800 s slots (partners 3, 8 and 7) are due 4 s from now.
    data->saveData(keys::firstPlayTime("F"), std::to_string(now - 1796), true);
    for (int partner : {3, 8, 7})
        data->saveData(keys::notiText("F", partner), "Partner " + std::to_string(partner) + ": Hello!", true);
}

}  // namespace

int main() {
    eng::MainThreadQueue::instance().markMainThread();
    auto dir = std::filesystem::temp_directory_path() / ("heartline_reminder_demo_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    storage::openSettingsStore(dir.string());
    eng::FileUtils::instance().addSearchPath(HEARTLINE_SOURCE_DIR "/content");
    eng::Clock::instance().useRealTime();

    Deliveries deliveries;
    eng::log::setSink([&](eng::log::Level, std::string_view line) {
        auto start = line.find("notification [");
        if (start == std::string_view::npos) return;
        start += 14;
        std::lock_guard lock(deliveries.mutex);
        deliveries.tags.insert(std::string(line.substr(start, line.find(']', start) - start)));
        deliveries.arrived.notify_all();
    });

    jni::DesktopJavaSettings java;
    java.writableDir = dir.string();
    java.classPath = HEARTLINE_JAVA_CLASSES;
    if (!jni::startDesktopJavaSide(java)) return 1;

    saveShortWaits(eng::Clock::instance().now());
    scheduleReminders({"F", Game::kAppearTime, Game::kAppearOrder, true});

    const std::set<std::string> expected = {"randomWait_F_1", "FristMessage_F_3", "FristMessage_F_8",
                                            "FristMessage_F_7"};
    std::unique_lock lock(deliveries.mutex);
    bool all = deliveries.arrived.wait_for(lock, std::chrono::seconds(15), [&] {
        return std::includes(deliveries.tags.begin(), deliveries.tags.end(), expected.begin(), expected.end());
    });
    lock.unlock();
    eng::log::setSink(nullptr);
    // The store's writer thread may be copying the save to its backup in this folder.
    eng::SettingsStore::instance().syncToDisk();
    std::filesystem::remove_all(dir);
    std::printf("reminder_demo: %s\n", all ? "every reminder was delivered" : "reminders missing");
    return all ? 0 : 1;
}
