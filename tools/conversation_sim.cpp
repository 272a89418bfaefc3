// The simulated hub and player; see conversation_sim.h.
#include "tools/conversation_sim.h"

#include <cstdlib>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "conversation/content_library.h"
#include "conversation/lock_release.h"
#include "engine/base/clock.h"

namespace {

// Plays every conversation of one gender on a virtual clock, one second to a step, and hands what
// happens to a sink. Each step updates all conversations and releases due locks, then lets the
// player act on each. Most events come from comparing a Snapshot taken before a call with the
// fields after it, so each mutating call needs its snapshot first. The sink is held only while
// run() is going, and nothing can be emitted outside it. The loop ends when the time is up, when
// nothing can move any more, when the caller's partner is done, or on stop().
constexpr int kSlots = ConversationContext::kPartnerCount;

// Inverts choiceOrder, because the policy picks a stored reply while playerAnswer takes a display
// position. With choiceOrder {2, 0, 1}, stored reply 0 is shown at position 1.
int slotOfReply(const messageManager& c, int answerSlot) {
    for (int position = 0; position < 3; ++position)
        if (c.choiceOrder[position] == answerSlot) return position;
    return 0;
}

// Turns a question number into an index into the mail list; the first match wins, and -1 means no
// mail belongs to the question.
int mailAt(const messageManager& c, int question) {
    for (int k = 0; k < c.mailCount; ++k)
        if (c.mailQuestion[k] == question) return k;
    return -1;
}

int storyAt(const messageManager& c, int question) {
    for (int k = 0; k < c.storyCount; ++k)
        if (c.storyAppear[k] == question) return k;
    return -1;
}

std::string_view listOf(std::string_view gender) { return gender == "M" ? "M" : "F"; }

}  // namespace

ConversationSim::ConversationSim(const SimOptions& options) : options_(options), policyRng_(options.seed) {}

ConversationSim::~ConversationSim() = default;

ConversationSim::Snapshot ConversationSim::snapshot(const messageManager& c) {
    return {c.appearStatus, c.readMark, c.isEnd, c.questionNumber};
}

// Motion is read now, so an event made after a call carries the affection that call left behind.
// The question number is passed in because the conversation may already have moved past the one
// being reported.
SimEvent ConversationSim::event(int slot, const char* name, int q) const {
    const messageManager& c = *slots_[slot];
    SimEvent e;
    e.t = elapsed_;
    e.partner = c.characterIndex;
    e.event = name;
    e.q = q;
    e.motion = c.motion;
    return e;
}

void ConversationSim::run(const SimSink& sink) {
    sink_ = &sink;
    playerLeft_ = false;
    stopped_ = false;
    // Zero is a valid second of the run, so "nothing waiting" has to be -1.
    for (int64_t& since : readySince_) since = -1;
    build();
    // The bound is inclusive: with seconds = 10 the steps run at t = 0 to 10, eleven in all.
    // Reaching the caller's partner's end stops the run even while other conversations could go
    // on.
    while (elapsed_ <= options_.seconds && !finished() && !playerDone() && !stopped_) {
        step();
        // The shared clock and elapsed_ move together, and only after the whole step, so all
        // events of one step carry the same t.
        eng::Clock::instance().advance(1);
        ++elapsed_;
    }
    sink_ = nullptr;
}

// The hub's construction: the context's count starts at zero and each
// conversation counts itself in when its partner is already available.
void ConversationSim::build() {
    context_ = ConversationContext::forGender(options_.gender);
    for (int slot = 0; slot < kSlots; ++slot) {
        conversations_[slot] = std::make_unique<messageManager>(context_.appearOrder[slot], context_);
        // A borrowed pointer for the lock functions, which take the whole array; ownership stays
        // in conversations_.
        slots_[slot] = conversations_[slot].get();
        if (options_.speedup) slots_[slot]->doubleTime(true);
        // Comparing with a blank snapshot turns whatever the constructor already set up into
        // events, so a partner available from the start appears at t = 0.
        reportAppearance(slot, Snapshot{0, false, false, 0});
        reportChanges(slot, Snapshot{0, false, false, 0}, false);
    }
}

void ConversationSim::step() {
    // The player acts in a second pass, so a reply given in this second is first seen by update()
    // in the next one, whatever the slot.
    for (int slot = 0; slot < kSlots; ++slot) stepConversation(slot);
    for (int slot = 0; slot < kSlots; ++slot) playerActs(slot);
}

void ConversationSim::stepConversation(int slot) {
    messageManager& c = *slots_[slot];
    const Snapshot before = snapshot(c);
    c.update(1.0f);
    // The order of the reports is the order the sink sees: the partner appears, then its message
    // arrives, then the read, lock or ending that came with it.
    reportAppearance(slot, before);
    reportDelivery(slot, before);
    reportChanges(slot, before, false);
    // Tested after the changes are reported, so a lock that is already due gives "lock" and then
    // "unlock" in the same second. Slots before this one have been updated for this second, later
    // ones have not.
    if (c.appearStatus == 2 && releaseLockIfDue(c, slots_)) emit(event(slot, "unlock", c.questionNumber));
}

