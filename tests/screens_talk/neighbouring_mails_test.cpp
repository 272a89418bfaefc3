// Partners whose mails fall at neighbouring questions (list F: partner 8 at 6
// and 7, partner 9 at 11 and 12), played through the open chat screen from
// the first message to the ending: a mail's notice shows only once that mail
// has arrived, the latest reply stays marked read when a mail arrives, and
// whatever the chat shows while open (a story log too) counts as seen.
#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/base/clock.h"
#include "engine/scene/director.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "talk_fixture.h"
#include "ui/smart_button.h"

namespace {

class NeighbouringMails : public TalkTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        TalkTest::SetUp();
        static const std::string kFemale = "F";
        Game::getInstance()->gender = kFemale;
        DataManager& data = *DataManager::getInstance();
        data.saveData(keys::gender(), "F", true);
        data.saveData(keys::firstPlayTime("F"), std::to_string(kStart), true);
    }
    int notices() const { return static_cast<int>(findIn(*chat, "mail/tl_mail_get_frame.png").size()); }
    int receipts() const { return static_cast<int>(findIn(*chat, "TL/txt_Already_read.png").size()); }
};

TEST_P(NeighbouringMails, EachNoticeWaitsForItsMail) {
    conversation(GetParam());
    open();
    int arrived = 0, replies = 0, storyLogs = 0;
    for (int step = 0; step < 200000 && !talk->isEnd; ++step) {
        const int flagBefore = talk->mailFlag, storyBefore = talk->splogStatus;
        eng::Clock::instance().advance(2);
        talk->update(2);  // the hub's step
        chat->myUpdate(2);
        eng::Director::instance().mainLoop(2);
        if (talk->mailFlag == 1 && flagBefore != 1) {
            ++arrived;
            EXPECT_EQ(receipts(), replies) << "the reply before the mail stays read, question " << talk->questionNumber;
        }
        if (talk->splogStatus == 1 && storyBefore != 1) ++storyLogs;
        ASSERT_EQ(notices(), arrived) << "step " << step << " question " << talk->questionNumber;
        if (talk->mailFlag == 1 || talk->messageReady() || talk->splogStatus == 1) {
            EXPECT_TRUE(talk->Readed(false)) << "shown in the open chat, question " << talk->questionNumber;
        }

        if (talk->mailFlag == 1) {
            chat->mailBtnCallback(nullptr, arrived - 1, false);
            eng::Director::instance().mainLoop(20);
            eng::Director::instance().mainLoop(1.0f / 60);
            ASSERT_TRUE(chat->mailCloseButton->isVisible());
            chat->closeBtnCallback(nullptr, 1);
        }
        if (talk->messageReady() && !talk->isAnswered && !talk->isEnd) {
            chat->massageBtnCallback(nullptr, 1);
            ASSERT_NE(chat->choicePanel, nullptr);
            int favourable = 0;
            while (talk->choiceOrder[favourable] != 0) ++favourable;
            chat->massageBtnCallback(nullptr, 2 + favourable);
            ++replies;
        }
    }
    EXPECT_TRUE(talk->isEnd);
    EXPECT_EQ(arrived, talk->mailCount) << "every mail arrived, in turn";
    EXPECT_EQ(replies, talk->questionCount - 1);
    EXPECT_EQ(storyLogs, talk->storyCount);
}

INSTANTIATE_TEST_SUITE_P(ListF, NeighbouringMails, testing::Values(8, 9));

}  // namespace
