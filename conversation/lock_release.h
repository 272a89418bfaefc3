// The release of a conversation that waits on another partner's progress. The
// hub runs it every frame for each of its conversations; the simulator runs
// the same function, so both release locks alike.
//
//   for (messageManager* c : conversations)      // the hub's ten, by appearance slot
//       if (c->appearStatus == 2 && releaseLockIfDue(*c, conversations)) updateLayer();
#pragma once

#include <span>

class messageManager;

// Releases the lock of `waiting` once its releasing partner's question number
// has reached the lock's target - 1 (the end of that partner's script for a
// negative target). `conversations` are the hub's ten by appearance slot; the
// releasing partner is the first whose character index matches. Returns true
// when the lock was released (the caller refreshes its lists); does nothing
// for a conversation that is not waiting on a lock.
bool releaseLockIfDue(messageManager& waiting, std::span<messageManager* const> conversations);
