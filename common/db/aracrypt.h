// Database key decipher: the three-register stream cipher ARACrypt and the key text it
// yields from the installation's enciphered key string and pass phrase.
//
// The database key is stored nowhere in clear: every open deciphers it afresh from the two
// installation values (archivesettings.h) and the caller drops it after use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tn::db {

// Byte-wise stream cipher of three linear feedback shift registers. Register A decides on
// every step whether B or C is clocked; the key stream bit is the XOR of the last output
// bits of B and C. Enciphering and deciphering are the same operation.
class ARACrypt {
public:
    ARACrypt();

    // Seeds from `keyText`, then ciphers each byte of `input` up to its first zero byte into
    // the same index of `output`; nothing else of `output` is written.
    virtual void CipherString(std::string_view keyText, const uint8_t* input, std::size_t inputSize,
                              uint8_t* output);
    // Seeds A, B and C from the key text (the default seed when it is empty), repeating it
    // cyclically to 12 characters.
    virtual void SeedRegisters(std::string_view keyText);
    // Ciphers one byte in place; a byte equal to its key-stream byte stays as it is, so the
    // output never holds a zero byte for a non-zero input.
    virtual void CipherByte(uint8_t& byte);
    virtual ~ARACrypt() = default;

    uint32_t registerA() const { return a_; }
    uint32_t registerB() const { return b_; }
    uint32_t registerC() const { return c_; }

private:
    std::string keyText_; // the pass phrase the registers were seeded from
    uint32_t a_, b_, c_;
};

// The enciphered key string's hex digits as bytes, two digits per byte, high digit first; a
// trailing odd digit is ignored. Empty when a digit is not hexadecimal.
std::vector<uint8_t> HexDecodeKeyString(std::string_view hex);

// The key text from the installation data: the decoded key string ciphered with the pass
// phrase, its last byte cleared, cut at its first zero. Empty when the installation data
// is missing or damaged.
std::string DecipherStoredKey();

// Key text for the database layer. With no buffer stores the key length in `length` and
// returns 1. With a buffer copies the key and a terminating zero when `length` is at least
// the key length (the buffer must hold length + 1 bytes) and returns 1; returns 0 and
// leaves the buffer unchanged when it is too short. Returns 0 when no key can be had.
int GetDatabaseKey(char* buffer, std::size_t& length);

} // namespace tn::db
