// Saved values: any stored text decrypts to a value or to nothing, never a
// crash; every plain text survives encryption; Base64 has one spelling.
#include "engine/services/crypto.h"
#include "storage/data_encryptor.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string key = input.substr(0, input.size() % 17);
    DataEncryptor& encryptor = *DataEncryptor::getInstance();
    (void)encryptor.tryDecrypt(input, key);
    if (encryptor.decrypt(encryptor.encrypt(input, key), key) != input) std::abort();
    if (auto bytes = eng::crypto::base64Decode(input))
        if (eng::crypto::base64Encode(*bytes) != input) std::abort();  // a second spelling of the same bytes
    const std::string sealed = eng::crypto::xxteaEncrypt(input, key);
    if (eng::crypto::xxteaDecrypt(sealed, key) != input) std::abort();
    (void)eng::crypto::xxteaDecrypt(input, key);
    return 0;
}
