// Every key the game keeps in the settings store, in one place. Callers never
// write a key text themselves: they call the function named after the key.
// Function names follow the stored names, misspellings included ("anwser",
// "Qusetion", "Readed"), so that a stored key is found by searching for it.
//
//   DataManager::getInstance()->loadData(keys::questionNumber(game->gender, 3),
//                                        keys::kQuestionNumberDefault, true);
//
// `gender` is the player's gender code "M" or "F"; `index` a character index
// 0-9; `question` a question index 0-20; `mail` a mail index 0-4. The giftSee
// and goodEnd keys take the partner list's letter (keys::partnerList(gender)).
// catalogue() lists every key format with its type, default and storage, for
// tools and tests; describe() finds the entry of a concrete key.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace keys {

enum class ValueType { Bool, Int, Float, Double, String };

struct KeyFormat {
    std::string_view format;  // "QuestionNumber_%s_%d"
    ValueType type;
    std::string_view defaultValue;  // as the readers pass it, in words for the unusual ones
    bool encrypted;
};

std::span<const KeyFormat> catalogue();
// The catalogue entry whose format a concrete key matches, or null.
const KeyFormat* describe(std::string_view key);

// "F" for a player of gender code "M", "M" for "F": the letter of the partner list.
std::string_view partnerList(std::string_view gender);

// Player and first start (encrypted).
constexpr std::string_view isFirstTime() { return "isFirstTime"; }
constexpr std::string_view gender() { return "gender"; }
constexpr std::string_view myname() { return "myname"; }
constexpr std::string_view startDate() { return "startDate"; }
std::string firstPlayTime(std::string_view gender);
std::string firstPlayGender(std::string_view gender);
std::string startTime(std::string_view gender);
std::string contNum(std::string_view gender);

// State of one conversation (encrypted).
std::string questionNumber(std::string_view gender, int index);
std::string motion(std::string_view gender, int index);
std::string isAnswered(std::string_view gender, int index);
std::string messageReady(std::string_view gender, int index);
std::string mailFlag(std::string_view gender, int index);
std::string isEnd(std::string_view gender, int index);
std::string randomWait(std::string_view gender, int index);
std::string randomReadWait(std::string_view gender, int index);
std::string noAnswerStatus(std::string_view gender, int index);
std::string splogStatus(std::string_view gender, int index);
std::string lastAnswerTime(std::string_view gender, int index);
std::string mailReadTime(std::string_view gender, int index);
std::string readed(std::string_view gender, int index);
std::string qLock(std::string_view gender, int index);
std::string lockNoti(std::string_view gender, int index);
std::string anwser(std::string_view gender, int index, int question);
std::string anwserTime(std::string_view gender, int index, int question);
std::string qusetionTime(std::string_view gender, int index, int question);
std::string mailReaded(std::string_view gender, int index, int mail);

// Per partner, shared by both player genders (encrypted).
std::string giftSee(std::string_view partnerList, int index);
std::string goodEnd(std::string_view partnerList, int index);
std::string notiText(std::string_view gender, int index);

// Application, advertising and rewards (encrypted).
constexpr std::string_view canShow() { return "canShow"; }
constexpr std::string_view videoNotShow() { return "videoNotShow"; }
constexpr std::string_view andCount() { return "andCount"; }
constexpr std::string_view showNendCount() { return "showNendCount"; }
constexpr std::string_view showImobile() { return "showImobile"; }
constexpr std::string_view isPushUpOn() { return "isPushUpOn"; }
constexpr std::string_view lastVideoTime() { return "lastVideoTime"; }
constexpr std::string_view reviewSee() { return "reviewSee"; }

// Plain entries (the store's own typed values).
constexpr std::string_view keyNotif() { return "KEY_NOTIF"; }
constexpr std::string_view dialogFbLastTime() { return "DIALOG_FB_LAST_TIME"; }
constexpr std::string_view deviceId() { return "device_id"; }
constexpr std::string_view houseAdsImageLink() { return "HOUSE_ADS_IMAGE_LINK"; }
constexpr std::string_view houseAdsLink() { return "HOUSE_ADS_LINK"; }
constexpr std::string_view houseAdsFreq() { return "HOUSE_ADS_FREQ"; }
constexpr std::string_view houseAdsDownloadFlag() { return "HOUSE_ADS_DOWNLOAD_FLAG"; }
constexpr std::string_view houseAdsLastTime() { return "HOUSE_ADS_LAST_TIME"; }
// The house-ad picture that failed the picture checks, and the downloads
// since the last stored picture with the time the next may start.
constexpr std::string_view houseAdsRefusedImage() { return "HOUSE_ADS_REFUSED_IMAGE"; }
constexpr std::string_view houseAdsFailures() { return "HOUSE_ADS_FAILURES"; }
constexpr std::string_view houseAdsRetryTime() { return "HOUSE_ADS_RETRY_TIME"; }
constexpr std::string_view dialogAdsLastTime() { return "DIALOG_ADS_LAST_TIME"; }
constexpr std::string_view keyAudio() { return "KEY_AUDIO"; }
constexpr std::string_view keyAudioBgm() { return "KEY_AUDIO_BGM"; }
constexpr std::string_view keyAudioSfx() { return "KEY_AUDIO_SFX"; }
constexpr std::string_view keyAudioBgmVolume() { return "KEY_AUDIO_BGM_VOLUME"; }
constexpr std::string_view keyAudioSfxVolume() { return "KEY_AUDIO_SFX_VOLUME"; }

// Defaults the readers pass where they are not the type's empty value.
inline constexpr bool kIsFirstTimeDefault = true;
inline constexpr const char* kGenderDefault = "M";
inline constexpr const char* kStartDateDefault = "00";  // the profile card shows it as stored
inline constexpr const char* kStartTimeDefault = "0";
inline constexpr int kMotionDefault = 50;
inline constexpr bool kIsAnsweredDefault = true;
inline constexpr const char* kLastAnswerTimeDefault = "0";
inline constexpr bool kQLockDefault = true;
inline constexpr const char* kAnwserTimeDefault = "0";                  // reply pacing
inline constexpr const char* kAnwserTimeShownDefault = "200010001200";  // shown answer times
inline constexpr const char* kQusetionTimeDefault = "200010011200";
inline constexpr int kAndCountBeforeIncrement = 1;
inline constexpr int kAndCountCompared = 0;
inline constexpr bool kIsPushUpOnDefault = true;
inline constexpr const char* kLastVideoTimeDefault = "0";
inline constexpr int kQuestionNumberDefault = 0;
inline constexpr bool kKeyNotifDefault = true;
inline constexpr bool kAudioSwitchDefault = true;
inline constexpr float kAudioVolumeDefault = 1.0f;

}  // namespace keys
