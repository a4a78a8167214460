// Small process-wide helpers of the post-processor: the scale bar's length label, the version
// texts of the program, the debugger trace and a narrow-to-wide comparison.
#pragma once

#include <string>
#include <string_view>

namespace tn::view {

// The label of the view's scale bar for a length in millimetres: "150cm" for 1500, "250mm"
// for 250, "0.05mm" for 0.05 (as many decimals as the length's decade needs), "1.0mm" for 1.
// The number is written in the C locale; a length that is not a positive finite number
// gives "0mm".
std::string FormatScaleLength(float length);

// The program's file version text ("0, 1, 0, 0"); empty when the build has none.
std::string GetFileVersionText();
// A file version text made into the interface version text: every "," becomes "." and every
// blank goes ("1, 2, 3, 4" gives "1.2.3.4").
std::string UIVersionFromFileVersion(std::string_view fileVersion);
// The interface version text of this program; a saved window layout of another version is
// discarded.
std::string GetUIVersionString();

// A formatted line to the debug output (cut at 511 characters).
void TraceDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when `narrow` (UTF-8, the Linux locale's code page) equals `wide` exactly.
bool EqualsNarrow(std::u16string_view wide, std::string_view narrow);

} // namespace tn::view
