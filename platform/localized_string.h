// Localised interface texts (dialog captions, share texts, reminder texts)
// from "localized_ja.json" on a Japanese device and "localized_en.json" on
// every other, found through the engine's file lookup. The file is read by the
// first lookup that succeeds and kept for the process; a missing or broken
// file is logged and every lookup gives its fallback until a read succeeds.
//
//   std::string ok = LocalizedString("TXT_OK", "ERROR");
#pragma once

#include <string>

std::string LocalizedString(const std::string& key, const std::string& fallback);

// Forgets the loaded texts, so that the next lookup reads the file again for
// the current device language (tests, and a language switch on the desktop).
void resetLocalizedStrings();
