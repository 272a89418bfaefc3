// Texts shared by the chat screen's files; see talk_parts.h.
#include "screens/talk/talk_parts.h"

#include <cstdio>

namespace talk {

std::string format(const char* pattern, int value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string format(const char* pattern, const std::string& value) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, value.c_str());
    return text;
}

std::string clockText(int64_t calendarStamp) {
    const std::string digits = std::to_string(static_cast<long long>(calendarStamp));
    // Stamps shorter than a calendar text show what they have instead of failing.
    std::string hhmm = digits.size() > 8 ? digits.substr(8, 4) : std::string();
    if (hhmm.size() >= 2) hhmm.insert(2, " : ");
    return hhmm;
}

std::string motionText(int motion) { return std::to_string(motion) + "%"; }

}  // namespace talk

namespace talk {

const char* endingSuffix(bool playerIsFemale, int n) {
    constexpr const char* kInvitation = "的邀请…？         ";
    constexpr const char* kSecret = "的秘密…   ";
    constexpr const char* kSurprise = "送来的惊喜！         ";
    if (playerIsFemale) {
        if (n == 3 || n == 9) return kInvitation;
        if (n == 4 || n == 6 || n == 8) return kSecret;
        return kSurprise;
    }
    if (n == 4 || n == 5) return kInvitation;
    if (n == 1 || n == 3 || n == 6 || n == 7 || n == 9) return kSecret;
    return kSurprise;
}

}  // namespace talk
