// Interim destination of the splash while the onboarding screen and the home
// hub are being written: an empty scene named after the screen it stands for,
// announced with one log line ("SplashScene: route to OpeningScene").
#pragma once

#include <string>

#include "engine/scene/scene.h"

eng::Scene* routePlaceholder(const std::string& screen);
