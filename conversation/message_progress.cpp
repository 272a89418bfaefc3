// messageManager: the deliveries, the player's answers and mail reads, the
// ending, the retry, and the saved question and answer times.
#include <cstdlib>

#include "conversation/calendar_time.h"
#include "conversation/message_manager.h"
#include "engine/base/log.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"

namespace {

// Carries out the steps that change a conversation: update() delivers a mail, a story log or a
// question, and the player's answer or first reading of a mail gives the turn back to the partner.
// Each step sets the fields and saves them at once, so a rebuilt object continues from the same
// point. The turn is held in isAnswered, and the next wait is measured from the saved last-answer
// time. Reaching the script's lock question halts deliveries through appearStatus, and the last
// question or an affection of 0 ends the conversation.
DataManager& data() { return *DataManager::getInstance(); }

// These are answer slots in the script, not display positions; the remaining slot, 2, is the mild
// choice that adds 10.
constexpr int kFavourable = 0, kUnfavourable = 1;
// Used both to save the good ending and to decide whether the last message is shown, so the two
// stay in step.
constexpr int kGoodEndingMotion = 80;
constexpr int64_t kUnreadableTime = 201610011200;
constexpr const char* kMailNotice = "发来了邮件                  ";  // with its 18 blanks

}  // namespace

// A mail arrives when the question it belongs to is due and the previous
// mail's stretch no longer holds mailFlag. Two mails at neighbouring
// questions: the earlier stretch still shows 2 (read) when the later mail is
// due, so a read flag of 2 also lets a mail that has not been read yet arrive.
void messageManager::processMail() {
    for (int k = 0; k < mailCount; ++k) {
        // The last mail has no successor and gets 0, which the test below takes as a stretch
        // without end. With mails at questions 3 and 7, question 5 lies in the first stretch and
        // clears the flag.
        const int next = k + 1 < mailCount ? mailQuestion[k + 1] : 0;
        if (mailQuestion[k] < questionNumber && (questionNumber < next || next == 0)) {
            mailFlag = 0;
            data().saveData(keys::mailFlag(genderCode, characterIndex), mailFlag, true);
        }
        if (mailQuestion[k] != questionNumber) continue;
        // The saved read mark stops a mail from arriving twice. After it is read the flag is 2 at
        // the same question, so the next step skips the mail and delivers the question instead.
        const bool arrives =
            mailFlag == 0 ||
            (mailFlag == 2 && !data().loadData(keys::mailReaded(genderCode, characterIndex, k), false, true));
        if (!arrives) continue;
        // update() looks for this value right afterwards and holds the question back until the
        // mail has been read.
        mailFlag = 1;
        data().saveData(keys::mailFlag(genderCode, characterIndex), mailFlag, true);
        messageReadyFlag = false;
        data().saveData(keys::messageReady(genderCode, characterIndex), messageReadyFlag, true);
        lastDelivery = Delivery::Mail;
    }
}

void messageManager::processStoryLog() {
    // While this is 1, storyDue() reports nothing, so the next step delivers the question instead
    // of the same log again.
    splogStatus = 1;
    data().saveData(keys::splogStatus(genderCode, characterIndex), splogStatus, true);
    isAnswered = true;
    data().saveData(keys::isAnswered(genderCode, characterIndex), isAnswered, true);
    messageReadyFlag = false;
    data().saveData(keys::messageReady(genderCode, characterIndex), messageReadyFlag, true);
    // The partner keeps the turn, so the wait for her question starts at the log, not at the
    // player's last answer.
    data().saveData(lastAnswerTimeKey_, nowEpochText(), true);
    // The mail read time doubles as the time of the log: shownQuestionTime() takes it as its base
    // while splogStatus is 1.
    data().saveData(keys::mailReadTime(genderCode, characterIndex), nowCalendarText(), true);
    lastDelivery = Delivery::Story;
}

void messageManager::processMessage() {
    messageReadyFlag = true;
    data().saveData(keys::messageReady(genderCode, characterIndex), messageReadyFlag, true);
    // Must come before splogStatus is cleared below, because shownQuestionTime() reads it to
    // choose the base time.
    data().saveData(keys::qusetionTime(genderCode, characterIndex, questionNumber), shownQuestionTime(), true);
    if (splogStatus == 1) {
        splogStatus = 0;
        data().saveData(keys::splogStatus(genderCode, characterIndex), splogStatus, true);
    }
    drawChoiceOrder();
    // The conversation ends when the last question is delivered, not when it is answered: in a
    // script of 21 questions that is number 20.
    if (questionCount == questionNumber + 1) {
        isEnd = true;
        data().saveData(keys::isEnd(genderCode, characterIndex), isEnd, true);
        if (motion >= kGoodEndingMotion) {
            const std::string_view list = keys::partnerList(genderCode);
            data().saveData(keys::giftSee(list, characterIndex), true, true);
            data().saveData(keys::goodEnd(list, characterIndex), true, true);
        }
    }
    lastDelivery = Delivery::Question;
}

