// Node queries: see node_query.h.
#include "engine/driver/node_query.h"

#include "engine/scene/node.h"

namespace eng {

namespace {

// Each query walks the visible nodes under a root once, back to front, and gathers what they show.
// The find functions overwrite their candidate at every match, so the node drawn last, nearest the
// player, is the one returned. Texts are compared without the blanks at their ends, on both sides,
// and inner blanks still count. A null root gives null, an empty list or false.
std::string_view trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

}  // namespace

Node* findFrontmostWithText(Node* root, std::string_view text) {
    if (!root) return nullptr;
    std::string_view wanted = trim(text);
    Node* found = nullptr;
    // Drawing order is back to front, so the last match is the front-most.
    root->forEachVisibleInDrawOrder([&](Node* node) {
        if (trim(node->displayedText()) == wanted) found = node;
    });
    return found;
}

std::vector<std::string> visibleTexts(Node* root) {
    std::vector<std::string> texts;
    if (!root) return texts;
    root->forEachVisibleInDrawOrder([&](Node* node) {
        std::string_view text = trim(node->displayedText());
        // The trimmed text is copied into a string of its own, so the list does not depend on the
        // nodes afterwards.
        if (!text.empty()) texts.emplace_back(text);
    });
    return texts;
}

bool showsText(Node* root, std::string_view text) {
    std::string_view wanted = trim(text);
    for (const std::string& shown : visibleTexts(root))
        if (shown.find(wanted) != std::string::npos) return true;
    return false;
}

Node* findFrontmostWithPicture(Node* root, std::string_view name) {
    // An empty name would equal the name of every node without a picture, so it finds nothing.
    if (!root || name.empty()) return nullptr;
    Node* found = nullptr;
    root->forEachVisibleInDrawOrder([&](Node* node) {
        if (node->pictureName() == name) found = node;
    });
    return found;
}

std::vector<std::string> visiblePictures(Node* root) {
    std::vector<std::string> pictures;
    if (!root) return pictures;
    root->forEachVisibleInDrawOrder([&](Node* node) {
        if (!node->pictureName().empty()) pictures.emplace_back(node->pictureName());
    });
    return pictures;
}

std::vector<std::string> visibleNames(Node* root) {
    std::vector<std::string> names;
    if (!root) return names;
    root->forEachVisibleInDrawOrder([&](Node* node) {
        if (!node->getName().empty()) names.push_back(node->getName());
    });
    return names;
}

Vec2 worldCentre(const Node& node) {
    // The middle is taken in the node's own space and then converted: a 100 x 40 node converts the
    // point (50, 20).
    Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

}  // namespace eng
