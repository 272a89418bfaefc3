// One conversation with one partner, advancing in real time: the partner's
// script (filled from ContentLibrary at construction) and the live state of
// the conversation, saved key by key as it changes, so that destroying and
// rebuilding the object from the same settings store continues where it was.
//
// The hub owns ten of these (one per appearance slot) and calls update() every
// frame, then releaseLockIfDue() (conversation/lock_release.h) for those
// waiting on a lock; the chat screen of a partner polls the public fields and
// calls playerAnswer(), mailRead(), Readed() and the lookups.
//
//   messageManager talk(0, *game);    // character index 0 of the player's list
//   talk.update(dt);                  // each frame
//   if (talk.messageReady()) show(talk.getQ(), talk.getA(0), talk.getA(1), talk.getA(2));
//   int heart = talk.playerAnswer(1); // the choice shown in display position 1
//
// Every lookup is safe for any index: outside the script it gives empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct ConversationContext;

class messageManager {
public:
    static constexpr int kMaxQuestions = 21;
    static constexpr int kMaxMailLines = 10;
    static constexpr int kMaxMails = 5;
    static constexpr int kMaxStories = 2;

    // The context (gender code, appearance tables, started count) outlives the conversation.
    messageManager(int characterIndex, ConversationContext& context);
    ConversationContext& context() const { return *context_; }

    // --- script (filled by setString, never changed afterwards) ---
    int questionCount = 0;
    int noAnswerQuestion = -1;
    std::string questions[kMaxQuestions];
    std::string answers[kMaxQuestions][3];
    std::string mailLines[kMaxMailLines];
    std::string mailReplies[kMaxMailLines];
    std::string storyText[kMaxStories];
    int storyCount = 0;
    int storyAppear[kMaxStories] = {};
    int storyDetail[kMaxStories] = {};
    int mailCount = 0;
    int mailQuestion[kMaxMails] = {};
    int mailLineCount[kMaxMails] = {};
    int mailEndsWithReply[kMaxMails] = {};
    std::string mailSender[kMaxMails];
    int lockQ = -1;
    int unlockName = 0;
    int unlockQ = 0;

    // --- progress (saved at every change unless marked) ---
    bool isEnd = false;
    bool isAnswered = true;  // the partner owes the next event
    int mailFlag = 0;        // 0 none, 1 arrived and unread, 2 the stretch's mail was read
    int questionNumber = 0;
    int motion = 50;        // affection 0-100
    int splogStatus = 0;    // 1 from a story log until the question after it
    bool readMark = false;  // not saved: the read receipt is due
    bool stampNow = false;  // not saved: the next question is stamped with the current time
    int characterIndex = 0;
    int appearStatus = 0;    // not saved: 0 not appeared, 1 active, 2 waiting on a lock
    bool listDirty = false;  // not saved: appeared during a run; the hub refreshes and clears it
    std::string genderCode;
    bool messageReadyFlag = false;
    int choiceOrder[3] = {0, 1, 2};  // not saved: display position -> answer slot
    int randomWait = 0;
    int randomReadWait = 0;
    bool doubleTimeOn = false;  // not saved
    int noAnswerStatus = 0;
    bool stampNowAfterAppear = true;  // not saved

    // Not saved: what the last update() delivered. Observers that follow a
    // conversation step by step (the simulator) read it after each update.
    enum class Delivery { None, Question, Mail, Story };
    Delivery lastDelivery = Delivery::None;

    // --- script lookups ---
    void setString(int characterIndex);
    std::string getQ() const;
    std::string getQ(int i) const;
    std::string getA(int i) const;
    std::string getMQ(int line, int mail) const;
    std::string getMA(int line, int mail) const;
    std::string getMData(const std::string& key, int k) const;
    std::string getLogData(const std::string& key, int k) const;
    int getQLockData(const std::string& key) const;

    // --- progression ---
    void update(float delta);
    void processMail();
    void processStoryLog();
    void processMessage();
    int playerAnswer(int position);
    void mailRead(int k);
    bool messageReady() const;
    // The partner's next step, when it comes, delivers the question (no mail
    // arrives with it and no story log is due). Reads only, as the chat asks
    // every frame.
    bool nextDeliveryIsQuestion() const;
    // The partner is writing her next question: the read receipt is due and
    // the question lands within its typing time (typingSeconds). Never for a
    // mail or a story log.
    bool partnerTyping() const;
    // Mail k has reached the player: it was read, or it arrived and waits to be read.
    bool mailArrived(int k) const;
    // The partner has read the player's latest reply: the read receipt is
    // due, or the partner has since delivered a message, a mail or a story log.
    bool latestReplyRead() const;
    bool Readed(bool mark);
    std::string checkNotiMail(int flag);
    int64_t getQTime(int q) const;
    int64_t getATime(int q) const;
    void retry();
    void doubleTime(bool on);

    // Whether the partner has written (her question number is saved): she stays shown.
    static bool hasWritten(std::string_view gender, int index);
    // The saved moment under key; one later than now is saved as now and read so.
    int64_t settledMoment(const std::string& key, const std::string& defaultText);

private:
    void loadProgress();
    void drawChoiceOrder();
    int appearanceSlot() const;
    bool appearanceDue() const;
    void lockAtStart(bool correctCount);
    void lockIfAtLockQuestion();
    void raiseContNum() const;
    int mailStart(int mail) const;
    bool isMailIndex(int mail) const { return mail >= 0 && mail < mailCount; }
    bool isQuestionIndex(int q) const { return q >= 0 && q < questionCount; }
    int storyDue() const;
    void drawNextWaits();
    void passNoAnswerQuestion();
    std::string shownQuestionTime();
    int64_t savedTime(const std::string& key, const char* fallback) const;

    ConversationContext* context_;
    // Keys read every frame, formatted once.
    std::string lastAnswerTimeKey_;
    std::string firstPlayTimeKey_;
};
