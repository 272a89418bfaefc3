// NotificationManager: the facade over the Java bridge's local notifications.
// Its enabled flag is read from the settings store's plain entry "KEY_NOTIF"
// when the manager is made; the game's own on/off switch is the saved
// "isPushUpOn", checked by the reminder scheduling (app/reminders.h).
//
//   auto* notifications = NotificationManager::getInstance();
//   notifications->cancelAllNotifications();
//   notifications->scheduleNotification(text, tag, 2, 30, false, 0);  // in 2 min 30 s
#pragma once

#include <string>
#include <string_view>

namespace eng {
class SettingsStore;
}

class NotificationManager {
public:
    static NotificationManager* getInstance();
    static void destroyInstance();

    // Does nothing while the manager is disabled.
    void scheduleNotification(const std::string& text, const std::string& tag, int minutes, int seconds, bool repeat,
                              int extra);
    void cancelAllNotifications();
    void cancelNotification(const std::string& tag);
    bool isNotificationScheduled(const std::string& tag);
    // The pending notifications as one printable text, or "NotificationManager is OFF.".
    std::string getScheduledNotifications();

    // For the running process only; switching off cancels everything first.
    void setNotification(bool on);
    bool getNotification() const { return enabled_; }
    // A plain boolean entry of the settings store, written to disk at once.
    void saveSettings(std::string_view key, bool value);

private:
    NotificationManager();
    static NotificationManager* _notificationManager;
    eng::SettingsStore& store_;
    bool enabled_;
};
