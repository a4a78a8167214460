#include "common/gl/scalelabel.h"

#include "platform/base/numfmt.h"
#include "platform/gl/glapi.h"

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

std::string FormatScaleBarLength(float length) {
    if (!(length > 0.0f) || !std::isfinite(length)) return "0mm";
    const double l = length;
    if (l >= 1000.0) return tn::FormatC("%ldcm", std::lround(l / 10.0));
    if (l >= 10.0) return tn::FormatC("%ldmm", std::lround(l));
    // Two significant digits: one decimal from 1 to 10, two from 0.1, three from 0.01 ...
    int decimals = 1 - int(std::floor(std::log10(l)));
    if (decimals < 1) decimals = 1;
    if (decimals > 9) decimals = 9;
    return tn::FormatC("%.*fmm", decimals, l);
}

void DrawScaleBarBox(float left) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float x0 = left, x1 = left + 40, x2 = left + 80;
    glBegin(GL_QUADS);
    glColor4ub(255, 255, 255, 64);
    glVertex2f(x0, 14), glVertex2f(x1, 14), glVertex2f(x1, 20), glVertex2f(x0, 20);
    glColor4ub(128, 128, 128, 64);
    glVertex2f(x1, 14), glVertex2f(x2, 14), glVertex2f(x2, 20), glVertex2f(x1, 20);
    glEnd();
    glColor4ub(0, 0, 0, 128);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x0, 14), glVertex2f(x2, 14), glVertex2f(x2, 20), glVertex2f(x0, 20);
    glEnd();
    glBegin(GL_LINES);
    glVertex2f(x1, 20), glVertex2f(x1, 14);
    glEnd();
    glDisable(GL_BLEND);
}
