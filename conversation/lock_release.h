// The release of a conversation that waits on another partner's progress. The
// hub runs it every frame for each of its conversations; the simulator runs
// the same function, so both release locks alike.
//
//   for (messageManager* c : conversations)      // the hub's ten, by appearance slot
//       if (c->appearStatus == 2 && releaseLockIfDue(*c, conversations)) updateLayer();
#pragma once

#include <span>

class messageManager;

// The partner whose progress releases the lock of `waiting`: the first of
// `conversations` (the hub's ten by appearance slot) with the lock's character
// index; null when there is none.
const messageManager* releasingPartner(const messageManager& waiting, std::span<messageManager* const> conversations);

// The question number the releasing partner must hold for the lock to be
// released: unlockQ - 1, or its question count - 1 for a negative unlockQ.
// A partner's question number steps on the moment its reply to the question
// before is sent (or that question is shown, when it takes no reply), so the
// release comes right after question (result - 1) is over, before the
// result's question arrives; at 0 or below the release is immediate.
int lockReleaseQuestionNumber(int unlockQ, int partnerQuestionCount);

// True when `waiting` waits on a lock and its releasing partner's question
// number has reached lockReleaseQuestionNumber.
bool lockReleaseDue(const messageManager& waiting, std::span<messageManager* const> conversations);

// Releases the lock when it is due (see lockReleaseDue). Returns true when the
// lock was released (the caller refreshes its lists); does nothing for a
// conversation that is not waiting on a lock.
bool releaseLockIfDue(messageManager& waiting, std::span<messageManager* const> conversations);