void ConversationSim::reportDelivery(int slot, const Snapshot& before) {
    const messageManager& c = *slots_[slot];
    SimEvent e;
    switch (c.lastDelivery) {
        case messageManager::Delivery::None: return;
        case messageManager::Delivery::Question: {
            // A question is looked up under the number held before update(), whereas mail and
            // story below use the number after it.
            const int q = before.questionNumber;
            e = event(slot, "question", q);
            e.text = c.getQ(q);
            e.shownTime = c.getQTime(q);
            // An empty first reply marks a question without choices; replies then stays empty and
            // the JSON leaves the key out.
            if (!c.answers[q][0].empty())
                for (int position = 0; position < 3; ++position)
                    e.replies.push_back(c.answers[q][c.choiceOrder[position]]);
            break;
        }
        case messageManager::Delivery::Mail: {
            e = event(slot, "mail", c.questionNumber);
            const int k = mailAt(c, c.questionNumber);
            e.mail = k;
            e.sender = c.getMData("Name", k);
            // The count of exchanges is stored as text; atoi gives 0 for text that is no number,
            // and the mail then has no exchanges.
            const int lines = std::atoi(c.getMData("Mailed", k).c_str());
            for (int line = 0; line < lines; ++line) e.exchanges.emplace_back(c.getMQ(line, k), c.getMA(line, k));
            break;
        }
        case messageManager::Delivery::Story: {
            e = event(slot, "story", c.questionNumber);
            const int k = storyAt(c, c.questionNumber);
            e.log = k;
            e.text = c.getLogData("Dec", k);
            break;
        }
    }
    e.wait = c.randomWait;
    e.readWait = c.randomReadWait;
    emit(e);
}

// A partner locked at its first question before its time has not appeared yet.
void ConversationSim::reportAppearance(int slot, const Snapshot& before) {
    const messageManager& c = *slots_[slot];
    if (before.appearStatus != 0 || c.appearStatus == 0 || elapsed_ < context_.appearTime[slot]) return;
    SimEvent e = event(slot, "appear", c.questionNumber);
    e.name = ContentLibrary::instance().character(listOf(c.genderCode), c.characterIndex).shortName;
    emit(e);
}

// Read receipt, lock and ending, from the fields before and after a call.
void ConversationSim::reportChanges(int slot, const Snapshot& before, bool byPlayer) {
    const messageManager& c = *slots_[slot];
    if (!before.readMark && c.readMark) emit(event(slot, "read", c.questionNumber));
    if (before.appearStatus != 2 && c.appearStatus == 2) emit(event(slot, "lock", c.questionNumber));
    if (!before.isEnd && c.isEnd) {
        SimEvent e = event(slot, "end", c.questionNumber);
        // An ending caused by the player's own action is bad whatever the affection. Otherwise a
        // motion of 80 is good and 79 is ordinary.
        e.kind = byPlayer ? "bad" : (c.motion >= kGoodEndingMotion ? "good" : "ordinary");
        emit(e);
    }
}

// Returns the stored reply slot, not the displayed position. It is called only when a reply is
// really given, so seconds spent waiting out answerDelay use up no random draws and a seed keeps
// its sequence of picks.
int ConversationSim::policySlot() {
    switch (options_.policy) {
        case SimPolicy::Favourable: return 0;
        case SimPolicy::Unfavourable: return 1;
        case SimPolicy::Neutral: return 2;
        case SimPolicy::Random: return policyRng_.nextNonNegative() % 3;
    }
    return 0;
}

