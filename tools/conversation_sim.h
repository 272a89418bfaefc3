// A headless run of the ten conversations of one player gender from a first
// start: the hub's stepping and lock release once per virtual second, and a
// player who answers every ready question at once with the reply of a fixed
// policy and reads every mail as soon as it arrives. Every event is handed to
// a sink, in time order.
//
// The caller has set up the clock (virtual), an empty settings store with
// the first start saved, and the content; `heartline sim` does all of that.
// The simulation builds no game context: its conversations share their own.
// One partner can be answered by a caller instead of the policy (the
// terminal play-through does this); the run then stops once that partner's
// route is over.
//
//   ConversationSim sim(options);
//   sim.run([](const SimEvent& e) { puts(simEventJson(e, false).c_str()); });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversation/conversation_context.h"
#include "conversation/message_manager.h"
#include "engine/base/random.h"

enum class SimPolicy { Favourable, Unfavourable, Neutral, Random };

// Affection from which the last message of a route is a good ending.
inline constexpr int kGoodEndingMotion = 80;

// The display position (0-2) the player picks for the question the
// conversation shows; nullopt stops the run (the player has gone).
using SimChooser = std::function<std::optional<int>(const messageManager&)>;

struct SimOptions {
    std::string gender = "M";     // the player's gender code
    int64_t seconds = 72 * 3600;  // how long the virtual clock runs
    SimPolicy policy = SimPolicy::Favourable;
    int64_t seed = 1;  // the player's random policy draws from its own generator
    bool speedup = false;
    int64_t answerDelay = 0;  // seconds the policy's player takes over each reply once the message is there
    int player = -1;          // character index answered by `choose` instead of the policy
    SimChooser choose;        // required with a player
};

struct SimEvent {
    int64_t t = 0;      // seconds since the first start
    int partner = 0;    // character index
    std::string event;  // appear, read, question, mail, mailRead, story, answer, lock, unlock, end
    int q = 0;
    int motion = 0;
    std::optional<int> mail, log, slot, wait, readWait;
    std::string kind;  // end: good, ordinary or bad
    // Texts, printed with --text.
    std::string name;
    std::string text;
    std::string sender;
    std::vector<std::pair<std::string, std::string>> exchanges;
    std::vector<std::string> replies;  // question: the three replies in display order
    int64_t shownTime = 0;             // question: the time the chat shows, YYYYMMDDhhmmss
};

using SimSink = std::function<void(const SimEvent&)>;

class ConversationSim {
public:
    explicit ConversationSim(const SimOptions& options);
    ~ConversationSim();

    // Builds the ten conversations (the first start) and runs the clock.
    void run(const SimSink& sink);

    // Ends the run after the current event (a sink whose reader has gone).
    void stop() { stopped_ = true; }

    // The conversations by appearance slot, for inspection after a run.
    const messageManager& conversation(int slot) const { return *conversations_[slot]; }

private:
    struct Snapshot {
        int appearStatus;
        bool readMark;
        bool isEnd;
        int questionNumber;
    };
    static Snapshot snapshot(const messageManager& c);

    void build();
    void step();
    void stepConversation(int slot);
    void playerActs(int slot);
    void reportAppearance(int slot, const Snapshot& before);
    void reportChanges(int slot, const Snapshot& before, bool byPlayer);
    void reportDelivery(int slot, const Snapshot& before);
    int policySlot();
    bool finished() const;
    bool playerDone() const;
    bool stuck(const messageManager& c, int depth) const;
    SimEvent event(int slot, const char* name, int q) const;
    void emit(const SimEvent& e) const { (*sink_)(e); }

    SimOptions options_;
    ConversationContext context_;
    eng::Rand48 policyRng_;
    int64_t elapsed_ = 0;
    std::unique_ptr<messageManager> conversations_[10];
    messageManager* slots_[10] = {};
    const SimSink* sink_ = nullptr;
    bool playerLeft_ = false;
    bool stopped_ = false;
    int64_t readySince_[10] = {};  // when each slot's message became answerable, -1 while none is
};

// The policy of a command line's --policy: favourable, unfavourable, neutral or random.
std::optional<SimPolicy> simPolicyNamed(std::string_view name);

// One event as a JSON object on one line (texts only with withText).
std::string simEventJson(const SimEvent& e, bool withText);
