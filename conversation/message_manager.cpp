// messageManager: construction and restore, the script, and the read-only lookups.
#include "conversation/message_manager.h"

#include <algorithm>
#include <cstdio>

#include "conversation/calendar_time.h"
#include "conversation/content_library.h"
#include "conversation/conversation_context.h"
#include "conversation/reply_pacing.h"
#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Builds one conversation from two sources, the fixed script in ContentLibrary and the progress
// saved in the settings store, then answers read-only questions about both. The constructor runs
// in a strict order: keys, script, saved progress, saved moments, appearance, lock, and finally
// the shared started count. Later steps read what earlier ones set, so they can't be swapped
// freely. Appearance and lock state are worked out again on each build, while the lookups check
// their index first and return empty text outside the script.
DataManager& data() { return *DataManager::getInstance(); }

// Sixteen bytes hold any 32-bit int: the longest, -2147483648, takes 11 characters and the
// terminator.
std::string number(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
}

// The hub builds its conversations each time it opens; a flag that already
// holds its value is not written again (each write replaces the settings file).
void keepSaved(const std::string& key, bool value) {
    // Loading with the opposite value as default makes a missing key differ from the wanted value,
    // so it is written the first time.
    if (data().loadData(key, !value, true) != value) data().saveData(key, value, true);
}

// The list of partners a player of this gender code talks to.
std::string_view listOf(std::string_view gender) { return gender == "M" ? "M" : "F"; }

}  // namespace

messageManager::messageManager(int index, ConversationContext& context) : context_(&context) {
    genderCode = context.gender;
    characterIndex = index;
    // The keys are built from genderCode and characterIndex, so both must be set before this
    // point.
    lastAnswerTimeKey_ = keys::lastAnswerTime(genderCode, characterIndex);
    firstPlayTimeKey_ = keys::firstPlayTime(genderCode);
    // The script comes before the progress because loadProgress() clamps the saved question number
    // to questionCount, which would still be 0 here.
    setString(characterIndex);
    loadProgress();
    // The results are dropped on purpose: these two calls matter because they save a moment lying
    // in the future as now, before appearanceDue() measures from the first-play time.
    settledMoment(firstPlayTimeKey_, epochText(eng::Clock::instance().now()));
    settledMoment(lastAnswerTimeKey_, keys::kLastAnswerTimeDefault);
    drawChoiceOrder();

    stampNow = false;
    readMark = false;
    doubleTimeOn = false;
    appearStatus = 0;
    stampNowAfterAppear = true;
    listDirty = false;

    if (appearanceDue()) {
        appearStatus = 1;
        context.contCount += 1;
        listDirty = true;
        // A partner already due when the conversation is built gets message times computed from
        // the previous event plus the wait. One who appears later, in update(), has them stamped
        // with the current time.
        stampNowAfterAppear = false;
    }
    // The lock may take back the count added just above, so raiseContNum() has to come after it or
    // the store would keep a partner who has not started.
    lockAtStart(true);
    raiseContNum();
}

void messageManager::loadProgress() {
    // A tampered or undecryptable number is clamped to the script's questions.
    questionNumber = std::clamp(data().loadData(keys::questionNumber(genderCode, characterIndex), 0, true), 0,
                                std::max(questionCount, 0));
    motion = data().loadData(keys::motion(genderCode, characterIndex), keys::kMotionDefault, true);
    isAnswered = data().loadData(keys::isAnswered(genderCode, characterIndex), keys::kIsAnsweredDefault, true);
    messageReadyFlag = data().loadData(keys::messageReady(genderCode, characterIndex), false, true);
    mailFlag = data().loadData(keys::mailFlag(genderCode, characterIndex), 0, true);
    isEnd = data().loadData(keys::isEnd(genderCode, characterIndex), false, true);
    // The drawn waits are restored instead of drawn again, so rebuilding the conversation neither
    // shortens nor lengthens a wait in progress.
    randomWait = data().loadData(keys::randomWait(genderCode, characterIndex), 0, true);
    randomReadWait = data().loadData(keys::randomReadWait(genderCode, characterIndex), 0, true);
    noAnswerStatus = data().loadData(keys::noAnswerStatus(genderCode, characterIndex), 0, true);
    splogStatus = data().loadData(keys::splogStatus(genderCode, characterIndex), 0, true);
}

void messageManager::drawChoiceOrder() {
    // The leading :: picks the free function; without it the name would resolve to this member.
    // The order is not saved, so a rebuilt conversation may show the same choices in other
    // positions. Saved answers hold the slot, not the position, and are unaffected.
    const auto order = ::drawChoiceOrder(eng::Rand48::process());
    for (size_t i = 0; i < 3; ++i) choiceOrder[i] = order[i];
}

