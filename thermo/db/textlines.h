// Line handling of the property input and the family post-processing files: lines are
// trimmed before any test; a key/value line's key is the text before its first '=', its
// value the text after it, both trimmed; numbers convert in the C locale (no number: 0).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace tn::thermo {

// The trimmed lines of a file; false when it cannot be opened.
bool readTrimmedLines(const std::string& path, std::vector<std::string>& lines);
// Writes text through a temporary file renamed over path; false with a message on standard
// error naming the file.
bool writeTextFile(const std::string& path, const std::string& text);

inline bool beginsWith(std::string_view line, std::string_view text) { return line.substr(0, text.size()) == text; }
std::string lineKey(std::string_view line);
std::string lineValueText(std::string_view line);
// The text as a decimal number; 0 when it names none (or nothing finite).
double textNumber(std::string_view text);
inline double lineValue(std::string_view line) { return textNumber(lineValueText(line)); }

// Formatting a number failed.
class BadConversion : public std::runtime_error {
public:
    explicit BadConversion(const std::string& s) : std::runtime_error(s) {}
};

// Scientific notation with 8 digits after the point, C locale ("1.23456789e+02").
std::string stringify(double x);
// Every blank removed, every other character upper-cased.
std::string upperNoBlanks(std::string_view text);
// f / (1 - (1 - r) (f / r)^3), or f when |r - 1| < 1e-8; 1 minus that for "LIQUID".
double adjustPhaseFraction(double f, double r, std::string_view phase);
// The value of the first pair whose key equals key; "" when none does.
std::string lookupValue(const std::vector<std::pair<std::string, std::string>>& pairs, std::string_view key);

} // namespace tn::thermo
