/*
 * Hashes and checks passwords with libsodium's Argon2id. HashPassword trims the text, draws a
 * random salt and derives a 16-byte hash of the upper-cased text. It then joins the prefix, the
 * base64 salt, '$' and the base64 hash. VerifyPassword parses that form back, derives again with
 * the stored salt and compares in constant time; a value it cannot parse is checked as the older
 * NUL-prefixed form.
 */
#include "core/common/password.h"

#include <sodium.h>

#include <array>
#include <cstdint>

#include "core/common/errors.h"

namespace skar {

namespace {

constexpr std::string_view kPrefix = "$s1$";
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;  // 16
constexpr size_t kHashBytes = 16;
// Base64 without padding of 16 bytes.
constexpr size_t kEncodedBytes = 22;
// 4 + 22 + 1 + 22 gives 49 characters, one under the 50-character field.
constexpr size_t kHashTextSize = kPrefix.size() + kEncodedBytes + 1 + kEncodedBytes;
static_assert(kSaltBytes == 16);
static_assert(kHashBytes >= crypto_pwhash_BYTES_MIN);
static_assert(kHashTextSize <= kPasswordTextMax);

constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;

// The function-local static runs sodium_init once per process. A failed start is not retried, so
// every later call throws again.
void EnsureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw RuntimeFault(fault::kInvalidCall, "The password library could not be started");
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string Encode(const uint8_t* bytes, size_t size) {
    // 16 bytes give 22 base64 characters without padding, plus the terminating NUL, which the
    // 30-character buffer holds.
    std::array<char, kEncodedBytes + 8> buffer{};
    sodium_bin2base64(buffer.data(), buffer.size(), bytes, size, kBase64Variant);
    return std::string(buffer.data());
}

bool Decode(std::string_view text, uint8_t* bytes, size_t size) {
    if (text.size() != kEncodedBytes) return false;
    size_t length = 0;
    const char* end = nullptr;
    // The whole 22-character text must be consumed and must yield exactly size bytes. Any other
    // length or a stray character rejects the stored value.
    if (sodium_base642bin(bytes, size, text.data(), text.size(), nullptr, &length, &end, kBase64Variant) != 0)
        return false;
    return length == size && end == text.data() + text.size();
}

// The salt and hash of a stored text, when it is in the hash form.
bool ParseHash(std::string_view text, uint8_t* salt, uint8_t* hash) {
    if (text.size() != kHashTextSize || text.substr(0, kPrefix.size()) != kPrefix) return false;
    text.remove_prefix(kPrefix.size());
    // After the prefix, the salt fills the first 22 characters, so the separator must sit at index
    // 22 and the hash takes the rest.
    if (text[kEncodedBytes] != '$') return false;
    return Decode(text.substr(0, kEncodedBytes), salt, kSaltBytes) &&
           Decode(text.substr(kEncodedBytes + 1), hash, kHashBytes);
}

void Derive(std::string_view password, const uint8_t* salt, uint8_t* hash) {
    EnsureSodium();
    std::string upper = UpperCaseText(password);
    // Any nonzero return is reported as out of memory. The upper-cased copy is wiped on both
    // paths.
    if (crypto_pwhash(hash, kHashBytes, upper.data(), upper.size(), salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                      crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        sodium_memzero(upper.data(), upper.size());
        ThrowFault(fault::kOutOfMemory);
    }
    sodium_memzero(upper.data(), upper.size());
}

}  // namespace

std::string UpperCaseText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < text.size()) {
            // U+00C0..U+00FF are C3 80..C3 BF; the small letters U+00E0..U+00FE (not U+00F7, the division
            // sign) are C3 A0..C3 BE and their capitals lie 0x20 lower.
            auto next = static_cast<unsigned char>(text[i + 1]);
            // For example, C3 A9 becomes C3 89. A C3 that is the last byte falls through to the
            // final branch and is copied unchanged.
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) next = static_cast<unsigned char>(next - 0x20);
            out += static_cast<char>(c);
            out += static_cast<char>(next);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string HashPassword(std::string_view text) {
    EnsureSodium();
    std::array<uint8_t, kSaltBytes> salt{};
    std::array<uint8_t, kHashBytes> hash{};
    randombytes_buf(salt.data(), salt.size());
    // The fresh salt makes two hashes of the same password differ, so stored values can only be
    // checked with VerifyPassword, never compared with each other.
    Derive(TrimSpaces(text), salt.data(), hash.data());
    std::string result =
        std::string(kPrefix) + Encode(salt.data(), salt.size()) + "$" + Encode(hash.data(), hash.size());
    sodium_memzero(hash.data(), hash.size());
    return result;
}

bool HasOuterBlanks(std::string_view text) {
    // Only the space character counts; a tab at either end is kept.
    return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

bool IsPasswordHash(std::string_view text) {
    std::array<uint8_t, kSaltBytes> salt{};
    std::array<uint8_t, kHashBytes> hash{};
    return ParseHash(text, salt.data(), hash.data());
}

bool VerifyPassword(std::string_view stored, std::string_view typed) {
    std::array<uint8_t, kSaltBytes> salt{};
    std::array<uint8_t, kHashBytes> expected{};
    if (ParseHash(stored, salt.data(), expected.data())) {
        std::array<uint8_t, kHashBytes> actual{};
        Derive(typed, salt.data(), actual.data());
        bool same = sodium_memcmp(expected.data(), actual.data(), kHashBytes) == 0;
        sodium_memzero(actual.data(), actual.size());
        return same;
    }
    // Databases made before hashing: a NUL and the text; nothing stored at all is the empty password.
    std::string_view old = TrimSpaces(stored);
    if (old.empty()) return typed.empty();
    // A stored value that is neither a parseable hash nor NUL-prefixed never matches.
    if (old.front() != '\0') return false;
    // The typed text is upper-cased but not trimmed. The lengths are compared first because
    // sodium_memcmp needs buffers of equal size.
    std::string left = UpperCaseText(old.substr(1));
    std::string right = UpperCaseText(typed);
    EnsureSodium();
    return left.size() == right.size() && sodium_memcmp(left.data(), right.data(), left.size()) == 0;
}

}  // namespace skar
