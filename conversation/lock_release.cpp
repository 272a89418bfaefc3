// Lock release between conversations.
#include "conversation/lock_release.h"

#include "conversation/conversation_context.h"
#include "conversation/message_manager.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

// Decides when a waiting conversation may go on and releases it: releaseLockIfDue asks
// lockReleaseDue, which finds the partner and compares question numbers, and only then changes any
// state.
const messageManager* releasingPartner(const messageManager& waiting, std::span<messageManager* const> conversations) {
    const int partner = waiting.getQLockData("unlockName");
    const ConversationContext& context = waiting.context();
    // Slots follow the order of appearance, not the character index: with the shipped order,
    // partner 6 is at slot 8.
    for (size_t slot = 0; slot < conversations.size() && slot < static_cast<size_t>(context.kPartnerCount); ++slot)
        if (context.appearOrder[slot] == partner) return conversations[slot];
    return nullptr;
}

int lockReleaseQuestionNumber(int unlockQ, int partnerQuestionCount) {
    // An unlockQ of 6 gives 5; a negative one with 20 questions gives 19.
    return (unlockQ < 0 ? partnerQuestionCount : unlockQ) - 1;
}

bool lockReleaseDue(const messageManager& waiting, std::span<messageManager* const> conversations) {
    if (waiting.appearStatus != 2) return false;
    const messageManager* partner = releasingPartner(waiting, conversations);
    if (!partner) return false;
    return partner->questionNumber >=
           lockReleaseQuestionNumber(waiting.getQLockData("unlockQ"), partner->questionCount);
}

bool releaseLockIfDue(messageManager& waiting, std::span<messageManager* const> conversations) {
    if (!lockReleaseDue(waiting, conversations)) return false;

    DataManager& data = *DataManager::getInstance();
    if (waiting.getQLockData("lockQ") == 0) {
        // It had not started: it counts as appeared from now on.
        ConversationContext& context = waiting.context();
        context.contCount += 1;
        const std::string key = keys::contNum(waiting.genderCode);
        // Writes only when the stored count is lower, so this save cannot reduce it.
        if (data.loadData(key, 0, true) < context.contCount) data.saveData(key, context.contCount, true);
    }
    // Leaving status 2 makes lockReleaseDue false from now on, so later frames do not raise
    // contCount again.
    waiting.appearStatus = 1;
    data.saveData(keys::qLock(waiting.genderCode, waiting.characterIndex), false, true);
    data.saveData(keys::lockNoti(waiting.genderCode, waiting.characterIndex), false, true);
    return true;
}
