// ProfileLayer: the profile card of the player or of a partner, drawn into a
// parent node over the screen that opened it. Yes answers to its questions
// are not acted on here: it raises yesPressed, which the hub polls.
//
//   ProfileLayer::getInstance()->showProfile(hub, false, characterIndex);
//   if (ProfileLayer::getInstance()->yesPressed) { ...; yesPressed = false; }
//
// The card itself comes with its own work; until then showProfile draws
// nothing and the card never asks a question.
#pragma once

namespace eng {
class Node;
}

class ProfileLayer {
public:
    static ProfileLayer* getInstance();

    // Refills the card's texts for the current gender.
    void setString();
    // isPlayer: the player's own card (index ignored); else the card of character index.
    void showProfile(eng::Node* parent, bool isPlayer, int index);
    void closeProfile();

    // -1 switch gender, 0 restart all (player's card), c + 1 restart character c.
    int questionSubject = 0;
    bool shown = false;
    bool yesPressed = false;

private:
    ProfileLayer() = default;
    static ProfileLayer* _instance;
};
