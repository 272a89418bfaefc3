// The home hub's own interface texts. The trailing blanks are part of the
// texts: the labels are sized and placed with them.
#pragma once

namespace hub_text {

inline constexpr const char* kTitleFriends = "好友   ";
inline constexpr const char* kTitleTalk = "对话   ";
inline constexpr const char* kTitleTalkDoubleSpeed = "对话(2倍)   ";
inline constexpr const char* kTitleGift = "画廊         ";
inline constexpr const char* kTitleOther = "其他   ";

// Talk list previews of a finished conversation.
inline constexpr const char* kNoContactHe = "他没有再联系过来了...。         ";
inline constexpr const char* kNoContactShe = "她没有再联系过来了...。            ";
inline constexpr const char* kGiftSentSuffix = "送来的…？";
inline constexpr const char* kPreviewCut = "...";

// Friend list captions.
inline constexpr const char* kProfileCaption = "人物简介      ";
inline constexpr const char* kFriendsCaption = "好友(   ";
inline constexpr const char* kFriendsCaptionEnd = ")";

// The video offer row of the talk list.
inline constexpr const char* kVideoTeaser = "你知道能让回信速度加倍的方法吗？                ";

// The other tab's support mail.
inline constexpr const char* kMailBody = "请输入需要查询的内容                     ";

}  // namespace hub_text
