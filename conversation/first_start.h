// What onboarding saves when a player confirms gender and name: the first
// start flag cleared, the start date, the review prompt's flag cleared, the
// first play time of that gender in epoch and calendar forms, the name and the
// gender. The simulator and the test fixtures start a player the same way.
//
//   saveFirstStart("F", "Mika");   // at the engine clock's now
#pragma once

#include <string>

void saveFirstStart(const std::string& gender, const std::string& name);
