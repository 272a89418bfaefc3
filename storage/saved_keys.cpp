// The saved-key catalogue; see saved_keys.h.
#include "storage/saved_keys.h"

#include <cctype>
#include <initializer_list>

namespace keys {
namespace {

using T = ValueType;

// Formats of the keys that carry a gender code, a character index or both.
constexpr std::string_view kFirstPlayTime = "FirstPlayTime_%s";
constexpr std::string_view kFirstPlayGender = "FirstPlayGender_%s";
constexpr std::string_view kStartTime = "startTime_%s";
constexpr std::string_view kContNum = "ContNum_%s";
// %s takes a letter code and %d a number, so "M" and 3 give "QuestionNumber_M_3". These texts are
// the names on disk: changing one character, even to mend a spelling, leaves the values already
// saved under the old name unreachable.
constexpr std::string_view kQuestionNumber = "QuestionNumber_%s_%d";
constexpr std::string_view kMotion = "motion_%s_%d";
constexpr std::string_view kIsAnswered = "isAnswered_%s_%d";
constexpr std::string_view kMessageReady = "MessageReady_%s_%d";
constexpr std::string_view kMailFlag = "mailFlag_%s_%d";
constexpr std::string_view kIsEnd = "isEnd_%s_%d";
constexpr std::string_view kRandomWait = "randomWait_%s_%d";
constexpr std::string_view kRandomReadWait = "randomReadWait_%s_%d";
constexpr std::string_view kNoAnswerStatus = "noAnswerStatus_%s_%d";
constexpr std::string_view kSplogStatus = "splogStatus_%s_%d";
constexpr std::string_view kLastAnswerTime = "lastAnswerTime_%s_%d";
constexpr std::string_view kMailReadTime = "mailReadTime_%s_%d";
constexpr std::string_view kReaded = "Readed_%s_%d";
constexpr std::string_view kQLock = "QLock_%s_%d";
constexpr std::string_view kLockNoti = "lockNoti_%s_%d";
// The first number is the character index and the second the question index, so "anwser_M_3_12" is
// question 12 of character 3. The order must agree with the lists passed to fill() below.
constexpr std::string_view kAnwser = "anwser_%s_%d_%d";
constexpr std::string_view kAnwserTime = "anwserTime_%s_%d_%d";
constexpr std::string_view kQusetionTime = "QusetionTime_%s_%d_%d";
constexpr std::string_view kMailReaded = "mailReaded_%s_%d_%d";
constexpr std::string_view kGiftSee = "giftSee_%s_%d";
constexpr std::string_view kGoodEnd = "goodEnd_%s_%d";
constexpr std::string_view kNotiText = "NotiText_%s_%d";

// Each row gives the format, the value type, the default in words and whether the entry is
// encrypted. The default is descriptive text and is not parsed here; some rows hold a phrase
// instead of a value. A new key needs a row here as well as its function, otherwise describe()
// returns null for it. Keys without placeholders come straight from their constexpr functions,
// which keeps the two texts identical.
constexpr KeyFormat kCatalogue[] = {
    // Player and first start.
    {isFirstTime(), T::Bool, "true", true},
    {gender(), T::String, "M", true},
    {myname(), T::String, "", true},
    {startDate(), T::String, "00", true},
    {kFirstPlayTime, T::String, "now, as epoch text", true},
    {kFirstPlayGender, T::Bool, "false", true},
    {kStartTime, T::String, "0", true},
    {kContNum, T::Int, "0", true},
    // State of one conversation.
    {kQuestionNumber, T::Int, "0", true},
    {kMotion, T::Int, "50", true},
    {kIsAnswered, T::Bool, "true", true},
    {kMessageReady, T::Bool, "false", true},
    {kMailFlag, T::Int, "0", true},
    {kIsEnd, T::Bool, "false", true},
    {kRandomWait, T::Int, "0", true},
    {kRandomReadWait, T::Int, "0", true},
    {kNoAnswerStatus, T::Int, "0", true},
    {kSplogStatus, T::Int, "0", true},
    {kLastAnswerTime, T::String, "0", true},
    {kMailReadTime, T::String, "the shown time's answer-time base", true},
    {kReaded, T::Bool, "false", true},
    {kQLock, T::Bool, "true", true},
    {kLockNoti, T::Bool, "false", true},
    {kAnwser, T::Int, "0", true},
    {kAnwserTime, T::String, "0 for reply pacing, 200010001200 for shown times", true},
    {kQusetionTime, T::String, "200010011200", true},
    {kMailReaded, T::Bool, "false", true},
    // Per partner.
    {kGiftSee, T::Bool, "false", true},
    {kGoodEnd, T::Bool, "false", true},
    {kNotiText, T::String, "", true},
    // Application, advertising and rewards.
    {canShow(), T::Bool, "false", true},
    {videoNotShow(), T::Bool, "false", true},
    {andCount(), T::Int, "1 before the increment, 0 when compared", true},
    {showNendCount(), T::Int, "0", true},
    {showImobile(), T::Bool, "false", true},
    {isPushUpOn(), T::Bool, "true", true},
    {lastVideoTime(), T::String, "0", true},
    {reviewSee(), T::Int, "0", true},
    // Plain entries.
    {keyNotif(), T::Bool, "true", false},
    {dialogFbLastTime(), T::Int, "0", false},
    {deviceId(), T::Int, "0", false},
    {houseAdsImageLink(), T::String, "", false},
    {houseAdsLink(), T::String, "", false},
    {houseAdsFreq(), T::Int, "not read", false},
    {houseAdsDownloadFlag(), T::Bool, "false", false},
    {houseAdsLastTime(), T::Int, "0", false},
    {houseAdsRefusedImage(), T::String, "", false},
    {houseAdsFailures(), T::Int, "0", false},
    {houseAdsRetryTime(), T::Int, "0", false},
    {dialogAdsLastTime(), T::Int, "0", false},
    {keyAudio(), T::Bool, "true", false},
    {keyAudioBgm(), T::Bool, "true", false},
    {keyAudioSfx(), T::Bool, "true", false},
    {keyAudioBgmVolume(), T::Float, "1.0", false},
    {keyAudioSfxVolume(), T::Float, "1.0", false},
};

// Expands %s with text and each %d with the next number.
std::string fill(std::string_view format, std::string_view text, std::initializer_list<int> numbers) {
    std::string out;
    // The extra 8 characters are only a hint to avoid regrowth; longer text or numbers still fit,
    // because the string grows as needed.
    out.reserve(format.size() + 8);
    auto number = numbers.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // The bound check keeps the read of the next character inside the format; a lone % at the
        // very end is copied as an ordinary character.
        if (format[i] == '%' && i + 1 < format.size()) {
            char spec = format[++i];
            if (spec == 's') out += text;
            // When the numbers run out, %d expands to nothing: the format "anwser_%s_%d_%d" with
            // "M" and only {3} would give "anwser_M_3_". The caller must supply one number per %d.
            if (spec == 'd' && number != numbers.end()) out += std::to_string(*number++);
            continue;
        }
        out += format[i];
    }
    return out;
}

// Runs fill() backwards with two cursors, f in the format and k in the key. For
// "QuestionNumber_M_12" the literal part takes k to 15, the letter to 16, the underscore to 17 and
// the digits to 19, the key's full length, so it matches.
bool matches(std::string_view format, std::string_view key) {
    size_t k = 0;
    for (size_t f = 0; f < format.size(); ++f) {
        if (format[f] == '%' && f + 1 < format.size()) {
            char spec = format[++f];
            if (spec == 's') {
                // Only a single M or F is accepted, whereas fill() inserts whatever text it is
                // given, so a key built with another code is not found in the catalogue.
                if (k >= key.size() || (key[k] != 'M' && key[k] != 'F')) return false;
                ++k;
            } else {
                // Takes the whole run of digits and needs at least one. The value is not
                // range-checked, so "QuestionNumber_M_99" matches, while a negative index fails at
                // its minus sign. The cast is needed because std::isdigit is undefined for
                // negative char values.
                size_t start = k;
                while (k < key.size() && std::isdigit(static_cast<unsigned char>(key[k]))) ++k;
                if (k == start) return false;
            }
            continue;
        }
        if (k >= key.size() || key[k] != format[f]) return false;
        ++k;
    }
    // The key must be used up as well as the format. Otherwise "KEY_AUDIO_BGM" would match the
    // earlier "KEY_AUDIO" row after 9 characters, and describe() would return the wrong entry.
    return k == key.size();
}

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const KeyFormat> catalogue() { return kCatalogue; }

const KeyFormat* describe(std::string_view key) {
    // Iterating by reference matters: the returned pointer is to the table's own row, not to a
    // loop copy that would be gone after the return.
    for (const KeyFormat& entry : kCatalogue)
        if (matches(entry.format, key)) return &entry;
    return nullptr;
}

// Any code but "M" plays with list F (the conversation scripts choose so),
// whose partners carry the letter "M".
std::string_view partnerList(std::string_view gender) { return gender == "M" ? "F" : "M"; }

// These four formats have no %d, hence the empty number list.
std::string firstPlayTime(std::string_view g) { return fill(kFirstPlayTime, g, {}); }
std::string firstPlayGender(std::string_view g) { return fill(kFirstPlayGender, g, {}); }
std::string startTime(std::string_view g) { return fill(kStartTime, g, {}); }
std::string contNum(std::string_view g) { return fill(kContNum, g, {}); }

std::string questionNumber(std::string_view g, int i) { return fill(kQuestionNumber, g, {i}); }
std::string motion(std::string_view g, int i) { return fill(kMotion, g, {i}); }
std::string isAnswered(std::string_view g, int i) { return fill(kIsAnswered, g, {i}); }
std::string messageReady(std::string_view g, int i) { return fill(kMessageReady, g, {i}); }
std::string mailFlag(std::string_view g, int i) { return fill(kMailFlag, g, {i}); }
std::string isEnd(std::string_view g, int i) { return fill(kIsEnd, g, {i}); }
std::string randomWait(std::string_view g, int i) { return fill(kRandomWait, g, {i}); }
std::string randomReadWait(std::string_view g, int i) { return fill(kRandomReadWait, g, {i}); }
std::string noAnswerStatus(std::string_view g, int i) { return fill(kNoAnswerStatus, g, {i}); }
std::string splogStatus(std::string_view g, int i) { return fill(kSplogStatus, g, {i}); }
std::string lastAnswerTime(std::string_view g, int i) { return fill(kLastAnswerTime, g, {i}); }
std::string mailReadTime(std::string_view g, int i) { return fill(kMailReadTime, g, {i}); }
std::string readed(std::string_view g, int i) { return fill(kReaded, g, {i}); }
std::string qLock(std::string_view g, int i) { return fill(kQLock, g, {i}); }
std::string lockNoti(std::string_view g, int i) { return fill(kLockNoti, g, {i}); }
// The list order fills the placeholders from left to right, so swapping i and q would silently
// address another conversation's entry.
std::string anwser(std::string_view g, int i, int q) { return fill(kAnwser, g, {i, q}); }
std::string anwserTime(std::string_view g, int i, int q) { return fill(kAnwserTime, g, {i, q}); }
std::string qusetionTime(std::string_view g, int i, int q) { return fill(kQusetionTime, g, {i, q}); }
std::string mailReaded(std::string_view g, int i, int m) { return fill(kMailReaded, g, {i, m}); }

// The letter here is that of the partner list, not of the player: for a player "M", partnerList()
// gives "F", and index 2 becomes "giftSee_F_2". Passing the player's own code would read the other
// list's entry.
std::string giftSee(std::string_view list, int i) { return fill(kGiftSee, list, {i}); }
std::string goodEnd(std::string_view list, int i) { return fill(kGoodEnd, list, {i}); }
std::string notiText(std::string_view g, int i) { return fill(kNotiText, g, {i}); }

}  // namespace keys
