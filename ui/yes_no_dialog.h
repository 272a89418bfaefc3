// The one yes/no dialog design of the game: a click blocker, the dialog panel
// stretched to the screen width, a yes and a no button with black captions,
// and a white title and message. The hub and the profile card build their
// dialogs with it; each owner handles the answers (0 yes, 1 no) itself.
//
//   eng::Node* dialog = buildYesNoDialog(parent, {"", "再次挑战吗？", "是   ", "否      "},
//                                        [this](eng::Ref* sender, int which) { ynBtnCallback(sender, which); });
//   ...
//   dialog->removeFromParent(true);   // the owner closes it on either answer
//
// An empty yes caption makes a notice: no yes button, the no button centred.
// The horizontal button offset is scaled by the panel scale twice; that is
// where the buttons of this design sit.
#pragma once

#include <functional>
#include <string>

#include "engine/base/ref.h"

namespace eng {
class Node;
}

struct YesNoTexts {
    std::string title;
    std::string message;
    std::string yes;
    std::string no;
};

using YesNoHandler = std::function<void(eng::Ref* sender, int which)>;

// The container holding every part, added to parent at zorder::kDialog. The
// blocker's taps go to onCover when given.
eng::Node* buildYesNoDialog(eng::Node* parent, const YesNoTexts& texts, YesNoHandler onAnswer,
                            std::function<void(eng::Ref*)> onCover = {});
