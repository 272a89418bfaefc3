// XXTEA block encryption and standard Base64, in the convention the saved
// values use:
// - xxteaEncrypt appends the plaintext length as a little-endian 32-bit word
//   before encrypting; the key is zero-filled (or cut) to 16 bytes; the data is
//   processed as little-endian 32-bit words, 6 + 52 / n cycles.
// - xxteaDecrypt checks that length word and gives an empty result on any failure.
// - Base64 uses the standard alphabet with '=' padding and no line breaks;
//   decoding gives nothing for malformed input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng::crypto {

std::string xxteaEncrypt(std::string_view data, std::string_view key);
std::string xxteaDecrypt(std::string_view data, std::string_view key);

std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace eng::crypto
