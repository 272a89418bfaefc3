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

// True when `waiting` waits on a lock and its releasing partner's question
// number has reached the lock's target - 1 (the end of that partner's script
// for a negative target).
bool lockReleaseDue(const messageManager& waiting, std::span<messageManager* const> conversations);

// Releases the lock when it is due (see lockReleaseDue). Returns true when the
// lock was released (the caller refreshes its lists); does nothing for a
// conversation that is not waiting on a lock.
bool releaseLockIfDue(messageManager& waiting, std::span<messageManager* const> conversations);
