// The route map as SVG: one partner's script as a column of boxes (the
// messages top to bottom in full, the three replies with their affection
// effect in colour, no-answer messages, the last message's replies as never
// sent, mails with their replies, story logs, the lock, the endings and the
// epilogue) with the affection range reachable at each message beside it; or
// one sheet of all ten partners of a list with the locks between them as
// arrows. Texts are measured with the game's own fonts and wrapped to fit;
// each box has its whole text as a hover title.
//
//   std::string svg = routeMapSvg("F", 8, rule);
//   std::string sheet = listSheetSvg("F", rule);
//
// The elements carry classes a reader (or a test) can find: "question",
// "no-answer", "last", "reply" with "effect-plus" / "effect-minus" /
// "effect-neutral" / "never-sent", "mail", "story", "lock", "ending",
// "epilogue", "range" and, on the sheet, "lock-arrow" (data-from, data-after:
// the releasing partner's question after which the engine releases it, data-to).
#pragma once

#include <string>
#include <string_view>

#include "tools/map_route.h"

// Colours of the reply effects, by the sign of the effect.
inline constexpr const char* kGainColour = "#2e8b57";       // the best reply
inline constexpr const char* kSmallGainColour = "#c7860a";  // a smaller gain
inline constexpr const char* kLossColour = "#c8382e";

// The labels around the content are in the content's language unless asked otherwise.
std::string routeMapSvg(std::string_view list, int partner, const AffectionRule& rule,
                        LabelLanguage language = LabelLanguage::Chinese);
std::string listSheetSvg(std::string_view list, const AffectionRule& rule,
                         LabelLanguage language = LabelLanguage::Chinese);
