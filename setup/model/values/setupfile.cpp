/*
 * Turns set-up values into text or little-endian bytes on a caller's stream. All output ends in
 * putBytes, which alone touches the stream and clears ok_. text formats a whole string before
 * handing it over, and putFloat goes through putInt, so both share one byte order.
 */
#include "setup/model/values/setupfile.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

// A null stream is reported at the first non-empty write. A short write counts as failure,
// although part of the data may already be in the stream.
void CSetupFile::putBytes(const void* data, std::size_t size) {
    if (!ok_ || size == 0) return;
    if (f_ == nullptr || tn::Write(f_, data, size) != size) ok_ = false;
}

void CSetupFile::text(const char* fmt, ...) {
    if (!ok_) return;
    std::va_list args;
    va_start(args, fmt);
    const std::string s = tn::VFormatC(fmt, args);
    va_end(args);
    putBytes(s.data(), s.size());
}

void CSetupFile::putInt(int32_t v) {
    // Shifting the unsigned value fixes the byte order whatever the host's: 1 becomes 1, 0, 0, 0.
    const uint32_t u = static_cast<uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    putBytes(b, 4);
}

void CSetupFile::putFloat(float v) {
    uint32_t u;
    // Copies the bit pattern; a cast would convert the value and lose its fraction.
    std::memcpy(&u, &v, 4);
    putInt(static_cast<int32_t>(u));
}

void CSetupFile::putName(std::string_view name, std::size_t fieldBytes) {
    if (fieldBytes == 0) return;
    std::vector<char> field(fieldBytes, '\0');
    tn::WriteNameField(name, field.data(), fieldBytes);
    putBytes(field.data(), fieldBytes);
}

void CSetupFile::constantText(float value) {
    text("%d %d %.0e %e\n", 0, 1, 1e10, double(value));
}

void CSetupFile::constantBinary(float value) {
    putInt(0);
    putInt(1);
    putFloat(1e10f);
    putFloat(value);
}

std::string SetupTextWord(std::string_view name) {
    char field[256];
    tn::WriteNameField(name, field, sizeof field);
    std::string word(field);
    // Characters are replaced one for one, so "\r\n" becomes two underscores.
    for (char& c : word)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') c = '_';
    return word.empty() ? std::string("_") : word;
}
