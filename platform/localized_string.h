// Localised interface texts (dialog captions, share texts, reminder texts)
// from "localized_ja.json" on a Japanese device and "localized_en.json" on
// every other, found through the engine's file lookup. The file is read by the
// first lookup that succeeds and kept for the process; a missing or broken
// file is logged and every lookup gives its fallback until a read succeeds.
//
//   std::string ok = LocalizedString("TXT_OK", "ERROR");
#pragma once

#include "engine/services/json.h"

#include <string>
#include <string_view>
#include <vector>

std::string LocalizedString(const std::string& key, const std::string& fallback);

// Forgets the loaded texts, so that the next lookup reads the file again for
// the current device language (tests, and a language switch on the desktop).
void resetLocalizedStrings();

// What a localisation file may be: an object of texts within these limits.
inline constexpr eng::json::Limits kLocalizedLimits{256u << 10, 4, true};
inline constexpr const char* kLocalizedFiles[] = {"localized_en.json", "localized_ja.json"};

// Every key the game looks up; a file that lacks one shows its fallback ("ERROR") on screen.
const std::vector<std::string>& localizedKeysInUse();

// What is wrong with a localisation file's text, one line per fault (empty: sound).
std::vector<std::string> checkLocalizedFile(std::string_view text);
