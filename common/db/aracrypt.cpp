#include "common/db/aracrypt.h"

#include "common/db/archivesettings.h"

#include <cstring>

namespace tn::db {

namespace {

// Register constants. The ones and zeros masks of a register cover the same top bits, set
// in the one and clear in the other. Changing any of them makes the installed key strings
// undecipherable, so they are fixed for good.
constexpr uint32_t kFeedbackA = 0xA3000019u, kOnesA = 0x80000000u, kZerosA = 0x7FFFFFFFu;
constexpr uint32_t kFeedbackB = 0x5000002Du, kOnesB = 0xC0000000u, kZerosB = 0x3FFFFFFFu;
constexpr uint32_t kFeedbackC = 0x1C000047u, kOnesC = 0xE0000000u, kZerosC = 0x1FFFFFFFu;
constexpr uint32_t kDefaultA = 0x13579BDFu, kDefaultB = 0x2468ACE0u, kDefaultC = 0xFDB97531u;
constexpr char kDefaultSeed[12] = {'T', 'n', 'V', 'a', 'l', '-', 'S', 'e', 'e', 'd', '#', '7'};
constexpr std::size_t kSeedLength = 12;

uint32_t Pack(const std::string& seed, std::size_t first) {
    uint32_t r = 0;
    for (std::size_t i = first; i < first + 4; ++i) {
        // Characters count as signed 8-bit values, sign-extended before they are ORed in.
        const int32_t c = static_cast<int8_t>(seed[i]);
        r = (r << 8) | static_cast<uint32_t>(c);
    }
    return r;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

ARACrypt::ARACrypt() : a_(kDefaultA), b_(kDefaultB), c_(kDefaultC) {}

void ARACrypt::SeedRegisters(std::string_view keyText) {
    keyText_.assign(keyText);
    std::string seed = keyText.empty() ? std::string(kDefaultSeed, kSeedLength) : std::string(keyText);
    for (std::size_t i = 0; seed.size() < kSeedLength; ++i)
        seed.push_back(seed[i]);
    a_ = Pack(seed, 0);
    b_ = Pack(seed, 4);
    c_ = Pack(seed, 8);
    if (a_ == 0) a_ = kDefaultA;
    if (b_ == 0) b_ = kDefaultB;
    if (c_ == 0) c_ = kDefaultC;
}

void ARACrypt::CipherByte(uint8_t& byte) {
    uint32_t outB = b_ & 1u, outC = c_ & 1u;
    uint8_t k = 0;
    for (int i = 0; i < 8; ++i) {
        if (a_ & 1u) {
            a_ = ((a_ ^ kFeedbackA) >> 1) | kOnesA;
            if (b_ & 1u) {
                b_ = ((b_ ^ kFeedbackB) >> 1) | kOnesB;
                outB = 1;
            } else {
                b_ = (b_ >> 1) & kZerosB;
                outB = 0;
            }
        } else {
            a_ = (a_ >> 1) & kZerosA;
            if (c_ & 1u) {
                c_ = ((c_ ^ kFeedbackC) >> 1) | kOnesC;
                outC = 1;
            } else {
                c_ = (c_ >> 1) & kZerosC;
                outC = 0;
            }
        }
        k = static_cast<uint8_t>((k << 1) | (outB ^ outC));
    }
    const uint8_t out = byte ^ k;
    if (out != 0) byte = out;
}

void ARACrypt::CipherString(std::string_view keyText, const uint8_t* input, std::size_t inputSize,
                            uint8_t* output) {
    SeedRegisters(keyText);
    for (std::size_t i = 0; i < inputSize && input[i] != 0; ++i) {
        uint8_t b = input[i];
        CipherByte(b);
        output[i] = b;
    }
}

std::vector<uint8_t> HexDecodeKeyString(std::string_view hex) {
    std::vector<uint8_t> out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return out;
}

std::string DecipherStoredKey() {
    const auto data = GetInstallationData();
    if (!data) return {};
    const std::vector<uint8_t> bytes = HexDecodeKeyString(data->keyString);
    if (bytes.empty()) return {};
    std::vector<uint8_t> out(bytes.size(), 0);
    ARACrypt crypt;
    crypt.CipherString(data->passPhrase, bytes.data(), bytes.size(), out.data());
    out.back() = 0;
    std::string key(reinterpret_cast<const char*>(out.data()));
    // The working copy held the key in clear; wipe it before the memory goes back.
    volatile uint8_t* p = out.data();
    for (std::size_t i = 0; i < out.size(); ++i)
        p[i] = 0;
    return key;
}

int GetDatabaseKey(char* buffer, std::size_t& length) {
    std::string key = DecipherStoredKey();
    if (key.empty()) return 0;
    int result = 1;
    if (!buffer) {
        length = key.size();
    } else if (length >= key.size()) {
        std::memcpy(buffer, key.data(), key.size());
        buffer[key.size()] = '\0';
    } else {
        result = 0;
    }
    volatile char* p = key.data();
    for (std::size_t i = 0; i < key.size(); ++i)
        p[i] = 0;
    return result;
}

} // namespace tn::db
