// ProfileLayer: the profile card of the player (start date, statistics, play
// time; switch gender, share, restart everything) or of a partner (age,
// height, occupation, blood type, star sign; large picture, share, restart
// that partner), drawn into a parent node over the screen that opened it. It
// also builds the yes/no dialogs of its own questions and of the chat
// screen's. Yes answers are not acted on here: the card raises yesPressed and
// the hub, polling it every frame, carries out questionSubject.
//
//   ProfileLayer* card = ProfileLayer::getInstance();
//   card->showProfile(hub, false, characterIndex);
//   ...hub frame: if (card->yesPressed) { onYes(); card->yesPressed = false; }
//
// The containers it builds are held with a reference, so a card whose parent
// went away (the hub replaced while it was open) leaves no dangling pointer.
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {
class Label;
class Node;
class Ref;
class Sprite;
}  // namespace eng
class SmartButton;

class ProfileLayer {
public:
    static constexpr int kCharacters = 10;

    static ProfileLayer* getInstance();

    // Refills the names and profile texts for the game's current gender code.
    void setString();
    // isPlayer: the player's own card (index ignored); else the card of character index.
    void showProfile(eng::Node* parent, bool isPlayer, int index);
    void closeProfile();

    // The yes/no dialog (empty yes: a one-button notice) in a new dialogNode added to parent.
    void setupDialog(eng::Node* parent, const std::string& title, const std::string& message, const std::string& yes,
                     const std::string& no);
    // 0 yes (raises yesPressed), anything else no; both close the dialog.
    void ynBtnCallback(eng::Ref* sender, int n);

    void coverBtnCallback(eng::Ref* sender);
    // mode 0 the card's close button; mode 1 a tap on the large picture.
    void closebtnCallback(eng::Ref* sender, int mode);
    void switchBtnCallback(eng::Ref* sender);
    // k: the card index, character index + 1.
    void seeProfileBtnCallback(eng::Ref* sender, int k);
    void tweetBtnCallback(eng::Ref* sender);
    void retryBtnCallback(eng::Ref* sender, int k);
    void shareCapscreen(bool succeeded, const std::string& outputFile);

    // -1 switch gender, 0 restart all (player's card), c + 1 restart character c.
    int questionSubject = 0;
    bool shown = false;
    std::string names[kCharacters];
    bool yesPressed = false;
    eng::RefPtr<eng::Node> dialogNode;
    eng::RefPtr<eng::Node> root;
    eng::RefPtr<eng::Node> pictureNode;
    eng::Sprite* pictureFooter = nullptr;
    SmartButton* pictureTweetButton = nullptr;
    eng::Label* descriptionLabel = nullptr;
    bool pictureTextHidden = false;
    std::string ages[kCharacters];
    std::string heights[kCharacters];
    std::string occupations[kCharacters];
    std::string bloodTypes[kCharacters];
    std::string starSigns[kCharacters];
    std::string descriptions[kCharacters];

private:
    ProfileLayer() = default;
    static ProfileLayer* _instance;

    // Below the name label at N.
    void setupPlayerDetails(eng::Vec2 N, const std::string& gender);
    void setupPartnerDetails(eng::Vec2 N, const std::string& gender, int c, float frameWidth);
};

// The play time of the player's card, "%02d:%02d" of whole hours and minutes
// since firstPlayTime (epoch text). A text that is not a time in the past
// reads as now: 00:00.
std::string profilePlayTime(const std::string& firstPlayTime, long long now);
