// See first_start.h.
#include "conversation/first_start.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "conversation/calendar_time.h"
#include "engine/base/clock.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Writes the saved values that mark a player's first start, all taken from one call with the
// gender and name; the time values come from a single clock reading, turned into local calendar
// fields once.
std::string dateText(const std::tm& t) {
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024 and 03.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

}  // namespace

void saveFirstStart(const std::string& gender, const std::string& name) {
    DataManager& data = *DataManager::getInstance();
    data.saveData(keys::isFirstTime(), false, true);
    // One reading of the clock, so the calendar and epoch forms name the same second.
    const int64_t now = eng::Clock::instance().now();
    const std::tm local = eng::Clock::localTime(now);
    data.saveData(keys::startDate(), dateText(local), true);
    data.saveData(keys::canShow(), false, true);
    // Keyed by gender, like the two saves below, so each gender keeps its own first play record.
    data.saveData(keys::firstPlayTime(gender), epochText(now), true);
    data.saveData(keys::firstPlayGender(gender), true, true);
    data.saveData(keys::startTime(gender), calendarText(local), true);
    data.saveData(keys::myname(), name, true);
    data.saveData(keys::gender(), gender, true);
}