int messageManager::playerAnswer(int position) {
    // A bad position changes nothing, but returns the same 0 as the mild choice.
    if (position < 0 || position > 2) return 0;
    // Turns the shown position into the script's slot. With choiceOrder {2, 0, 1}, position 1 is
    // slot 0, so an affection of 50 becomes 70 and the result is 1.
    const int slot = choiceOrder[position];
    int result = 0;
    if (slot == kFavourable) {
        motion += 20;
        result = 1;
    } else if (slot == kUnfavourable) {
        motion -= 30;
        result = -1;
    } else {
        motion += 10;
    }
    // Affection stays within 0 to 100. At 20 an unfavourable answer gives -10, which becomes 0 and
    // ends the conversation below.
    if (motion <= 0) motion = 0;
    if (motion >= 100) motion = 100;

    // The time and the slot belong to the question being answered, so they are saved before
    // questionNumber moves on.
    data().saveData(keys::anwserTime(genderCode, characterIndex, questionNumber), nowCalendarText(), true);
    data().saveData(keys::anwser(genderCode, characterIndex, questionNumber), slot, true);
    data().saveData(keys::motion(genderCode, characterIndex), motion, true);
    questionNumber += 1;
    data().saveData(keys::questionNumber(genderCode, characterIndex), questionNumber, true);
    isAnswered = true;
    data().saveData(keys::isAnswered(genderCode, characterIndex), isAnswered, true);
    messageReadyFlag = false;
    data().saveData(keys::messageReady(genderCode, characterIndex), messageReadyFlag, true);
    data().saveData(lastAnswerTimeKey_, nowEpochText(), true);
    if (motion == 0) {
        isEnd = true;
        data().saveData(keys::isEnd(genderCode, characterIndex), isEnd, true);
    }

    // A mail due at the lock question comes first; reading it locks then.
    bool mailDue = false;
    // questionNumber is already the next question here, so this looks for a mail that comes before
    // it.
    for (int k = 0; k < mailCount; ++k)
        if (mailQuestion[k] == questionNumber) mailDue = true;
    if (!mailDue) lockIfAtLockQuestion();
    return result;
}

void messageManager::lockIfAtLockQuestion() {
    const int lockAt = getQLockData("lockQ");
    if (lockAt < 0 || lockAt != questionNumber) return;
    // Status 2 makes update() return early, so nothing is delivered while the lock holds. Unlike
    // lockAtStart(), this leaves the started count alone, as the partner has already been talking.
    appearStatus = 2;
    stampNowAfterAppear = true;
    data().saveData(keys::lockNoti(genderCode, characterIndex), true, true);
}

void messageManager::mailRead(int k) {
    if (!isMailIndex(k)) return;
    if (noAnswerStatus == 1) {
        noAnswerStatus = 0;
        data().saveData(keys::noAnswerStatus(genderCode, characterIndex), noAnswerStatus, true);
    }
    const std::string readKey = keys::mailReaded(genderCode, characterIndex, k);
    // Only the first reading passes the turn and starts the wait; opening the mail again must not
    // restart the partner's clock.
    if (!data().loadData(readKey, false, true)) {
        mailFlag = 2;
        data().saveData(keys::mailFlag(genderCode, characterIndex), mailFlag, true);
        data().saveData(readKey, true, true);
        isAnswered = true;
        data().saveData(keys::isAnswered(genderCode, characterIndex), isAnswered, true);
        data().saveData(lastAnswerTimeKey_, nowEpochText(), true);
        data().saveData(keys::mailReadTime(genderCode, characterIndex), nowCalendarText(), true);
    }
    // Makes up for the lock that playerAnswer() puts off when a mail is due at the lock question.
    lockIfAtLockQuestion();
}

bool messageManager::messageReady() const {
    // An ended conversation shows its last message only from an affection of 80; at 70 the message
    // is saved as ready but stays hidden.
    return appearStatus == 1 && messageReadyFlag && !(isEnd && motion < kGoodEndingMotion);
}

bool messageManager::mailArrived(int k) const {
    if (!isMailIndex(k)) return false;
    // mailFlag is shared by all mails, so 1 speaks only for the one at the current question; the
    // others go by their own read mark.
    if (mailFlag == 1 && mailQuestion[k] == questionNumber) return true;
    return data().loadData(keys::mailReaded(genderCode, characterIndex, k), false, true);
}

