// Onboarding; see opening_scene.h.
#include "screens/home/opening_scene.h"

#include "ads/ads_manager.h"
#include "app/game.h"
#include "conversation/content_library.h"
#include "engine/base/utf8.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/widgets/label.h"
#include "screens/home/game_scene.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "conversation/first_start.h"
#include "ui/fonts.h"
#include "ui/key_presses.h"
#include "ui/nodes.h"
#include "ui/smart_button.h"
#include "ui/z_order.h"

namespace {

// Design height at which the backdrop keeps its own size; setupOpeningNode scales it by the
// screen's height over this one.
constexpr float kBackdropHeight = 1136;
constexpr float kSlideSeconds = 0.15f;
constexpr eng::Color4B kRed{255, 0, 0, 255};
constexpr eng::Color4B kCountGray{150, 150, 150, 255};

constexpr const char* kPlaceholder = "请输入你的名字。                           ";
constexpr const char* kFemaleCaption = "女性";
constexpr const char* kMaleCaption = "男性";
constexpr const char* kNote =
    "随时都可以变更性别。性别发生改变后，攻略角色以及其性别也会发生改变                                 ";
constexpr const char* kChooseGender = "请选择你的性别            ";
constexpr const char* kEnterName = "请输入你的名字            ";
constexpr const char* kReminderSeparator = " : ";

constexpr const char* kFemaleOff = "opening/start_icon_F_off.png";
constexpr const char* kFemaleOn = "opening/start_icon_F_on.png";
constexpr const char* kMaleOff = "opening/start_icon_M_off.png";
constexpr const char* kMaleOn = "opening/start_icon_M_on.png";

// Shorthand for the one DataManager; the pointer is dereferenced unchecked.
DataManager& data() { return *DataManager::getInstance(); }

}  // namespace

// Wraps a fresh layer in its own scene. When create() gives null the scene is still returned, only
// without the layer.
eng::Scene* OpeningScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    scene->setName("OpeningScene");
    if (OpeningScene* layer = create()) scene->addChild(layer);
    return scene;
}

OpeningScene* OpeningScene::create() { return eng::makeAutoreleased<OpeningScene>(); }

// The nodes are built before scheduleUpdate starts the frame calls. The gender and name are reset
// first, which matches the markers' starting "off" pictures.
bool OpeningScene::init() {
    if (!eng::Layer::init()) return false;
    adsManager = AdsManager::getInstance();
    selectedGender = -1;
    playerName.clear();
    setupOpeningNode();
    saveNotiData();
    AdsManager::getInstance()->showBanner("1");
    scheduleUpdate();
    return true;
}

void OpeningScene::update(float delta) { AdsManager::getInstance()->update(delta, this); }

// Builds the screen as a chain of offsets from the frame at the screen's centre: the logo hangs on
// the frame, the name box on the logo, the gender buttons on the box, the captions on the buttons.
// Each step reads the position of an earlier node, so the order of creation matters, and moving
// one node moves those that hang on it. The callbacks use nameBox, both markers and the two
// labels, which are all set here.
void OpeningScene::setupOpeningNode() {
    using nodes::sprite;
    const eng::Vec2 C = Game::SCREEN_CENTER;
    container = eng::Node::create();
    addChild(container, zorder::kScreenBase);

    eng::Sprite* background = sprite(container, "opening/start_pg.png", C, zorder::kScreenBase);
    // Works out as the screen height divided by 1136: a height of 1136 gives 1, and 1420 gives 284
    // / 1136 + 1 = 1.25.
    background->setScale((Game::SCREEN_SIZE.y - kBackdropHeight) / kBackdropHeight + 1);
    eng::Sprite* frame = sprite(container, "opening/frame_top2.png", C, zorder::kTabBackground);
    const eng::Size frameSize = frame->getContentSize();
    eng::Sprite* logo = sprite(container, "opening/2rogo.png",
                               frame->getPosition() + eng::Vec2(0, frameSize.height / 2), zorder::kTabBackground);
    const float logoHeight = logo->getContentSize().height;

    SmartButton* confirm = nodes::button("opening/btn_top_on.png", "opening/btn_top_off.png",
                                         [this](eng::Ref* sender) { confirmBtnCallback(sender); });
    confirm->setPosition(frame->getPosition() -
                         eng::Vec2(0, frameSize.height / 2 + 20 + confirm->getContentSize().height / 2));
    container->addChild(confirm, zorder::kTabBackground);
    pressOnKey(container, eng::KeyCode::Enter, [confirm] { return confirm; });

    const eng::Size boxSize{456, 65};
    nameBox = eng::ui::EditBox::create(boxSize, "opening/frame_top_name.png");
    nameBox->setFont(fonts::kRegular, 25);
    nameBox->setFontColor(eng::Color3B::black());
    nameBox->setPlaceHolder(kPlaceholder);
    nameBox->setPlaceholderFontColor(eng::Color3B{166, 166, 166});
    nameBox->setPlaceholderFontSize(20);
    // The same constant feeds the counter in showNameCount, so the limit shown and the limit set
    // on the box agree.
    nameBox->setMaxLength(kNameLength);
    nameBox->setInputMode(eng::ui::EditBox::InputMode::SingleLine);
    nameBox->setReturnType(eng::ui::EditBox::KeyboardReturnType::Done);
    nameBox->setDelegate(this);
    // Leaves a gap of 50 between the logo's lower edge and the box's upper edge, hence half of
    // each height in the sum.
    nameBox->setPosition(logo->getPosition() - eng::Vec2(0, boxSize.height / 2 + 50 + logoHeight / 2));
    container->addChild(nameBox, zorder::kTabBackground);

    SmartButton* female = nodes::button(kFemaleOff, kFemaleOn, [this](eng::Ref* s) { genderCallback(s, "F"); });
    const eng::Size genderSize = female->getContentSize();
    // The pair is centred under the name box with 60 between the buttons. With buttons 200 wide,
    // the female one sits 130 to the left and the male one, 260 further on, 130 to the right.
    female->setPosition(nameBox->getPosition() -
                        eng::Vec2(genderSize.width / 2 + 30, boxSize.height / 2 + 50 + genderSize.height / 2));
    container->addChild(female, zorder::kTabBackground);
    SmartButton* male = nodes::button(kMaleOff, kMaleOn, [this](eng::Ref* s) { genderCallback(s, "M"); });
    male->setPosition(female->getPosition() + eng::Vec2(genderSize.width + 60, 0));
    container->addChild(male, zorder::kTabBackground);
    // The choice is shown by these separate sprites at the buttons' positions; genderCallback
    // changes their textures and leaves the buttons alone.
    femaleMarker = sprite(container, kFemaleOff, female->getPosition(), zorder::kMarker);
    maleMarker = sprite(container, kMaleOff, male->getPosition(), zorder::kMarker);

    const eng::Vec2 captionOffset(0, genderSize.height / 2 + 10);
    nodes::label(container, kFemaleCaption, 20, nodes::kBlack, {0.5f, 1}, female->getPosition() - captionOffset,
                 zorder::kTabBackground);
    eng::Label* maleCaption = nodes::label(container, kMaleCaption, 20, nodes::kBlack, {0.5f, 1},
                                           male->getPosition() - captionOffset, zorder::kTabBackground);
    eng::Label* note = nodes::label(
        container, kNote, 20, nodes::kBlack, {0, 1},
        {frame->getPositionX() - frameSize.width / 2 + 25, maleCaption->getPositionY() - 35}, zorder::kListText);
    // Starting 25 inside the frame's left edge and 50 narrower than the frame, the note keeps the
    // same margin on both sides.
    note->setDimensions(frameSize.width - 50, 60);
    // Empty until confirmBtnCallback has something to ask for. Its anchor is the bottom edge, so
    // the text stays 10 above the name box.
    messageLabel = nodes::label(container, "", 20, kRed, {0.5f, 0},
                                nameBox->getPosition() + eng::Vec2(0, boxSize.height / 2 + 10), zorder::kTabBackground);
    nameCount = nodes::label(container, "", 18, kCountGray, {1, 0.5f},
                             nameBox->getPosition() + eng::Vec2(boxSize.width / 2 - 16, 0), zorder::kListText);
}

