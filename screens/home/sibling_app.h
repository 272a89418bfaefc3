// The maker's sibling app, which the other tab's banner opens when it is
// installed (by its scheme) and otherwise sends to its page on the promotion
// server. The desktop registers the scheme as one the game may open.
#pragma once

inline constexpr const char* kSiblingAppScheme = "velmorandi";
inline constexpr const char* kSiblingAppUrl = "velmorandi://";
inline constexpr const char* kSiblingAppRedirect = "/r/velmor/a/";
