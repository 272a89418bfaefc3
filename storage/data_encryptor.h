// Turns a saved value's text into the stored text and back:
// Base64(XXTEA(text)) with the engine's XXTEA convention (length word
// appended, key zero-filled to 16 bytes). The key is the configured value key.
//
//   std::string stored = DataEncryptor::getInstance()->encrypt("42", key);
//   std::string text = DataEncryptor::getInstance()->decrypt(stored, key);  // "" on failure
#pragma once

#include <optional>
#include <string>
#include <string_view>

class DataEncryptor {
public:
    static DataEncryptor* getInstance();

    std::string encrypt(std::string_view text, std::string_view key) const;
    // The plain text, or "" when the input does not decode or decrypt.
    std::string decrypt(std::string_view base64, std::string_view key) const;
    // As decrypt, but tells a failure apart from a stored empty text.
    std::optional<std::string> tryDecrypt(std::string_view base64, std::string_view key) const;

private:
    DataEncryptor() = default;
    static DataEncryptor* _dataEncryptor;
};
