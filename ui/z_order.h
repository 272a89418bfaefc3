// The screens' z-order bands (local draw order among siblings, higher draws
// above): 3001 tab backgrounds, 3004-3007 list rows and marks, 3010-3011
// header, footer and badges, 3012 dialogs, 3020 the chat screen. The chat
// screen reuses 3004-3010 for its own parts, and its review prompt is 3020.
//
//   tabNode->addChild(background, zorder::kTabBackground);
#pragma once

namespace zorder {

// The hub and the onboarding screen.
inline constexpr int kScreenBase = 3000;     // a screen's container and backdrop
inline constexpr int kTabBackground = 3001;  // tab backgrounds; the onboarding screen's parts
inline constexpr int kMarker = 3002;         // the onboarding screen's gender marker
inline constexpr int kListRow = 3004;        // row buttons
inline constexpr int kTabContent = 3005;     // tab content nodes and the parts of a list
inline constexpr int kListText = 3006;       // texts and icons on a row; the strip under the status bar
inline constexpr int kListMark = 3007;       // marks and badges on a row; the other tab's tiles
inline constexpr int kHeaderFooter = 3010;   // header bar, title, footer, the other tab's list
inline constexpr int kBadge = 3011;          // tab highlights and count badges
inline constexpr int kDialog = 3012;
inline constexpr int kChatScreen = 3020;

// Inside a dialog's container.
inline constexpr int kDialogBlocker = 3007;
inline constexpr int kDialogParts = 3010;

// Inside the chat screen.
inline constexpr int kChatWallpaper = 3004;
inline constexpr int kChatFrame = 3005;        // the frame and the transcript's rows
inline constexpr int kChatPanel = 3006;        // the bars and the reply panel
inline constexpr int kChatOverlay = 3007;      // the gauge, effects and the open mail
inline constexpr int kChatOverlayRows = 3008;  // the open mail's rows
inline constexpr int kChatTop = 3010;
inline constexpr int kReviewPrompt = 3020;

}  // namespace zorder
