// The hub's two bands, in design units, that the screens under it lay out
// around: the header (title and status) across the top and the footer (the
// tab bar) across the bottom. The lists and the chat's view end below the one
// and start above the other; the gift scene slides both out by their height.
//
//   verticalList(node, {W, top - hub_bands::kFooter}, inner, {C.x, hub_bands::kFooter}, z);
#pragma once

namespace hub_bands {

inline constexpr float kHeader = 85;
inline constexpr float kFooter = 185;

}  // namespace hub_bands
