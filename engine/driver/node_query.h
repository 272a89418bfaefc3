// Finding nodes the way a player sees them, for the script driver.
#pragma once

#include "engine/base/geometry.h"

#include <string_view>

namespace eng {

class Node;

// The front-most visible node under root whose displayed text, trimmed,
// equals text trimmed; null when there is none.
Node* findFrontmostWithText(Node* root, std::string_view text);
// The centre of a node's content rectangle in design space.
Vec2 worldCentre(const Node& node);

}  // namespace eng
