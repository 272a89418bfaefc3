// The full-screen click blocker: a one-pixel blackout picture stretched over
// the visible area, at its centre, swallowing every tap on what lies below.
// Screens choose only its opacity and z-order.
//
//   auto* blocker = createClickBlocker("profile/bg_blackout.png");
//   blocker->setOpacity(127);                     // the review prompt's dimming
//   dialog->addChild(blocker, zorder::kDialogBlocker);
//
// Null when the picture is missing.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "ui/smart_button.h"

// onClick runs on a tap (nothing by default): callers that have a cover
// callback of their own pass it so that the taps are theirs.
SmartButton* createClickBlocker(const std::string& picture, eng::ui::Widget::ClickCallback onClick = {});
