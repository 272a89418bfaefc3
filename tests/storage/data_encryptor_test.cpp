// The stored text of every value must stay what the shipped game wrote, so
// these vectors were computed independently from the published XXTEA and
// Base64 definitions with the key "Pleat+moss/Q".
#include <gtest/gtest.h>

#include "storage/data_encryptor.h"

namespace {

constexpr const char* kKey = "Pleat+moss/Q";

struct Vector {
    const char* text;
    const char* stored;
};

const Vector kVectors[] = {
    {"", "AAAAAA=="},  // one length word, left unchanged
    {"0", "+OciQdssATE="},
    {"1", "2w89aAn/ewo="},
    {"42", "BXdua7UwVbM="},
    {"-1", "rL+yjpXhzyA="},
    {"hello", "ORBh/Yism2fZMIZM"},  // 5 bytes: 3 words, 16 characters
    {"M", "wsu7Q/a4d/k="},
    {"1e+10", "4Mpdylhr68KudKLO"},
    {"\xE6\x9E\x97 \xE5\xB0\x8F\xE9\x9B\xA8", "6L00j+FVMRbpduy+gc90nA=="},  // 林 小雨
};

TEST(DataEncryptor, EncryptsToTheStoredFormAndBack) {
    auto* enc = DataEncryptor::getInstance();
    for (const Vector& v : kVectors) {
        EXPECT_EQ(enc->encrypt(v.text, kKey), v.stored) << "text '" << v.text << "'";
        EXPECT_EQ(enc->decrypt(v.stored, kKey), v.text) << "stored " << v.stored;
    }
}

TEST(DataEncryptor, FailuresGiveTheEmptyTextAndAreToldApartFromIt) {
    auto* enc = DataEncryptor::getInstance();
    const char* broken[] = {
        "not base64 at all!",
        "0",                 // a plain number, as a plain entry would hold
        "IZj7EtwqjzQ=",      // two words, length word 0: below 4N - 7
        "akTS4gPxMEk=",      // two words, length word 9: above 4N - 4
        "////////////////",  // decrypts to noise
    };
    for (const char* stored : broken) {
        EXPECT_EQ(enc->decrypt(stored, kKey), "") << stored;
        EXPECT_FALSE(enc->tryDecrypt(stored, kKey).has_value()) << stored;
    }
    EXPECT_EQ(enc->tryDecrypt("AAAAAA==", kKey), std::optional<std::string>(""));
}

TEST(DataEncryptor, AnotherKeyDoesNotReadTheText) {
    auto* enc = DataEncryptor::getInstance();
    std::string stored = enc->encrypt("hello world", kKey);
    EXPECT_NE(enc->decrypt(stored, "another key"), "hello world");
}

}  // namespace
