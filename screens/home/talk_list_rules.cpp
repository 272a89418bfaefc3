// See talk_list_rules.h.
#include "screens/home/talk_list_rules.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "conversation/message_manager.h"
#include "engine/base/utf8.h"
#include "screens/home/hub_texts.h"

namespace talk_list {

namespace {
// The same boundary decides the story in talk_endings.cpp: an ended conversation at 79 shows the
// no-contact line, one at 80 the gift line.
constexpr int kGoodEndingMotion = 80;
}

bool isAdRow(int row) { return std::find(std::begin(kAdRows), std::end(kAdRows), row) != std::end(kAdRows); }

// The steps follow rowIndex: without the offer row, four conversations fill rows 0, 2, 3 and 4, so
// the ad row at 5 joins in, and the seventh lands on row 8, which brings in row 9.
int adRowCount(int contCount) { return contCount >= 7 ? 3 : contCount >= 4 ? 2 : 1; }

bool isStarted(const messageManager& conversation) {
    return conversation.appearStatus == 1 || (conversation.appearStatus == 2 && conversation.getQLockData("lockQ") > 0);
}

int64_t recencyStamp(const messageManager& conversation) {
    if (!isStarted(conversation)) return 0;
    // With nothing new to read, the latest exchange is the player's answer to the previous
    // question, hence the index one lower.
    if (!conversation.messageReady() || conversation.isAnswered)
        return conversation.getATime(conversation.questionNumber - 1);
    return conversation.getQTime(conversation.questionNumber);
}

void sortByRecency(const int64_t (&stamps)[kSlots], int (&order)[kSlots]) {
    // Each stamp travels with its slot number, so the slots can be read back in sorted order.
    // Conversations that are not started carry stamp 0 and sink behind positive stamps.
    std::pair<int, int64_t> pairs[kSlots];
    for (int i = 0; i < kSlots; ++i) pairs[i] = {i, stamps[i]};
    // Neighbour swaps only when the left one is older: equal stamps keep slot order.
    for (int pass = 0; pass < kSlots; ++pass)
        for (int i = 0; i + 1 < kSlots; ++i)
            if (pairs[i].second < pairs[i + 1].second) std::swap(pairs[i], pairs[i + 1]);
    for (int i = 0; i < kSlots; ++i) order[i] = pairs[i].first;
}

int rowIndex(int rank, bool videoOffered) {
    // Each test sees the row as already shifted by the ones before, so their order matters.
    // Without the offer, rank 3 becomes 4 and stays there, while rank 4 becomes 5, then 6. Rank 7
    // goes 8, 9, 10. With the offer, rank 0 becomes 1, then 2.
    int row = rank + (videoOffered ? 1 : 0);
    if (row > 0) row += 1;
    if (row > 4) row += 1;
    if (row > 8) row += 1;
    return row;
}

float innerHeight(int contCount, bool videoOffered, float viewHeight) {
    const int rows = contCount + adRowCount(contCount) + (videoOffered ? 1 : 0);
    // Four conversations without the offer make 4 + 2 rows, so 6 * 118 = 708 units.
    const int height = rows * kRowPitch;
    const int view = static_cast<int>(viewHeight);
    return static_cast<float>(std::max(height, view));
}

std::string previewText(messageManager& conversation, std::string_view shortName, bool playerFemale) {
    const bool ready = conversation.messageReady();
    const int q = conversation.questionNumber;
    // The tests run from weakest to strongest and each may overwrite the text: question or answer,
    // then mail notice, then lock, then ending.
    std::string text;
    if (ready && !(conversation.isAnswered && conversation.noAnswerQuestion != q + 1))
        text = conversation.getQ();
    else if (!ready && conversation.isAnswered && q != 0)
        text = conversation.getA(q + 2);
    if (std::atoi(conversation.getMData("status", 0).c_str()) >= 1 && !ready) {
        std::string notice = conversation.checkNotiMail(1);
        if (!notice.empty()) text = std::move(notice);
    }
    if (conversation.appearStatus == 2 && conversation.getQLockData("lockQ") != 0) text = conversation.getA(q + 2);
    if (conversation.isEnd && conversation.motion < kGoodEndingMotion)
        text = playerFemale ? hub_text::kNoContactHe : hub_text::kNoContactShe;
    if (conversation.isEnd && conversation.motion >= kGoodEndingMotion)
        text = std::string(shortName) + hub_text::kGiftSentSuffix;
    return text;
}

std::string unreadPreview(std::string_view question) {
    // The limit counts bytes, not characters: 32 three-byte characters fit exactly, and the dots
    // come on top of the 96.
    if (question.size() <= kPreviewBytes) return std::string(question);
    return std::string(eng::utf8::truncateBytes(question, kPreviewBytes)) + hub_text::kPreviewCut;
}

}  // namespace talk_list
