// The engine of a test program of the game. The first fixture that asks starts
// it, and it lasts to the end of the program as the game's does: the game's
// own objects, made once per program, keep references to its services.
// Fixtures reset it before each test, so no test sees what the one before it
// left in a service.
//
//   void SetUp() override {
//       testEngine().resetForTest();
//       storage::openSettingsStore(dir);   // then what this test needs
//   }
#pragma once

#include "engine/app/engine.h"

inline eng::Engine& testEngine() {
    static eng::Engine engine;
    return engine;
}
