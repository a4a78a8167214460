// Line handling of the property input and the family post-processing files: lines are
// trimmed before any test; a key/value line's key is the text before its first '=', its
// value the text after it, both trimmed; numbers convert in the C locale (no number: 0).
#pragma once

#include <string>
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

} // namespace tn::thermo
