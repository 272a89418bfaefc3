// Value encryption of the saved state; see data_encryptor.h.
#include "storage/data_encryptor.h"

#include "engine/services/crypto.h"

DataEncryptor* DataEncryptor::_dataEncryptor = nullptr;

DataEncryptor* DataEncryptor::getInstance() {
    if (!_dataEncryptor) _dataEncryptor = new DataEncryptor();
    return _dataEncryptor;
}

std::string DataEncryptor::encrypt(std::string_view text, std::string_view key) const {
    return eng::crypto::base64Encode(eng::crypto::xxteaEncrypt(text, key));
}

std::string DataEncryptor::decrypt(std::string_view base64, std::string_view key) const {
    return tryDecrypt(base64, key).value_or(std::string());
}

std::optional<std::string> DataEncryptor::tryDecrypt(std::string_view base64, std::string_view key) const {
    auto bytes = eng::crypto::base64Decode(base64);
    if (!bytes) return std::nullopt;
    std::string text = eng::crypto::xxteaDecrypt(*bytes, key);
    // The only block that legitimately decrypts to nothing is the empty text:
    // one all-zero length word, which encryption leaves unchanged.
    if (text.empty() && *bytes != std::string(4, '\0')) return std::nullopt;
    return text;
}
