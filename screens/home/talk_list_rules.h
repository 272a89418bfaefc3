// The rules of the hub's talk list that do not depend on nodes: which
// conversations get a row, their order (newest first), where each row sits,
// the list's height and the preview text of a row.
//
//   int order[10];
//   talk_list::sortByRecency(stamps, order);        // slots, newest first
//   int row = talk_list::rowIndex(rank, videoOffered);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversation/content_library.h"

class messageManager;

namespace talk_list {

inline constexpr int kSlots = ContentLibrary::kPartners;
inline constexpr int kRowPitch = 118;
// Rows left free for the web-view ads.
inline constexpr int kAdRows[] = {1, 5, 9};
inline constexpr size_t kPreviewBytes = 96;

bool isAdRow(int row);
// Ad rows for this many started conversations: 1, 2 from 4, 3 from 7.
int adRowCount(int contCount);

// Active, or waiting on a lock in mid-story.
bool isStarted(const messageManager& conversation);
// 0 for a conversation that is not started; else the stamp of its latest shown exchange.
int64_t recencyStamp(const messageManager& conversation);
// Slots ordered by stamp, newest first; equal stamps keep slot order.
void sortByRecency(const int64_t (&stamps)[kSlots], int (&order)[kSlots]);
// The list row of the conversation ranked `rank` (0 newest), skipping the
// offer row and the ad rows.
int rowIndex(int rank, bool videoOffered);
// Height of the list's content, at least the view's (whole units).
float innerHeight(int contCount, bool videoOffered, float viewHeight);

// The two-line preview of a character row.
std::string previewText(messageManager& conversation, std::string_view shortName, bool playerFemale);
// A question text shown as an unread preview: at most 96 bytes, cut at a
// character boundary, then "...".
std::string unreadPreview(std::string_view question);

}  // namespace talk_list
