// Locale-independent number formatting and parsing.
//
// Numbers in the suite's files are always written and read in the C locale, whatever the
// user's locale (a GUI program runs with the user's locale set, where "%f" would write a
// decimal comma). FormatC takes printf formats and gives the same bytes under any locale.
// Parsers accept the whole text only (surrounding blanks allowed) and accept the
// three-digit exponent form ("1.250000e+001") as well.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tn {

std::string FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatC(const char* fmt, std::va_list args);
// fprintf in the C locale; returns what fprintf returns (negative on failure).
int FPrintfC(std::FILE* f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// False (and `out` unchanged) for empty, partial ("12abc") or out-of-range text, and for
// text naming no finite number ("nan", "inf").
bool ParseDouble(std::string_view text, double& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseInt32(std::string_view text, int32_t& out);
bool ParseInt64(std::string_view text, int64_t& out);
bool ParseUInt32(std::string_view text, uint32_t& out);

}  // namespace tn
