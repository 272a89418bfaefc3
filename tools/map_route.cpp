// The effects and reachable affection of a route; see map_route.h.
#include "tools/map_route.h"

#include <map>
#include <memory>
#include <set>

#include "conversation/content_library.h"
#include "conversation/conversation_context.h"
#include "conversation/lock_release.h"
#include "conversation/message_manager.h"
#include "storage/saved_keys.h"

// The returned function holds the scratch conversation and the cache by shared pointer, so its
// copies share both. A call changes them without a lock, so copies must not run on two threads at
// once.
AffectionRule affectionRuleOfTheEngine() {
    struct Scratch {
        // Members are built in declaration order, so context must stay above talk, which is
        // constructed from it.
        ConversationContext context = ConversationContext::forGender("M");
        messageManager talk{0, context};
    };
    auto scratch = std::make_shared<Scratch>();
    auto known = std::make_shared<std::map<std::pair<int, int>, int>>();
    return [scratch, known](int motion, int slot) {
        // One lookup both finds a known result and reserves the place for a new one; the 0 is a
        // placeholder until the engine's answer is stored below.
        const auto [it, added] = known->try_emplace({motion, slot}, 0);
        if (!added) return it->second;
        // Each call answers the same conversation again, so the affection, the question and the
        // end flag are set anew; otherwise the previous answer would carry over.
        scratch->talk.motion = motion;
        scratch->talk.questionNumber = 0;
        scratch->talk.isEnd = false;
        // Putting the slot in the first choice position makes playerAnswer(0) pick exactly that
        // slot.
        scratch->talk.choiceOrder[0] = slot;
        scratch->talk.playerAnswer(0);
        it->second = scratch->talk.motion;
        return it->second;
    };
}

int replyEffect(const AffectionRule& rule, int slot) { return rule(keys::kMotionDefault, slot) - keys::kMotionDefault; }

bool takesReplies(const ScriptContent& script, int question) {
    if (question < 0 || question >= static_cast<int>(script.questions.size())) return false;
    // noAnswerQuestion is one more than the index it silences: 5 means question 4 takes no reply,
    // and 0 means there is none.
    if (script.noAnswerQuestion > 0 && question == script.noAnswerQuestion - 1) return false;
    // The route ends as its last message arrives: that message is never answered.
    if (question + 1 == static_cast<int>(script.questions.size())) return false;
    return !script.questions[static_cast<size_t>(question)].answers.empty();
}

// Follows the set of distinct affections still in play, not every sequence of replies, so the work
// stays small. From {50} with effects +5, −5 and 0, the next message sees {45, 50, 55}.
std::vector<AffectionRange> affectionRanges(const ScriptContent& script, const AffectionRule& rule) {
    std::vector<AffectionRange> ranges;
    std::set<int> running = {keys::kMotionDefault};
    for (int q = 0; q < static_cast<int>(script.questions.size()); ++q) {
        AffectionRange range;
        // The set is sorted, so its ends are the worst and best play. It is empty once every route
        // has ended, and the range is then 0 to 0.
        range.low = running.empty() ? 0 : *running.begin();
        range.high = running.empty() ? 0 : *running.rbegin();
        std::set<int> next;
        for (int motion : running) {
            if (!takesReplies(script, q)) {
                next.insert(motion);
                continue;
            }
            for (int slot = 0; slot < 3; ++slot) {
                const int after = rule(motion, slot);
                // A route that falls to 0 or below is dropped here, so later ranges cover only
                // routes still running.
                if (after <= 0)
                    range.canEndBadly = true;
                else
                    next.insert(after);
            }
        }
        ranges.push_back(range);
        running = std::move(next);
    }
    return ranges;
}

int lockReleaseAfterQuestion(std::string_view list, const LockContent& lock) {
    const ScriptContent& partner = ContentLibrary::instance().script(list, lock.unlockName);
    const int number = lockReleaseQuestionNumber(lock.unlockQ, static_cast<int>(partner.questions.size()));
    // The release number counts from 1 and the result from 0: number 8 gives question 7, and 0 or
    // less gives -1.
    return number <= 0 ? -1 : number - 1;
}

std::string lockReleaseLabel(std::string_view list, const LockContent& lock, LabelLanguage language) {
    const MapLabels labels(language);
    const int after = lockReleaseAfterQuestion(list, lock);
    const std::string who =
        labels.partner(lock.unlockName, ContentLibrary::instance().character(list, lock.unlockName).fullName);
    const ScriptContent& partner = ContentLibrary::instance().script(list, lock.unlockName);
    return labels.lockRelease(who, after, after >= 0 && takesReplies(partner, after));
}
