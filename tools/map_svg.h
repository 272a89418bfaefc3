// The route map as SVG: one partner's script as a column of boxes (the
// messages top to bottom with their first line, the three replies with their
// affection effect in colour, no-answer messages, mails, story logs, the lock
// and the endings) with the affection range reachable at each message beside
// it; or one sheet of all ten partners of a list with the locks between them
// as arrows. Texts are measured with the game's own fonts and cut to fit.
//
//   std::string svg = routeMapSvg("F", 8, rule);
//   std::string sheet = listSheetSvg("F", rule);
//
// The elements carry classes a reader (or a test) can find: "question",
// "no-answer", "reply" with "effect-plus" / "effect-minus" / "effect-neutral",
// "mail", "story", "lock", "ending", "range" and, on the sheet, "lock-arrow".
#pragma once

#include <string>
#include <string_view>

#include "tools/map_route.h"

// Colours of the reply effects, by the sign of the effect.
inline constexpr const char* kGainColour = "#2e8b57";       // the best reply
inline constexpr const char* kSmallGainColour = "#c7860a";  // a smaller gain
inline constexpr const char* kLossColour = "#c8382e";

std::string routeMapSvg(std::string_view list, int partner, const AffectionRule& rule);
std::string listSheetSvg(std::string_view list, const AffectionRule& rule);
