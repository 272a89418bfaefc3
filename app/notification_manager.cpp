/*
 * Passes reminder requests on to CommonFunction and gates some of them with one in-memory flag.
 * Scheduling and the printed listing stop while the flag is off, whereas cancelling and the query
 * for a single tag go through regardless.
 */
#include "app/notification_manager.h"

#include "engine/base/log.h"
#include "engine/services/settings_store.h"
#include "platform/common_function.h"
#include "storage/saved_keys.h"

NotificationManager* NotificationManager::_notificationManager = nullptr;

NotificationManager* NotificationManager::getInstance() {
    if (!_notificationManager) _notificationManager = new NotificationManager();
    return _notificationManager;
}

// Pointers from getInstance dangle after this. The next getInstance builds a new manager that
// reads the flag from the store again, dropping an unsaved setNotification.
void NotificationManager::destroyInstance() {
    delete _notificationManager;
    _notificationManager = nullptr;
}

// The flag is read through store_, so store_ must stay declared before enabled_.
NotificationManager::NotificationManager()
    : store_(eng::SettingsStore::instance()), enabled_(store_.getBool(keys::keyNotif(), keys::kKeyNotifDefault)) {}

void NotificationManager::scheduleNotification(const std::string& text, const std::string& tag, int minutes,
                                               int seconds, bool repeat, int extra) {
    if (!enabled_) return;
    CommonFunction::getInstance()->scheduleNotification(text, tag, minutes, seconds, repeat, extra);
}

void NotificationManager::cancelAllNotifications() {
    eng::log::info("NotificationManager: Cancel all notifications.");
    CommonFunction::getInstance()->cancelAllNotifications();
}

void NotificationManager::cancelNotification(const std::string& tag) {
    CommonFunction::getInstance()->cancelNotification(tag);
}

bool NotificationManager::isNotificationScheduled(const std::string& tag) {
    return CommonFunction::getInstance()->isNotificationScheduled(tag);
}

std::string NotificationManager::getScheduledNotifications() {
    if (!enabled_) return "NotificationManager is OFF.";
    return CommonFunction::getInstance()->getScheduledNotifications();
}

void NotificationManager::setNotification(bool on) {
    eng::log::info("NotificationManager: Set %s.", on ? "enable" : "disable");
    if (!on) cancelAllNotifications();
    enabled_ = on;
}

// Leaves enabled_ alone, even when the key is the one the constructor reads.
void NotificationManager::saveSettings(std::string_view key, bool value) {
    store_.setBool(key, value);
    store_.flush();
}
