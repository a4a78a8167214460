// Text encodings and narrow name fields.
//
// Inside the programs text is UTF-8. File formats that hold UTF-16 use UTF-16LE; fixed
// narrow name fields (256 or 260 bytes) hold UTF-8 cut at a character boundary. Invalid
// input sequences become U+FFFD; nothing here throws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tn {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// Windows-1252 (the code page older projects stored names in) to UTF-8. Never fails: the
// five bytes that code page leaves unassigned map to the C1 controls of the same value.
std::string Windows1252ToUtf8(std::string_view text);
// Text as XML 1.0 can carry it, the one rule for every XML file we write: broken UTF-8
// sequences become U+FFFD, characters XML forbids (controls other than tab, line feed and
// carriage return; U+FFFE, U+FFFF) are dropped.
std::string XmlSafeText(std::string_view text);

// The longest prefix of `utf8` of at most maxBytes bytes that ends on a character boundary.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t maxBytes);

// Fills field[0..fieldBytes) with at most fieldBytes-1 bytes of `text` (cut at a character
// boundary) and zero-pads the rest, so the field always ends with a NUL.
void WriteNameField(std::string_view text, char* field, std::size_t fieldBytes);
// The text of a narrow field up to its first NUL (or all fieldBytes when it has none).
std::string ReadNameField(const char* field, std::size_t fieldBytes);

// Case-blind comparison of ASCII letters (command-line switches, file extensions).
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);
// `s` without the blanks and tabs around it.
std::string_view TrimBlanks(std::string_view s);

}  // namespace tn