// Gives the partner's place in the appearance order, which is also the index into appearTime, or
// -1 when the partner is not in it.
int messageManager::appearanceSlot() const {
    for (int i = 0; i < ConversationContext::kPartnerCount; ++i)
        if (context_->appearOrder[i] == characterIndex) return i;
    return -1;
}

bool messageManager::appearanceDue() const {
    const int slot = appearanceSlot();
    // This comes first: slot indexes appearTime below, and a partner without one does not appear
    // even if a question number is saved.
    if (slot < 0) return false;
    // A partner who has written stays shown, whatever the clock says now.
    if (hasWritten(genderCode, characterIndex)) return true;
    const eng::Clock& clock = eng::Clock::instance();
    const int64_t now = clock.now();
    // Settled when the conversation was built; a clock set back while it runs counts from now.
    const int64_t firstPlay =
        clock.notAfterNow(parseEpochText(data().loadData(firstPlayTimeKey_, epochText(now), true)));
    // The exact second counts as due: with a first play at 1000 and an appearTime of 60, the
    // partner appears at 1060, not at 1059.
    return now - firstPlay >= context_->appearTime[slot];
}

// A partner whose script waits at its current question is locked; one whose
// lock is over (or who has none) is marked free. With correctCount, a partner
// that just counted itself in but is locked at its first question counts
// itself out again: it has not started.
int64_t messageManager::settledMoment(const std::string& key, const std::string& defaultText) {
    const int64_t now = eng::Clock::instance().now();
    const int64_t stored = parseEpochText(data().loadData(key, defaultText, true));
    // Example: stored 500 with the clock at 300 is saved and returned as 300, so a wait of 60 ends
    // at 360 instead of 560. A moment equal to now is left alone.
    if (stored <= now) return stored;
    // Stored in the future: the clock was set back since. From now on it reads as this moment, so a wait
    // measured from it lasts its own length and no longer.
    data().saveData(key, epochText(now), true);
    return now;
}

bool messageManager::hasWritten(std::string_view gender, int index) {
    // The default of -1 tells a missing key from a saved 0. retry() saves 0, so a restarted
    // partner still counts as having written.
    return DataManager::getInstance()->loadData(keys::questionNumber(gender, index), -1, true) >= 0;
}

void messageManager::lockAtStart(bool correctCount) {
    const int lockAt = getQLockData("lockQ");
    // -1 is no lock question (cleared, or none); a question number that did not decrypt reads -1 too.
    if (lockAt >= 0 && lockAt == questionNumber) {
        // Must run before appearStatus becomes 2, since status 1 is the sign that this partner was
        // counted in. retry() passes false because it sets status 1 without adding to the count.
        if (correctCount && lockAt == 0 && appearStatus == 1) context_->contCount -= 1;
        appearStatus = 2;
        stampNowAfterAppear = true;
        keepSaved(keys::lockNoti(genderCode, characterIndex), true);
    } else if (lockAt == -1) {
        keepSaved(keys::qLock(genderCode, characterIndex), false);
    }
}

void messageManager::raiseContNum() const {
    // The count is shared by the conversations through the context and grows as they are built one
    // by one. Saving only a higher value keeps a stored 4 from being replaced by 1 when the first
    // partner is counted again.
    const int count = context_->contCount;
    const std::string key = keys::contNum(genderCode);
    if (data().loadData(key, 0, true) < count) data().saveData(key, count, true);
}