void OpeningScene::editBoxTextChanged(eng::ui::EditBox*, const std::string&) { showNameCount(); }

// Counts characters, not bytes: three Chinese characters take nine bytes in UTF-8 but show as
// "3/8". An empty box shows no counter at all.
void OpeningScene::showNameCount() {
    const int typed = static_cast<int>(eng::utf8::length(nameBox->getText()));
    nameCount->setString(typed > 0 ? std::to_string(typed) + "/" + std::to_string(kNameLength) : "");
    nameCount->setTextColor(typed >= kNameLength ? kRed : kCountGray);
}

// Anything but "F" counts as male. Both markers are set on each call, so changing the choice also
// turns the earlier one off. A standing request for a name is left in the message label.
void OpeningScene::genderCallback(eng::Ref*, const std::string& gender) {
    const bool female = gender == "F";
    selectedGender = female ? 0 : 1;
    // The question asked for a gender: it is answered now.
    if (messageLabel->getString() == kChooseGender) messageLabel->setString("");
    femaleMarker->setTexture(female ? kFemaleOn : kFemaleOff);
    maleMarker->setTexture(female ? kMaleOff : kMaleOn);
}

// Reports one problem at a time: with neither gender nor name, the first press asks for the
// gender, and a press after choosing one asks for the name. The name is read from the box here, so
// playerName holds nothing typed since the last press.
void OpeningScene::confirmBtnCallback(eng::Ref*) {
    playerName = nameBox->getText();
    if (selectedGender == -1) {
        messageLabel->setString(kChooseGender);
        return;
    }
    if (playerName.empty()) {
        messageLabel->setString(kEnterName);
        return;
    }
    const std::string gender = selectedGender == 1 ? "M" : "F";
    saveFirstStart(gender, playerName);
    // GameScene::scene(0) is called on the next line, so the saved identity and the game's gender
    // have to be in place before the hub is built.
    Game::getInstance()->gender = gender;
    eng::Director::instance().replaceScene(eng::TransitionSlideInL::create(kSlideSeconds, GameScene::scene(0)));
}

// Stores one text per partner for both lists, whatever the gender, as the player may change it
// later. A short name "A" and a first question "Hi" give "A : Hi".
void OpeningScene::saveNotiData() {
    const ContentLibrary& library = ContentLibrary::instance();
    for (const char* list : {"M", "F"}) {
        for (int c = 0; c < ContentLibrary::kPartners; ++c) {
            const ScriptContent& script = library.script(list, c);
            // A script without questions must not be indexed; its text then ends after the
            // separator.
            const std::string first = script.questions.empty() ? std::string() : script.questions[0].text;
            data().saveData(keys::notiText(list, c), library.character(list, c).shortName + kReminderSeparator + first,
                            true);
        }
    }
}

// The return key only ends the typing; confirming stays the button's job.
void OpeningScene::editBoxReturn(eng::ui::EditBox*) {}
