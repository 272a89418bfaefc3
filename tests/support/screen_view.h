// What a player sees of the running scene, walked as the script driver's
// node queries walk it (visible nodes in drawing order), and taps where a
// player would tap, as the driver's tap-text and tap-picture do. Tests that
// use it assert what is on screen (which rows, in which order, beside what)
// instead of which member holds what, so a change of a screen's insides
// breaks no test without changing what the player sees.
//
//   ScreenView list = ScreenView::read().within("ScrollView");
//   for (const Shown& node : list.topToBottom()) ...;
//   EXPECT_TRUE(tapPicture("TL/TL_massage_off.png"));
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/driver/node_query.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

// One node a player sees: what it shows and its box on screen, in design units (y up).
struct Shown {
    std::string type, picture, text;
    float left = 0, bottom = 0, right = 0, top = 0;
    const eng::Node* node = nullptr;  // tells nodes apart (within(), drawing order); never asserted on

    float width() const { return right - left; }
    float height() const { return top - bottom; }
    float centreX() const { return (left + right) / 2; }
    float centreY() const { return (bottom + top) / 2; }
    bool shows(const std::string& what) const { return picture == what || text == what; }
    // The two boxes share a part of the screen (touching edges do not count).
    bool overlaps(const Shown& other) const {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};

class ScreenView {
public:
    // The running scene's visible nodes (each with every node above it visible), back to front.
    static ScreenView read() {
        ScreenView view;
        eng::Node* scene = eng::Director::instance().getRunningScene();
        if (!scene) return view;
        scene->forEachVisibleInDrawOrder([&view](eng::Node* node) {
            const eng::Size size = node->getContentSize();
            const eng::Vec2 a = node->convertToWorldSpace({0, 0});
            const eng::Vec2 b = node->convertToWorldSpace({size.width, size.height});
            Shown shown;
            shown.type = node->typeName();
            shown.picture = node->pictureName();
            shown.text = node->displayedText();
            shown.left = std::min(a.x, b.x), shown.right = std::max(a.x, b.x);
            shown.bottom = std::min(a.y, b.y), shown.top = std::max(a.y, b.y);
            shown.node = node;
            view.nodes.push_back(shown);
        });
        return view;
    }

    // The first shown node of that type (e.g. the chat's transcript list), itself.
    const Shown* first(const std::string& type) const {
        for (const Shown& node : nodes)
            if (node.type == type) return &node;
        return nullptr;
    }
    // The shown nodes inside the first shown node of that type.
    ScreenView within(const std::string& type) const {
        ScreenView inside;
        const Shown* outer = first(type);
        if (!outer) return inside;
        for (const Shown& node : nodes) {
            for (const eng::Node* up = node.node->getParent(); up; up = up->getParent()) {
                if (up != outer->node) continue;
                inside.nodes.push_back(node);
                break;
            }
        }
        return inside;
    }
    // Those that show a picture or a text, top to bottom (left to right on a level).
    std::vector<Shown> topToBottom() const {
        std::vector<Shown> out;
        for (const Shown& node : nodes)
            if (!node.picture.empty() || !node.text.empty()) out.push_back(node);
        std::stable_sort(out.begin(), out.end(), [](const Shown& a, const Shown& b) {
            return a.centreY() != b.centreY() ? a.centreY() > b.centreY() : a.left < b.left;
        });
        return out;
    }
    // Every shown node showing that picture or text, back to front.
    std::vector<Shown> all(const std::string& what) const {
        std::vector<Shown> out;
        for (const Shown& node : nodes)
            if (node.shows(what)) out.push_back(node);
        return out;
    }
    size_t count(const std::string& what) const { return all(what).size(); }
    // The texts shown, top to bottom.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Shown& node : topToBottom())
            if (!node.text.empty()) out.push_back(node.text);
        return out;
    }

    std::vector<Shown> nodes;
};

// A finger's press and release at a point in design units, a frame apart.
inline void tapAt(eng::Vec2 at) {
    eng::EventDispatcher& events = *eng::Director::instance().getEventDispatcher();
    events.touch(eng::TouchPhase::Began, 0, at);
    eng::Director::instance().mainLoop(1.0f / 60);
    events.touch(eng::TouchPhase::Ended, 0, at);
    eng::Director::instance().mainLoop(1.0f / 60);
}

// Taps the front-most shown node with that text or picture; false when there is none.
inline bool tapText(const std::string& text) {
    eng::Node* node = eng::findFrontmostWithText(eng::Director::instance().getRunningScene(), text);
    if (node) tapAt(eng::worldCentre(*node));
    return node != nullptr;
}
inline bool tapPicture(const std::string& picture) {
    eng::Node* node = eng::findFrontmostWithPicture(eng::Director::instance().getRunningScene(), picture);
    if (node) tapAt(eng::worldCentre(*node));
    return node != nullptr;
}
