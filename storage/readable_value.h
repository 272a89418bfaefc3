// The saved value of a key as the game reads it, for tools and the script
// driver's expect-saved line: the decrypted text form when the value is
// stored encrypted (an int "42", a bool "1"), else the stored value as text.
//
//   std::optional<std::string> q = storage::readableSavedValue("QuestionNumber_M_0");
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace storage {

// Nothing when the key is not saved; the stored text when it does not decrypt.
std::optional<std::string> readableSavedValue(std::string_view key);

}  // namespace storage
