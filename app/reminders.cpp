/*
 * Turns the saved conversation state into local notifications and reads a partner back out of a
 * notification's tag. The public entry clears what is pending, checks the player's switch, then
 * runs three passes: fixed day delays, waits already running, and partners yet to appear. The two
 * partner passes work out the seconds left from saved epoch times and hand them to one helper that
 * splits them for NotificationManager. Tags tie the two halves together: the prefixes and digit
 * parsed at the end must match the tags built here.
 */
#include "app/reminders.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/game.h"
#include "app/notification_manager.h"
#include "conversation/message_manager.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "platform/localized_string.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// The delay counts from the moment of scheduling, and every run cancels first, so each run starts
// it again.
struct DayReminder {
    const char* textKeyFormat;  // %d: one of the day's texts, 1..textCount
    int textCount;
    const char* tag;
    int delayMinutes;
};

// Delays are whole days in minutes: 1440 is 24 * 60. A textCount must match the numbered text keys
// that exist for its day, since the random pick covers that whole range.
constexpr DayReminder kDayReminders[] = {
    {"NOTIFICATION_DAY_1_%d", 2, "NOTIFICATION_DAY_1", 1440},
    {"NOTIFICATION_DAY_2_%d", 2, "NOTIFICATION_DAY_2", 2880},
    {"NOTIFICATION_DAY_3_%d", 3, "NOTIFICATION_DAY_3", 4320},
};

// Only the first eight appearance slots get a first-message reminder.
constexpr int kFirstMessageSlots = 8;
// The male player's list has no first-message reminder for this partner.
constexpr int kPartnerWithoutFirstReminderForM = 8;

// The pattern must take the text first, then the number: "FristMessage_%s_%d" with "M" and 3 gives
// "FristMessage_M_3". Results longer than 63 characters are cut.
std::string format(const char* pattern, const char* text, int number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, text, number);
    return buffer;
}

std::string format(const char* pattern, int number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

// Epoch texts are read like atol: a text that is not a number counts as 0.
int64_t epochFromText(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The reminder texts are saved under the player's letter, "F" or (for anything else) "M".
std::string notiText(const std::string& gender, int character) {
    return DataManager::getInstance()->loadData(keys::notiText(gender == "F" ? "F" : "M", character), "", true);
}

// Callers pass at least 1 second. For example, 400 seconds become 6 minutes and 40 seconds.
void schedule(const std::string& text, const std::string& tag, int64_t seconds) {
    NotificationManager::getInstance()->scheduleNotification(text, tag, static_cast<int>(seconds / 60),
                                                             static_cast<int>(seconds % 60), false, 0);
}

void scheduleDayReminders() {
    for (const DayReminder& day : kDayReminders) {
        // The remainder plus one gives 1..textCount, so a count of 3 picks text 1, 2 or 3.
        int k = eng::Rand48::process().nextNonNegative() % day.textCount + 1;
        std::string text = LocalizedString(format(day.textKeyFormat, k), "ERROR");
        NotificationManager::getInstance()->scheduleNotification(text, day.tag, day.delayMinutes, 0, false, 0);
    }
}

// A partner whose message is on its way: the reminder comes when the saved wait ends.
void scheduleNextMessageReminders(const std::string& gender, int64_t now) {
    const DataManager* data = DataManager::getInstance();
    for (int i = 0; i < Game::kPartnerCount; ++i) {
        if (!data->loadData(keys::isAnswered(gender, i), keys::kIsAnsweredDefault, true)) continue;
        if (data->loadData(keys::isEnd(gender, i), false, true)) continue;
        if (data->loadData(keys::lockNoti(gender, i), false, true)) continue;
        int64_t wait = data->loadData(keys::randomWait(gender, i), 0, true);
        int64_t turnStart = eng::Clock::instance().notAfterNow(
            epochFromText(data->loadData(keys::lastAnswerTime(gender, i), keys::kLastAnswerTimeDefault, true)));
        // A wait of 600 seconds that began 200 seconds ago leaves 400; at zero or below the wait
        // is over and no reminder is due.
        int64_t remaining = wait - (now - turnStart);
        if (remaining < 1) continue;
        // The tag is the wait's own key, so a partner has one such reminder.
        schedule(notiText(gender, i), keys::randomWait(gender, i), remaining);
    }
}

// A partner still to appear: the reminder comes at the slot's appearance time.
void scheduleFirstMessageReminders(const ReminderContext& context, int64_t now) {
    std::string nowText = std::to_string(now);
    // With no first play saved, the default is now, so played is 0 and each slot keeps its full
    // appearance time.
    int64_t firstPlay = eng::Clock::instance().notAfterNow(
        epochFromText(DataManager::getInstance()->loadData(keys::firstPlayTime(context.gender), nowText, true)));
    int64_t played = now - firstPlay;
    for (int slot = 0; slot < kFirstMessageSlots; ++slot) {
        // A slot at 1800 seconds with 600 played is due in 1200; a slot whose time has come is
        // skipped.
        int64_t remaining = context.appearTime[static_cast<size_t>(slot)] - played;
        if (remaining < 1) continue;
        int character = context.appearOrder[static_cast<size_t>(slot)];
        if (character == kPartnerWithoutFirstReminderForM && context.gender == "M") continue;
        if (messageManager::hasWritten(context.gender, character)) continue;  // the clock was set back
        schedule(notiText(context.gender, character), format("FristMessage_%s_%d", context.gender.c_str(), character),
                 remaining);
    }
}

}  // namespace

void scheduleReminders(const ReminderContext& context) {
    NotificationManager* notifications = NotificationManager::getInstance();
    // Cancelling comes before the switch is checked, so reminders left from an earlier run go away
    // even when the player has switched them off.
    notifications->cancelAllNotifications();
    if (DataManager::getInstance()->loadData(keys::isPushUpOn(), keys::kIsPushUpOnDefault, true)) {
        // Both partner passes measure from this one moment.
        int64_t now = eng::Clock::instance().now();
        scheduleDayReminders();
        scheduleNextMessageReminders(context.gender, now);
        scheduleFirstMessageReminders(context, now);
    }
    // The list goes through "%s" because reminder texts may hold percent signs.
    if (context.debugMode) eng::log::debug("%s", notifications->getScheduledNotifications().c_str());
}

// Expects prefix, gender, underscore and a single digit: "FristMessage_M_8" leaves "M_8" and
// yields 8. An empty gender or a two-digit number gives no partner.
std::optional<int> reminderPartner(const std::string& tag) {
    for (std::string_view prefix : {std::string_view("randomWait_"), std::string_view("FristMessage_")}) {
        if (tag.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view rest = std::string_view(tag).substr(prefix.size());
        const size_t underscore = rest.find('_');
        if (underscore == std::string_view::npos || underscore == 0) return std::nullopt;
        const std::string_view number = rest.substr(underscore + 1);
        if (number.size() != 1 || number[0] < '0' || number[0] > '9') return std::nullopt;
        const int character = number[0] - '0';
        return character < Game::kPartnerCount ? std::optional<int>(character) : std::nullopt;
    }
    return std::nullopt;
}

void scheduleReminders() {
    const Game* game = Game::getInstance();
    // The context's spans only view the game's arrays, and it lives just for this call.
    scheduleReminders({game->gender, game->appearTime, game->appearOrder, game->isDebugMode()});
}