void ConversationSim::playerActs(int slot) {
    messageManager& c = *slots_[slot];
    if (c.appearStatus != 1) return;
    // Mail goes before questions and uses up the slot's turn for this second. It is read even
    // after the caller has left.
    if (c.mailFlag == 1) {
        const int k = mailAt(c, c.questionNumber);
        if (k < 0) return;
        const Snapshot before = snapshot(c);
        c.mailRead(k);
        SimEvent e = event(slot, "mailRead", c.questionNumber);
        e.mail = k;
        emit(e);
        reportChanges(slot, before, true);
        return;
    }
    if (!c.messageReadyFlag || c.isAnswered || c.isEnd || playerLeft_) {
        readySince_[slot] = -1;
        return;
    }
    // The caller's chooser sets its own pace, so answerDelay holds back only the replies of the
    // policy.
    const bool played = c.characterIndex == options_.player && options_.choose;
    if (!played && options_.answerDelay > 0) {
        // With answerDelay = 5 and a message ready at t = 100, the steps up to 104 return here and
        // the reply is given at 105.
        if (readySince_[slot] < 0) readySince_[slot] = elapsed_;
        if (elapsed_ - readySince_[slot] < options_.answerDelay) return;
    }
    readySince_[slot] = -1;
    const int question = c.questionNumber;
    int position = 0;
    if (played) {
        const std::optional<int> chosen = options_.choose(c);
        // A position outside 0-2 counts as leaving, like nullopt. The flag also stops the
        // remaining slots of this step from answering.
        if (!chosen || *chosen < 0 || *chosen > 2) {
            playerLeft_ = true;
            return;
        }
        position = *chosen;
    } else {
        position = slotOfReply(c, policySlot());
    }
    // Taken before playerAnswer(), as is the question number, so that the event describes the
    // choice made even if the call moves the conversation on.
    const int answerSlot = c.choiceOrder[position];
    const Snapshot before = snapshot(c);
    c.playerAnswer(position);
    SimEvent e = event(slot, "answer", question);
    e.slot = answerSlot;
    e.text = c.getA(question + 3);
    emit(e);
    reportChanges(slot, before, true);
}

// Nothing can happen any more: every conversation has ended or waits on a
// lock that nobody will release.
bool ConversationSim::finished() const {
    for (int slot = 0; slot < kSlots; ++slot)
        if (!stuck(*slots_[slot], 0)) return false;
    return true;
}

// The partner answered by the caller has ended, waits for ever, or the
// caller has gone.
bool ConversationSim::playerDone() const {
    if (playerLeft_) return true;
    if (options_.player < 0) return false;
    for (int slot = 0; slot < kSlots; ++slot)
        if (slots_[slot]->characterIndex == options_.player) return stuck(*slots_[slot], 0);
    // No conversation has the requested index, so there is nobody to wait for and the run ends
    // without a step.
    return true;
}

// Ended, or locked short of a target that its releasing partner will never
// reach: that partner has ended or is stuck itself. A lock that is due is
// released on the next step, and what follows it still has to run.
bool ConversationSim::stuck(const messageManager& c, int depth) const {
    if (c.isEnd) return true;
    if (c.appearStatus != 2 || lockReleaseDue(c, slots_)) return false;
    // Depth counts the hops from one waiting partner to the next. After kSlots hops some
    // conversation must have come up twice, so the recursion stops there; two partners waiting on
    // each other end this way.
    if (depth == kSlots) return true;  // conversations waiting on each other in a ring
    const messageManager* partner = releasingPartner(c, slots_);
    // With no releasing partner nobody can open the lock, so it counts as stuck.
    return !partner || stuck(*partner, depth + 1);
}

std::optional<SimPolicy> simPolicyNamed(std::string_view name) {
    if (name == "favourable") return SimPolicy::Favourable;
    if (name == "unfavourable") return SimPolicy::Unfavourable;
    if (name == "neutral") return SimPolicy::Neutral;
    if (name == "random") return SimPolicy::Random;
    return std::nullopt;
}

std::string simEventJson(const SimEvent& e, bool withText) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    // A missing value leaves its key out, which keeps it apart from a real 0 such as the first
    // mail or reply slot.
    auto optionalInt = [&w](const char* key, const std::optional<int>& value) {
        if (!value) return;
        w.Key(key);
        w.Int(*value);
    };
    auto text = [&w](const char* key, const std::string& value) {
        w.Key(key);
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    w.Key("t");
    w.Int64(e.t);
    w.Key("partner");
    w.Int(e.partner);
    text("event", e.event);
    w.Key("q");
    w.Int(e.q);
    w.Key("motion");
    w.Int(e.motion);
    optionalInt("mail", e.mail);
    optionalInt("log", e.log);
    optionalInt("slot", e.slot);
    optionalInt("wait", e.wait);
    optionalInt("readWait", e.readWait);
    if (!e.kind.empty()) text("kind", e.kind);
    if (withText) {
        if (!e.name.empty()) text("name", e.name);
        if (!e.sender.empty()) text("sender", e.sender);
        // These three events write their text even when it is empty, so a reader can rely on the
        // key; name and sender appear only when filled.
        if (e.event == "question" || e.event == "answer" || e.event == "story") text("text", e.text);
        if (!e.replies.empty()) {
            w.Key("replies");
            w.StartArray();
            for (const std::string& reply : e.replies)
                w.String(reply.c_str(), static_cast<rapidjson::SizeType>(reply.size()));
            w.EndArray();
        }
        if (!e.exchanges.empty()) {
            w.Key("exchanges");
            w.StartArray();
            for (const auto& [line, reply] : e.exchanges) {
                w.StartObject();
                text("line", line);
                text("reply", reply);
                w.EndObject();
            }
            w.EndArray();
        }
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
