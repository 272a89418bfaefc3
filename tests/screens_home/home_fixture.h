// A fresh game per test for the home screens: the engine reset, the settings
// store in its own folder, the virtual clock, an English device, the real content and the
// built artworks, and a 640 x 1136 visible area. Helpers build a hub for a
// gender, put conversations in the states a case needs, find nodes by
// picture or text, and tap through the real input path.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {
class Node;
class Label;
}  // namespace eng
class GameScene;
class messageManager;

class HomeTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1700000000;

    void SetUp() override;
    void TearDown() override;

    // The player has confirmed onboarding in this gender at kNow.
    void startPlayer(const std::string& gender, const std::string& name = "小明");
    // A hub built from the saved state, running in the director's scene (onEnter done).
    GameScene* runHub(int page = 0);
    // Runs frames of 1/60 s.
    void frames(int count);
    // A tap down and up at a design point, one frame each.
    void tap(eng::Vec2 at);

    // The conversation of a slot made started, with its latest exchange stamped.
    void makeStarted(GameScene& hub, int slot, int64_t stamp);

    std::string dir;
};

// Every node under root (depth first, children in order).
std::vector<eng::Node*> allNodes(eng::Node* root);
std::vector<eng::Node*> nodesShowing(eng::Node* root, std::string_view picture);
eng::Node* nodeShowing(eng::Node* root, std::string_view picture);
eng::Label* labelWithText(eng::Node* root, std::string_view text);
// Where a node's anchor lies in design space.
eng::Vec2 worldPosition(const eng::Node* node);
