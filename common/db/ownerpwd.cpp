#include "common/db/ownerpwd.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace tn::db {
namespace {

constexpr std::string_view kPrefix = "$pbkdf2-sha256$";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64NoPad(const uint8_t* data, std::size_t size) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < size; ++i) {
        acc = (acc << 8) | data[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(acc >> bits) & 63];
        }
    }
    if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
    return out;
}

// Strict decoding: only the alphabet, no padding, no stray low bits.
bool DecodeBase64NoPad(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return bits < 6 && (acc & ((1u << bits) - 1)) == 0;
}

struct Verifier {
    int iterations = 0;
    std::vector<uint8_t> salt;
    std::vector<uint8_t> hash;
};

bool ParseVerifier(std::string_view stored, Verifier& v) {
    if (stored.substr(0, kPrefix.size()) != kPrefix) return false;
    std::string_view rest = stored.substr(kPrefix.size());
    if (rest.substr(0, 2) != "i=") return false;
    rest.remove_prefix(2);
    const std::size_t end = rest.find('$');
    if (end == std::string_view::npos || end == 0) return false;
    const std::string_view count = rest.substr(0, end);
    const auto [ptr, ec] = std::from_chars(count.data(), count.data() + count.size(), v.iterations);
    if (ec != std::errc() || ptr != count.data() + count.size()) return false;
    if (v.iterations < 1 || v.iterations > kOwnerPasswordMaxIterations) return false;
    rest.remove_prefix(end + 1);
    const std::size_t split = rest.find('$');
    if (split == std::string_view::npos) return false;
    return DecodeBase64NoPad(rest.substr(0, split), v.salt) && v.salt.size() == kSaltBytes &&
           DecodeBase64NoPad(rest.substr(split + 1), v.hash) && v.hash.size() == kHashBytes;
}

bool Derive(std::string_view password, const std::vector<uint8_t>& salt, int iterations,
            std::array<uint8_t, kHashBytes>& out) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(),
                             static_cast<int>(out.size()), out.data()) == 1;
}

} // namespace

std::string MakeOwnerPasswordValue(bool noPassword, std::string_view password, int iterations) {
    if (noPassword) return kNoOwnerPassword;
    if (iterations < 1 || iterations > kOwnerPasswordMaxIterations) return {};
    std::vector<uint8_t> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return {};
    std::array<uint8_t, kHashBytes> hash{};
    if (!Derive(password, salt, iterations, hash)) return {};
    std::string out(kPrefix);
    out += "i=" + std::to_string(iterations) + "$" + Base64NoPad(salt.data(), salt.size()) + "$" +
           Base64NoPad(hash.data(), hash.size());
    OPENSSL_cleanse(hash.data(), hash.size());
    return out;
}

bool IsOwnerPasswordVerifier(std::string_view stored) {
    Verifier v;
    return ParseVerifier(stored, v);
}

bool OwnerHasNoPassword(const std::optional<std::string>& stored) {
    return !stored || *stored == kNoOwnerPassword;
}

bool OwnerPasswordMatches(const std::optional<std::string>& stored, std::string_view typed) {
    if (OwnerHasNoPassword(stored)) return true;
    const std::string& value = *stored;
    if (std::string_view(value).substr(0, kPrefix.size()) == kPrefix) {
        Verifier v;
        if (!ParseVerifier(value, v)) return false;
        std::array<uint8_t, kHashBytes> hash{};
        if (!Derive(typed, v.salt, v.iterations, hash)) return false;
        const bool equal = CRYPTO_memcmp(hash.data(), v.hash.data(), kHashBytes) == 0;
        OPENSSL_cleanse(hash.data(), hash.size());
        return equal;
    }
    // An older clear-text password: compared as SHA-256 digests in constant time, so that
    // neither where the texts first differ nor their lengths show in the time taken.
    std::array<uint8_t, EVP_MAX_MD_SIZE> a{}, b{};
    unsigned int na = 0, nb = 0;
    if (EVP_Digest(value.data(), value.size(), a.data(), &na, EVP_sha256(), nullptr) != 1 ||
        EVP_Digest(typed.data(), typed.size(), b.data(), &nb, EVP_sha256(), nullptr) != 1 || na != nb)
        return false;
    return CRYPTO_memcmp(a.data(), b.data(), na) == 0;
}

} // namespace tn::db
