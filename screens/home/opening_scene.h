// OpeningScene: onboarding. The player picks a gender and types a name;
// confirming stores the identity and the first-start times that make the
// partners appear, and slides to the home hub. Every visit also seeds the
// reminder texts of all twenty partners.
//
//   director.replaceScene(eng::TransitionFade::create(0.3f, OpeningScene::scene()));
//
// Invalid input is reported in the message label and nothing is saved; the
// gender check comes first, and a name of blanks only is accepted.
#pragma once

#include <string>

#include "engine/scene/scene.h"
#include "engine/widgets/edit_box.h"

namespace eng {
class Label;
class Ref;
class Sprite;
}  // namespace eng
class AdsManager;

class OpeningScene : public eng::Layer, public eng::ui::EditBoxDelegate {
public:
    static constexpr int kNameLength = 8;

    static eng::Scene* scene();
    // Null when the screen cannot be built.
    static OpeningScene* create();

    bool init() override;
    void update(float delta) override;
    void setupOpeningNode();
    // "F" or "M".
    void genderCallback(eng::Ref* sender, const std::string& gender);
    void confirmBtnCallback(eng::Ref* sender);
    void saveNotiData();

    void editBoxReturn(eng::ui::EditBox* box) override;
    void editBoxTextChanged(eng::ui::EditBox* box, const std::string& text) override;
    // "n/8" in the name box's corner while it holds text, red at the limit.
    void showNameCount();
    const char* typeName() const override { return "OpeningScene"; }

    AdsManager* adsManager = nullptr;
    eng::Node* container = nullptr;
    eng::ui::EditBox* nameBox = nullptr;
    eng::Sprite* femaleMarker = nullptr;
    eng::Sprite* maleMarker = nullptr;
    eng::Label* messageLabel = nullptr;
    eng::Label* nameCount = nullptr;
    int selectedGender = -1;  // -1 none, 0 "F", 1 "M"
    std::string playerName;
};
