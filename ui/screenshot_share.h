// The screenshot share of the gift album and the profile card: the whole
// screen is captured into "capscreen.png" in the writable directory, then
// shared with the game's title, one of the localised descriptions and the
// store link.
//
//   captureAndShare(kGiftAlbumDescriptions);      // the album's share button
//   captureAndShare(kProfileCardDescriptions);    // the profile card's
//
// The description is "SHARE_DESC_<k>" with k drawn from 1 to the count,
// followed directly by "SHARE_DESC_end".
#pragma once

#include <string>

inline constexpr int kGiftAlbumDescriptions = 7;
inline constexpr int kProfileCardDescriptions = 4;
inline constexpr const char* kCaptureFile = "capscreen.png";

// Starts the capture; shareCapscreen runs when the next frame has been drawn.
void captureAndShare(int descriptionCount);

// The completion handler: logs a failure, otherwise hands the picture and the
// texts to the share sheet.
void shareCapscreen(bool succeeded, const std::string& outputFile, int descriptionCount);

// "SHARE_DESC_<k>" + "SHARE_DESC_end" for a draw of the process generator, k in 1..count.
std::string shareDescription(int descriptionCount);
