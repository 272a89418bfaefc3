// NotificationManager over the recording Java double: its switch read from the
// plain entry "KEY_NOTIF", the switch for the running process, and the log lines.
#include <gmock/gmock.h>

#include "engine/base/log.h"
#include "engine/services/settings_store.h"
#include "saved_state_fixture.h"
#include "storage/saved_keys.h"

using testing::ElementsAre;

namespace {

using NotificationManagerTest = SavedStateTest;

// The recorded list is compared whole and in order. It has no entry for getNotification(), so the
// manager answers for the switch itself, while the other four calls reach Java with their
// arguments unchanged.
TEST_F(NotificationManagerTest, EnabledByDefaultItForwardsEveryCall) {
    recording::willReturn("getScheduledNotifications", "2 pending");
    // The double takes its results as text; "true" comes back through the bridge as a bool.
    recording::willReturn("isNotificationScheduled", "true");
    auto* manager = NotificationManager::getInstance();
    EXPECT_TRUE(manager->getNotification());
    manager->scheduleNotification("Yui: hi", "randomWait_M_0", 1, 5, false, 0);
    manager->cancelNotification("randomWait_M_0");
    EXPECT_TRUE(manager->isNotificationScheduled("randomWait_M_0"));
    EXPECT_EQ(manager->getScheduledNotifications(), "2 pending");
    EXPECT_THAT(recording::takeCalls(),
                ElementsAre("scheduleNotification(\"Yui: hi\", \"randomWait_M_0\", 1, 5, false, 0)",
                            "cancelNotification(\"randomWait_M_0\")", "isNotificationScheduled(\"randomWait_M_0\")",
                            "getScheduledNotifications()"));
}

TEST_F(NotificationManagerTest, SwitchedOffInTheStoreItSchedulesNothingButStillCancels) {
    // The entry is written before the manager is first used here, so that the manager finds the
    // switch off.
    eng::SettingsStore::instance().setBool(keys::keyNotif(), false);
    eng::log::Capture log;
    auto* manager = NotificationManager::getInstance();
    manager->scheduleNotification("text", "tag", 1, 0, false, 0);
    manager->cancelAllNotifications();
    // The fixed text comes from the manager and not from Java: the exact list below holds the
    // cancel alone, so neither the query nor the schedule crossed the bridge.
    EXPECT_EQ(manager->getScheduledNotifications(), "NotificationManager is OFF.");
    EXPECT_THAT(recording::takeCalls(), ElementsAre("cancelAllNotifications()"));
    EXPECT_TRUE(log.contains("NotificationManager: Cancel all notifications."));
}

TEST_F(NotificationManagerTest, SwitchingOffCancelsFirstAndHoldsForTheProcessOnly) {
    eng::log::Capture log;
    auto* manager = NotificationManager::getInstance();
    manager->setNotification(false);
    manager->scheduleNotification("text", "tag", 1, 0, false, 0);
    EXPECT_FALSE(manager->getNotification());
    // Taking the calls also empties the record, which is why the list after switching on again
    // holds just the new schedule.
    EXPECT_THAT(recording::takeCalls(), ElementsAre("cancelAllNotifications()"));
    EXPECT_TRUE(log.contains("NotificationManager: Set disable."));

    manager->setNotification(true);
    manager->scheduleNotification("text", "tag", 1, 0, false, 0);
    EXPECT_THAT(recording::takeCalls(), ElementsAre("scheduleNotification(\"text\", \"tag\", 1, 0, false, 0)"));
    EXPECT_TRUE(log.contains("NotificationManager: Set enable."));
    // Neither setNotification() call wrote to the store. A lasting change goes through
    // saveSettings() instead, as the next test shows.
    EXPECT_FALSE(eng::SettingsStore::instance().has(keys::keyNotif()));
}

TEST_F(NotificationManagerTest, SavedSettingsAreOnDiskAtOnce) {
    NotificationManager::getInstance()->saveSettings(keys::keyNotif(), false);
    eng::SettingsStore::instance().open(settingsFile());
    // The store has just been opened again from its file, and the default is true, so false can
    // only come from an entry that was already written there.
    EXPECT_FALSE(eng::SettingsStore::instance().getBool(keys::keyNotif(), true));
    // The manager must be destroyed first: saveSettings() is checked through a new instance, which
    // takes its switch from the store.
    NotificationManager::destroyInstance();
    EXPECT_FALSE(NotificationManager::getInstance()->getNotification());
}

}  // namespace
