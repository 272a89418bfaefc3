// XXTEA (Corrected Block TEA) over little-endian words with an appended length
// word, and strict standard Base64 (see crypto.h).
#include "engine/services/crypto.h"

#include <array>
#include <cstdint>
#include <vector>

namespace eng::crypto {
namespace {

// Encrypts and decrypts byte strings with XXTEA and converts bytes to and from Base64 text.
// Encryption packs the bytes into 32-bit words, appends the length, scrambles the words in place
// and unpacks them; decryption runs the same path backwards and uses the recovered length to drop
// the padding. The helpers hold no state, and byte order is fixed by shifts, so results do not
// depend on the machine.
constexpr uint32_t kDelta = 0x9E3779B9;
using Key = std::array<uint32_t, 4>;

uint32_t loadWord(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Bytes to words, zero-filling the last word.
std::vector<uint32_t> toWords(std::string_view bytes) {
    // Rounds up to whole words: 5 bytes need (5 + 3) / 4 = 2 words, the second holding one byte
    // and three zeros.
    std::vector<uint32_t> words((bytes.size() + 3) / 4, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        words[i / 4] |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * (i % 4));
    return words;
}

// length may be at most four times the word count. A shorter one cuts off the zero fill and the
// length word.
std::string toBytes(const std::vector<uint32_t>& words, size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(words[i / 4] >> (8 * (i % 4)));
    return bytes;
}

Key makeKey(std::string_view key) {
    unsigned char block[16] = {};
    for (size_t i = 0; i < key.size() && i < 16; ++i) block[i] = static_cast<unsigned char>(key[i]);
    return {loadWord(block), loadWord(block + 4), loadWord(block + 8), loadWord(block + 12)};
}

// y is the word after position p and z the word before it, both taken cyclically. e is 0..3, so (p
// & 3) ^ e stays a valid index into the four key words.
uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const Key& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void encryptWords(std::vector<uint32_t>& v, const Key& k) {
    const size_t n = v.size();
    if (n < 2) return;
    // Short inputs get more rounds: 2 words give 6 + 26 = 32, while 53 or more give 6.
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    uint32_t sum = 0, z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        // Each updated word becomes z for the next, so the words must be visited in ascending
        // order; the last one wraps round to v[0].
        for (size_t p = 0; p < n - 1; ++p) z = v[p] += mix(sum, v[p + 1], z, p, e, k);
        z = v[n - 1] += mix(sum, v[0], z, n - 1, e, k);
    }
}

void decryptWords(std::vector<uint32_t>& v, const Key& k) {
    const size_t n = v.size();
    if (n < 2) return;
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    // Starts from the sum that encryption ended with, modulo 2^32, then takes rounds and words in
    // reverse, so every mix() sees the same neighbours as when the word was encrypted.
    uint32_t sum = rounds * kDelta, y = v[0];
    while (rounds-- > 0) {
        uint32_t e = (sum >> 2) & 3;
        for (size_t p = n - 1; p > 0; --p) y = v[p] -= mix(sum, y, v[p - 1], p, e, k);
        y = v[0] -= mix(sum, y, v[n - 1], 0, e, k);
        sum -= kDelta;
    }
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet; -1 marks any other character, '=' included.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string xxteaEncrypt(std::string_view data, std::string_view key) {
    std::vector<uint32_t> words = toWords(data);
    // Empty data leaves this word alone, and encryptWords returns a single word unchanged, so the
    // result is four zero bytes.
    words.push_back(static_cast<uint32_t>(data.size()));
    encryptWords(words, makeKey(key));
    return toBytes(words, words.size() * 4);
}

std::string xxteaDecrypt(std::string_view data, std::string_view key) {
    // Also keeps words.back() below from reading an empty vector.
    if (data.empty() || data.size() % 4 != 0) return {};
    std::vector<uint32_t> words = toWords(data);
    decryptWords(words, makeKey(key));
    // Held in 64 bits so that length + 7 cannot wrap for a huge decrypted length. With n = 3 the
    // accepted lengths are 5 to 8.
    const uint64_t n = words.size();
    const uint64_t length = words.back();
    // The length must fall inside the last data word: 4N-7 <= L <= 4N-4.
    if (length + 7 < 4 * n || length > 4 * n - 4) return {};
    return toBytes(words, static_cast<size_t>(length));
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t left = bytes.size() - i;
        // Three bytes fill 24 bits from the top, and missing ones stay zero: "Ma" gives 0x4D6100,
        // sextets 19, 22 and 4, hence "TWE=".
        uint32_t chunk = uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (left > 1) chunk |= uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (left > 2) chunk |= uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        out.push_back(kAlphabet[(chunk >> 18) & 63]);
        out.push_back(kAlphabet[(chunk >> 12) & 63]);
        out.push_back(left > 1 ? kAlphabet[(chunk >> 6) & 63] : '=');
        out.push_back(left > 2 ? kAlphabet[chunk & 63] : '=');
    }
    return out;
}

// Empty text decodes to an empty string, not to nullopt.
std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        uint32_t chunk = 0;
        for (size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            // '=' may only fill the last one or two places of the final group.
            if (c == '=' && last && j >= 2 && (j == 3 || text[i + 3] == '=')) {
                ++pad;
                // Padding still shifts, so the bytes stay at the same bit positions as in a full
                // group.
                chunk <<= 6;
                continue;
            }
            int value = sextet(c);
            // A misplaced '=' ends up here too, since sextet() gives -1 for it.
            if (value < 0 || pad > 0) return std::nullopt;
            chunk = chunk << 6 | uint32_t(value);
        }
        // The bits below the last whole byte are zero in the one canonical form.
        if ((pad == 1 && (chunk & 0xFF) != 0) || (pad == 2 && (chunk & 0xFFFF) != 0)) return std::nullopt;
        out.push_back(static_cast<char>(chunk >> 16));
        if (pad < 2) out.push_back(static_cast<char>(chunk >> 8));
        if (pad < 1) out.push_back(static_cast<char>(chunk));
    }
    return out;
}

}  // namespace eng::crypto
