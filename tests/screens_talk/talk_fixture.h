// Test support for the chat screen: the engine reset, a fresh settings store, the virtual
// clock, the real content and artworks, a 640 x 960 screen, and one partner
// conversation whose state a test sets field by field before opening the
// chat screen over a running scene.
//
//   TEST_F(TalkTest, Something) {
//       script({"ああ"}); state(1, true);      // question 0 answered, 1 waiting
//       TalkLayer& chat = open();
//       auto bubbles = find(chat, "TL/tl_fukidashi_1.png");
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conversation/message_manager.h"
#include "engine/base/ref.h"
#include "engine/scene/scene.h"
#include "screens/talk/talk_layer.h"

namespace eng {
class Node;
class Label;
}  // namespace eng

class TalkTest : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1475280000;  // 2016-10-01 00:00:00 UTC

    void SetUp() override;
    void TearDown() override;

    // A conversation of partner `index` of list "M" as the store has it.
    messageManager& conversation(int index = 0);
    // Replaces the script's questions (and their three choices "A<q>-<slot>").
    void script(const std::vector<std::string>& questions);
    // questionNumber answered; `waiting`: question questionNumber has arrived unanswered.
    void state(int questionNumber, bool waiting);
    // Creates the chat screen on the conversation inside a running scene.
    TalkLayer& open();
    // One frame of 1/60 s (clock, actions, the chat screen's polling when `poll`).
    void frame(bool poll = false);
    void frames(float seconds, bool poll = false);

    std::string dataDir;
    std::unique_ptr<messageManager> talk;
    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<TalkLayer> chat;
};

// Nodes directly in `parent` whose picture (or label text) is `name`, in child order.
std::vector<eng::Node*> find(const eng::Node& parent, const std::string& name);
std::vector<eng::Node*> findIn(const TalkLayer& chat, const std::string& name);  // in the transcript
eng::Label* labelWithText(const eng::Node& parent, const std::string& text);
// Left and right edges of a node's box in its parent's space.
float leftEdge(const eng::Node& node);
float rightEdge(const eng::Node& node);