void messageManager::setString(int index) {
    // These are reset before the index check, so an index outside the partners leaves no lock, no
    // question without reply and no story log. At construction the question and mail counts are
    // still 0 then, and the lookups return empty text.
    lockQ = -1;
    noAnswerQuestion = -1;
    storyCount = 0;
    storyAppear[0] = 0;
    storyDetail[0] = 0;
    for (int& q : mailQuestion) q = 0;

    const std::string_view list = listOf(genderCode);
    if (index < 0 || index >= ContentLibrary::kPartners) return;
    const ContentLibrary& library = ContentLibrary::instance();
    const ScriptContent& script = library.script(list, index);

    noAnswerQuestion = script.noAnswerQuestion;
    questionCount = 0;
    for (const QuestionContent& q : script.questions) {
        if (questionCount == kMaxQuestions) break;
        questions[questionCount] = q.text;
        for (size_t slot = 0; slot < 3 && slot < q.answers.size(); ++slot)
            answers[questionCount][slot] = q.answers[slot];
        ++questionCount;
    }

    mailCount = 0;
    int line = 0;
    for (const MailContent& m : script.mails) {
        if (mailCount == kMaxMails) break;
        mailQuestion[mailCount] = m.question;
        mailEndsWithReply[mailCount] = m.endsWithReply;
        mailSender[mailCount] = library.mailSenderName(list, m);
        int lines = 0;
        for (const MailExchange& e : m.exchanges) {
            // When the shared array is full the mail itself is still recorded, but with only the
            // lines that were stored, so mailLineCount never points past them.
            if (line == kMaxMailLines) break;
            mailLines[line] = e.line;
            mailReplies[line] = e.reply;
            ++line;
            ++lines;
        }
        mailLineCount[mailCount] = lines;
        ++mailCount;
    }

    for (const StoryContent& s : script.stories) {
        if (storyCount == kMaxStories) break;
        storyText[storyCount] = s.text;
        storyAppear[storyCount] = s.appear;
        storyDetail[storyCount] = s.detail;
        ++storyCount;
    }

    if (script.lock) {
        lockQ = script.lock->lockQ;
        unlockName = script.lock->unlockName;
        unlockQ = script.lock->unlockQ;
    }
}

std::string messageManager::getQ() const { return getQ(questionNumber); }

std::string messageManager::getQ(int i) const { return isQuestionIndex(i) ? questions[i] : std::string(); }

// The index has two meanings: 0 to 2 is a display position at the current question, and 3 upwards
// is the reply saved for question i - 3. getA(5) thus gives the player's answer to question 2.
std::string messageManager::getA(int i) const {
    if (i >= 0 && i < 3) {
        if (!isQuestionIndex(questionNumber)) return {};
        return answers[questionNumber][choiceOrder[i]];
    }
    const int q = i - 3;
    if (!isQuestionIndex(q)) return {};
    // With nothing saved this reads as slot 0, so the text means a given reply only for a question
    // that was answered.
    const int slot = data().loadData(keys::anwser(genderCode, characterIndex, q), 0, true);
    if (slot < 0 || slot > 2) return {};
    return answers[q][slot];
}

int messageManager::mailStart(int mail) const {
    int start = 0;
    for (int k = 0; k < mail; ++k) start += mailLineCount[k];
    return start;
}

std::string messageManager::getMQ(int line, int mail) const {
    if (!isMailIndex(mail) || line < 0 || line >= mailLineCount[mail]) return {};
    return mailLines[mailStart(mail) + line];
}

std::string messageManager::getMA(int line, int mail) const {
    if (!isMailIndex(mail) || line < 0 || line >= mailLineCount[mail]) return {};
    return mailReplies[mailStart(mail) + line];
}

std::string messageManager::getMData(const std::string& key, int k) const {
    // The count and the status belong to the whole conversation, so they are answered before k is
    // checked and work with no mails at all.
    if (key == "No") return number(mailCount);
    if (key == "status") return number(mailFlag);
    if (!isMailIndex(k)) return {};
    if (key == "Name") return mailSender[k];
    if (key == "Qno") return number(mailQuestion[k]);
    if (key == "Mailed") return number(mailLineCount[k]);
    if (key == "Qend") return number(mailEndsWithReply[k]);
    if (key == "Icon") {
        const ContentLibrary& library = ContentLibrary::instance();
        for (int i = 0; i < ContentLibrary::kPartners; ++i) {
            // The icon is found by comparing names: a sender who matches the character at index 2
            // gives "03", and one who matches nobody gives "11".
            if (mailSender[k] == library.character(listOf(genderCode), i).fullName) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "%02d", i + 1);
                return buf;
            }
        }
        return "11";
    }
    return {};
}

std::string messageManager::getLogData(const std::string& key, int k) const {
    if (key == "No") return number(storyCount);
    if (key == "status") return number(splogStatus);
    if (k < 0 || k >= storyCount) return {};
    if (key == "Appear") return number(storyAppear[k]);
    if (key == "Dec") return storyText[k];
    if (key == "Detail") return number(storyDetail[k]);
    return {};
}

int messageManager::getQLockData(const std::string& key) const {
    // Once the saved flag is cleared every key reads -1, so callers see no lock question although
    // the script's fields are still filled.
    if (!data().loadData(keys::qLock(genderCode, characterIndex), keys::kQLockDefault, true)) return -1;
    if (key == "lockQ") return lockQ;
    if (key == "unlockName") return unlockName;
    if (key == "unlockQ") return unlockQ;
    return 0;
}
