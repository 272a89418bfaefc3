// Finding nodes the way a player sees them, for the script driver.
#pragma once

#include "engine/base/geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Node;

// The front-most visible node under root whose displayed text, trimmed,
// equals text trimmed; null when there is none.
Node* findFrontmostWithText(Node* root, std::string_view text);
// The texts of the visible nodes under root that show text, back to front.
std::vector<std::string> visibleTexts(Node* root);
// True when a visible node under root shows text (trimmed) as part of its text.
bool showsText(Node* root, std::string_view text);
// The front-most visible node under root whose picture is name; null when there is none.
Node* findFrontmostWithPicture(Node* root, std::string_view name);
// The pictures the visible nodes under root show, back to front.
std::vector<std::string> visiblePictures(Node* root);
// The names of root and of the visible nodes under it that have one, back to front.
std::vector<std::string> visibleNames(Node* root);
// The centre of a node's content rectangle in design space.
Vec2 worldCentre(const Node& node);

}  // namespace eng
