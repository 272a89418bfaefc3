// What the route map draws of one script, worked out from the content and the
// conversation engine: the affection after each reply (taken from the engine
// by answering a scratch conversation, so the map can never disagree with the
// game) and the affection a player can hold at each message while the route
// still runs (best and worst play).
//
//   AffectionRule rule = affectionRuleOfTheEngine();   // needs a tool session
//   std::vector<AffectionRange> ranges = affectionRanges(script, rule);
//   int plus = rule(50, 0) - 50;                       // the favourable reply's effect
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversation/content_types.h"
#include "tools/map_labels.h"

// The affection after answering with an answer slot (0 favourable,
// 1 unfavourable, 2 neutral) from a given affection.
using AffectionRule = std::function<int(int motion, int slot)>;

struct AffectionRange {
    int low = 0;               // the lowest affection of a route still running at this message
    int high = 0;              // the best play's
    bool canEndBadly = false;  // some reply to this message can end the route at 0
};

// Requires an open settings store and loaded content (a tool session or a
// test's); remembers each answer it has worked out.
AffectionRule affectionRuleOfTheEngine();

// The effect of each answer slot from the start of a route.
int replyEffect(const AffectionRule& rule, int slot);

// One range per question: what the player can hold when it arrives.
std::vector<AffectionRange> affectionRanges(const ScriptContent& script, const AffectionRule& rule);

// The releasing partner's question after which the engine releases a lock
// (conversation/lock_release.h): -1 when the release is immediate.
int lockReleaseAfterQuestion(std::string_view list, const LockContent& lock);

// The same in words, naming the releasing partner and the question by the
// index the map and the play-through show: "released right after partner 7
// 周一朵 answers Q8".
std::string lockReleaseLabel(std::string_view list, const LockContent& lock,
                             LabelLanguage language = LabelLanguage::English);

// Whether the question takes replies: the one before a no-answer question
// takes none, and neither does the last, at which the route ends.
bool takesReplies(const ScriptContent& script, int question);
