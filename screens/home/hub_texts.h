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
// Its question, and the notice once the video has paid out.
inline constexpr const char* kVideoOfferMessage = "播放小视频后5分钟以内\n回信的速度将变成2倍。            ";
inline constexpr const char* kVideoOfferYes = "现在马上看";
inline constexpr const char* kVideoOfferNo = "不看   ";
inline constexpr const char* kVideoEndMessage = "5一分钟内速度变成2倍了。      ";
inline constexpr const char* kVideoEndOk = "OK";

// The other tab's support mail.
inline constexpr const char* kMailBody = "请输入需要查询的内容                     ";

}  // namespace hub_text
