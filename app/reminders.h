// The reminder notifications scheduled when the game goes to the background:
// every earlier reminder is cancelled, then the three day reminders, one
// next-message reminder per partner whose message is on its way and one
// first-message reminder per partner still to appear are scheduled from the
// saved conversation state, unless the player switched reminders off.
//
//   scheduleReminders();  // from GameApp's background handler
#pragma once

#include <optional>
#include <span>
#include <string>

// What the scheduling takes from the game context.
struct ReminderContext {
    std::string gender;                    // the player's gender code
    std::span<const int, 10> appearTime;   // seconds after the first play, per appearance slot
    std::span<const int, 10> appearOrder;  // character index, per appearance slot
    bool debugMode = false;                // log what was scheduled
};

// From Game::getInstance().
void scheduleReminders();
void scheduleReminders(const ReminderContext& context);

// The partner (character index) a reminder's tag names: the next-message and
// first-message reminders; empty for the day reminders and tags of no reminder.
std::optional<int> reminderPartner(const std::string& tag);
