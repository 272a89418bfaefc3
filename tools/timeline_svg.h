// The timeline of a list as SVG: the ten partners as lanes on one time axis
// (real minutes from the first start), with each appearance, message, mail
// and story log at the moment the pacing delivers it, each lock as a bar from
// the wait to its release with an arrow from the releasing partner's lane, the
// endings, and the affection along each lane. Every mark carries its full
// text as a hover title. Several runs (seeds) are drawn over one another,
// the first solid and the others fainter, so that where an order can change
// shows as marks that spread.
//
//   std::string svg = timelineSvg("M", runs);
//
// Classes for a reader (or a test): "lane", "appear", "question", "mail",
// "story", "lock", "unlock-arrow", "end", "affection"; data-seed on each mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/list_runs.h"

std::string timelineSvg(std::string_view list, const std::vector<ListRun>& runs);