bool messageManager::latestReplyRead() const {
    // update() clears readMark as it delivers, so the other conditions keep the receipt showing
    // once a message, log or mail has taken its place.
    if (readMark || messageReady() || splogStatus == 1) return true;
    for (int k = 0; k < mailCount; ++k)
        if (mailQuestion[k] == questionNumber && mailArrived(k)) return true;
    return false;
}

bool messageManager::Readed(bool mark) {
    const std::string key = keys::readed(genderCode, characterIndex);
    // Marking returns false whatever was stored; call with false to query. update() resets the
    // mark after each delivery.
    if (mark) {
        data().saveData(key, true, true);
        return false;
    }
    return data().loadData(key, false, true);
}

std::string messageManager::checkNotiMail(int flag) {
    std::string notice;
    for (int k = 0; k < mailCount; ++k)
        if (mailQuestion[k] == questionNumber) notice = mailSender[k] + kMailNotice;
    // Only flag 0 saves the notice, and an empty one never replaces the saved text. Other values
    // just return it.
    if (flag == 0 && !notice.empty())
        data().saveData(keys::notiText(genderCode == "F" ? "F" : "M", characterIndex), notice, true);
    return notice;
}

int64_t messageManager::savedTime(const std::string& key, const char* fallback) const {
    const std::string text = data().loadData(key, fallback, true);
    const int64_t value = std::strtoll(text.c_str(), nullptr, 10);
    // Text without leading digits parses to 0, which is replaced here so callers don't get 0 as a
    // time.
    return value == 0 ? kUnreadableTime : value;
}

// A message that takes no reply shows the time it was delivered, like every
// other: stamped with its predecessor's time it would read as older than the
// reply it follows. Only its answer time is its predecessor's, as it has none.
int64_t messageManager::getQTime(int q) const {
    if (q < 0) return std::strtoll(keys::kQusetionTimeDefault, nullptr, 10);
    return savedTime(keys::qusetionTime(genderCode, characterIndex, q), keys::kQusetionTimeDefault);
}

int64_t messageManager::getATime(int q) const {
    // noAnswerQuestion counts from one, so 5 means index 4, which takes its answer time from index
    // 3. The shift comes before the negative check because index 0 can become -1.
    if (q == noAnswerQuestion - 1) q -= 1;
    if (q < 0) return std::strtoll(keys::kAnwserTimeShownDefault, nullptr, 10);
    return savedTime(keys::anwserTime(genderCode, characterIndex, q), keys::kAnwserTimeShownDefault);
}

void messageManager::retry() {
    data().saveData(keys::questionNumber(genderCode, characterIndex), 0, true);
    data().saveData(keys::motion(genderCode, characterIndex), keys::kMotionDefault, true);
    data().saveData(keys::isAnswered(genderCode, characterIndex), true, true);
    data().saveData(keys::messageReady(genderCode, characterIndex), false, true);
    data().saveData(keys::mailFlag(genderCode, characterIndex), 0, true);
    data().saveData(keys::isEnd(genderCode, characterIndex), false, true);
    data().saveData(keys::readed(genderCode, characterIndex), false, true);
    // A turn start of 0 makes update() skip the message wait, so the first question comes without
    // that delay.
    data().saveData(lastAnswerTimeKey_, "0", true);
    data().saveData(keys::noAnswerStatus(genderCode, characterIndex), 0, true);
    data().saveData(keys::splogStatus(genderCode, characterIndex), 0, true);
    // A read mark left from the last round would make mailArrived() report the mail before its
    // question is reached.
    for (int k = 0; k < mailCount; ++k) data().saveData(keys::mailReaded(genderCode, characterIndex, k), false, true);

    stampNow = true;
    isEnd = false;
    mailFlag = 0;
    questionNumber = 0;
    motion = keys::kMotionDefault;
    isAnswered = true;
    messageReadyFlag = false;
    // Kept equal to what was just saved, so that this object and one rebuilt
    // from the store behave alike.
    noAnswerStatus = 0;
    splogStatus = 0;
    drawChoiceOrder();
    appearStatus = 1;
    // The question number saved above counts as having written, so a partner with an appearance
    // slot is due here whatever the clock says. lockAtStart() must follow, as a lock at question 0
    // sets both fields again.
    if (appearanceDue()) stampNowAfterAppear = false;
    lockAtStart(false);
    eng::log::info("CHECK init myNum %d unlockStatus%d", characterIndex, appearStatus);
    eng::log::info("CHECK RETRY!!?");
}
