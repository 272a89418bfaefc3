// messageManager: the per-frame step that runs the conversation's clock, the
// speed-up, the time shown for each delivered message, and whether the
// partner is shown typing.
//
// The step is cheap when nothing is due: it reads the first-play time while
// the partner has not appeared and the partner-turn start while the partner
// owes the next event, and saves nothing.
#include "conversation/conversation_context.h"
#include "conversation/calendar_time.h"
#include "conversation/message_manager.h"
#include "conversation/reply_pacing.h"
#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/base/utf8.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

DataManager& data() { return *DataManager::getInstance(); }

constexpr int kStoryBeforeMail = 3;  // a story log of this detail comes before a mail at its question

// Partners whose messages always show the time they were delivered.
bool stampsDeliveryTime(int characterIndex) { return characterIndex == 1 || characterIndex == 6; }

}  // namespace

void messageManager::update(float) {
    lastDelivery = Delivery::None;
    if (appearStatus == 0 && appearanceDue()) {
        appearStatus = 1;
        context_->contCount += 1;
        lockAtStart(true);
        raiseContNum();
        listDirty = true;
        stampNowAfterAppear = true;
    }
    if (appearStatus != 1 || isEnd || !isAnswered) return;

    const int64_t now = eng::Clock::instance().now();
    const int64_t turnStart = settledMoment(lastAnswerTimeKey_, keys::kLastAnswerTimeDefault);
    const int64_t elapsed = now - turnStart;
    if (elapsed < randomReadWait) return;
    readMark = true;
    if (elapsed < randomWait && turnStart != 0) return;

    const int storyFlag = storyDue();
    if (mailCount >= 1 && (noAnswerStatus != 0 || questionNumber != noAnswerQuestion) &&
        (splogStatus != 0 || storyFlag != 2))
        processMail();
    if (mailFlag != 1) {
        if (storyFlag >= 1)
            processStoryLog();
        else
            processMessage();
    }
    drawNextWaits();
    passNoAnswerQuestion();
    readMark = false;
    data().saveData(keys::randomReadWait(genderCode, characterIndex), randomReadWait, true);
    data().saveData(keys::randomWait(genderCode, characterIndex), randomWait, true);
    data().saveData(keys::readed(genderCode, characterIndex), false, true);
}

// Follows update()'s choice and processMail's rule for the mail flag without
// saving anything: a change to either must be made here too (the typing
// tests hold the guess against what every partner's stories deliver).
bool messageManager::nextDeliveryIsQuestion() const {
    const int storyFlag = storyDue();
    int flag = mailFlag;
    if (mailCount >= 1 && (noAnswerStatus != 0 || questionNumber != noAnswerQuestion) &&
        (splogStatus != 0 || storyFlag != 2)) {
        for (int k = 0; k < mailCount; ++k) {
            const int next = k + 1 < mailCount ? mailQuestion[k + 1] : 0;
            if (mailQuestion[k] < questionNumber && (questionNumber < next || next == 0)) flag = 0;
            if (mailQuestion[k] != questionNumber) continue;
            if (flag == 0 ||
                (flag == 2 && !data().loadData(keys::mailReaded(genderCode, characterIndex, k), false, true)))
                flag = 1;
        }
    }
    return flag != 1 && storyFlag == 0;
}

bool messageManager::partnerTyping() const {
    if (appearStatus != 1 || isEnd || !isAnswered || !readMark) return false;
    const int64_t turnStart = parseEpochText(data().loadData(lastAnswerTimeKey_, keys::kLastAnswerTimeDefault, true));
    if (turnStart == 0) return false;  // due at once: nothing to wait for
    const int64_t left = turnStart + randomWait - eng::Clock::instance().now();
    if (left <= 0 || left > typingSeconds(eng::utf8::length(getQ()), characterIndex)) return false;
    return nextDeliveryIsQuestion();
}

// 0 no story log at this question (or one is already shown), 1 one is due,
// 2 one of the detail that comes before a mail is due.
int messageManager::storyDue() const {
    if (splogStatus != 0) return 0;
    int flag = 0;
    for (int k = 0; k < storyCount; ++k) {
        if (storyAppear[k] != questionNumber) continue;
        flag = storyDetail[k] == kStoryBeforeMail ? 2 : 1;
    }
    return flag;
}

void messageManager::drawNextWaits() {
    const ReplyWaits w = drawReplyWaits(questionNumber + 1, characterIndex, doubleTimeOn, eng::Rand48::process());
    randomReadWait = w.read;
    randomWait = w.message;
}

// The message just delivered takes no reply: the next one follows on the
// next step. Otherwise the turn passes to the player, except after a story
// log, after which the partner writes again.
void messageManager::passNoAnswerQuestion() {
    if (noAnswerQuestion == questionNumber + 1) {
        randomWait = 0;
        randomReadWait = 0;
        noAnswerStatus = 1;
        questionNumber += 1;
        data().saveData(keys::noAnswerStatus(genderCode, characterIndex), noAnswerStatus, true);
        data().saveData(keys::questionNumber(genderCode, characterIndex), questionNumber, true);
    } else if (splogStatus != 1) {
        isAnswered = false;
        data().saveData(keys::isAnswered(genderCode, characterIndex), isAnswered, true);
    }
}

void messageManager::doubleTime(bool on) {
    if (on) {
        randomWait /= 2;
        randomReadWait /= 2;
    }
    doubleTimeOn = on;
}

// The time shown for the question being delivered: when it would have
// arrived (the answer or mail read before it plus the wait), so that a
// message that fell due while the game was closed is not shown as new.
std::string messageManager::shownQuestionTime() {
    std::string base = "0";
    if (questionNumber > 0)
        base = data().loadData(keys::anwserTime(genderCode, characterIndex, questionNumber - 1),
                               keys::kAnwserTimeDefault, true);
    int64_t offset = randomWait;
    if (mailFlag == 2 || splogStatus == 1)
        base = data().loadData(keys::mailReadTime(genderCode, characterIndex), base, true);
    if (base == "0") {
        base = data().loadData(keys::startTime(genderCode), keys::kStartTimeDefault, true);
        const int slot = appearanceSlot();
        offset = slot >= 0 ? context_->appearTime[slot] : 0;
    }
    if (stampNow || stampsDeliveryTime(characterIndex) || stampNowAfterAppear) {
        stampNow = false;
        return nowCalendarText();
    }
    // Without a saved first start there is no base to add to.
    return addCalendarSeconds(base, offset).value_or(nowCalendarText());
}
