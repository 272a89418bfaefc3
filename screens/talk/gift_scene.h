// GiftScene: one partner's pictures, in two modes chosen by the caption.
//
// Album (a caption): the profile picture and, after a good ending, the gift
// picture as a second page, under a translucent header and footer that slide
// away on a tap; the back arrow returns to a new hub on its gift tab.
//
//   director.replaceScene(eng::TransitionSlideInR::create(0.1f,
//       GiftScene::scene(characterIndex, shortName, caption, endedWell)));
//
// Story (an empty caption): the gift picture with the partner's epilogue typed
// page by page in a band at the bottom; the tap after "-HAPPY END-" pops the
// scene back to the chat and arms the store-review prompt.
//
//   director.pushScene(eng::TransitionFade::create(1.0f, GiftScene::scene(n - 1, partnerName, "", true)));
//
// scene() sets the four scene values below for the layer to read while it
// builds and runs; they keep their values after the scene closes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/scene.h"

namespace eng {
class Label;
class Ref;
class Sprite;
namespace ui {
class PageView;
}
}  // namespace eng

class AdsManager;

class GiftScene : public eng::Layer {
public:
    static constexpr int kMaxStoryPages = 5;
    static constexpr float kTapCooldown = 0.5f;
    static constexpr float kLetterFade = 0.05f;

    static int myNo;                   // character index 0-9
    static std::string myName;         // shown in the album header
    static std::string frontPageName;  // the album caption; empty for the story
    static bool isFinished;            // ended well: the album has the gift page

    static eng::Scene* scene(int no, const std::string& name, const std::string& caption, bool finished);
    static GiftScene* create();

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;

    void setupGiftNode();
    void setupStoryNode();
    void setStoryString();
    void headerBtnCallback(eng::Ref* sender);
    void pageViewCallback(eng::Ref* sender, int type);
    void storyBtnCallback(eng::Ref* sender);
    void closeBtnCallback(eng::Ref* sender);
    void tweetBtnCallback(eng::Ref* sender);
    static void shareCapscreen(bool succeeded, const std::string& file);

    const char* typeName() const override { return "GiftScene"; }

    AdsManager* adsManager = nullptr;
    eng::Node* contentRoot = nullptr;
    eng::Node* headerGroup = nullptr;
    eng::Node* footerGroup = nullptr;
    eng::ui::PageView* pageView = nullptr;
    int pageIndex = 0;
    eng::Sprite* firstIndicator = nullptr;
    eng::Sprite* secondIndicator = nullptr;
    float tapCooldown = 0;
    eng::Sprite* storyBackdrop = nullptr;
    eng::Label* storyLabel = nullptr;
    std::string storyPages[kMaxStoryPages];
    float letterFade = kLetterFade;
    float typingTotal = 0;
    float typingElapsed = 0;
    int lastStoryPage = 0;
    // The gift page's picture until its file is loaded, then null.
    eng::Sprite* giftPicture = nullptr;

private:
    // Puts a scaled album picture at the top of the screen, below the status bar.
    static void placeAlbumPicture(eng::Sprite& picture);
    // Loads the gift page's picture from the frame after the one the slide in ended in.
    void loadGiftPicture();
    // Sets up one delayed fade-in per letter of storyLabel and sets typingTotal.
    void typePage();
    // The partner's letter in picture names: "M" for a player "F", else "F".
    static const char* partnerLetter();

    uint64_t lastTapFrame = UINT64_MAX;     // the frame of the last story tap taken
    uint64_t slideEndedFrame = UINT64_MAX;  // none yet: the scene is still sliding in
    std::string giftPictureFile;
};
