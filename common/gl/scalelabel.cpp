#include "common/gl/scalelabel.h"

#include "platform/base/numfmt.h"

#include <cmath>
#include <cstdlib>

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
