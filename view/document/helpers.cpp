#include "view/document/helpers.h"

#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>

#ifndef TN_VIEW_FILE_VERSION
#define TN_VIEW_FILE_VERSION ""
#endif

namespace tn::view {

std::string FormatScaleLength(float length) {
    if (!(length > 0.0f) || !std::isfinite(length)) return "0mm";
    const int e = int(std::log10(double(length))); // truncated toward zero
    if (length > 1.0f) {
        if (e > 2) return tn::FormatC("%dcm", int(length / 10.0f));
        return tn::FormatC("%dmm", int(length));
    }
    // The decimals follow the decade: 0.5 -> 1, 0.05 -> 2; a tiny length is held to 9.
    int decimals = std::abs(e - 1);
    if (decimals > 9) decimals = 9;
    return tn::FormatC("%.*fmm", decimals, double(length));
}

std::string GetFileVersionText() {
    return TN_VIEW_FILE_VERSION;
}

std::string UIVersionFromFileVersion(std::string_view fileVersion) {
    std::string out;
    for (char c : fileVersion) {
        if (c == ' ') continue;
        out += c == ',' ? '.' : c;
    }
    return out;
}

std::string GetUIVersionString() {
    return UIVersionFromFileVersion(GetFileVersionText());
}

void TraceDebug(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = tn::VFormatC(format, args);
    va_end(args);
    if (text.size() > 511) text = std::string(tn::Utf8Prefix(text, 511));
    tn::DebugOut(text);
}

bool EqualsNarrow(std::u16string_view wide, std::string_view narrow) {
    return tn::Utf8ToUtf16(narrow) == wide;
}

} // namespace tn::view
