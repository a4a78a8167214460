// Three numbers as one text "x,y,z", as the condition and model dialogs edit a point, a
// direction or a size in one field. Numbers are read in the C locale whatever the user's
// locale (a comma is the separator, never a decimal mark); a field that reads as an infinity
// or a NaN refuses the whole text. Each function comes for a text and for a control's text.
#pragma once

#include <QString>

class QWidget;

// 0 for an empty text (outputs unchanged). Otherwise the first three fields between commas
// (runs of commas are one separator, missing fields read as 0, further fields are ignored;
// a field that is not a number reads as 0) go into the outputs and the result is 1. A field
// that names no finite float refuses the text: 0, outputs unchanged. At most the first 258
// characters are read.
int ParseFloatTriple(const QString& text, float& x, float& y, float& z);
int ParseFloatTriple(const QWidget* window, float& x, float& y, float& z);

// The three values, each "%g", joined by commas (1,0.5,-2).
QString FormatFloatTriple(float x, float y, float z);
void FormatFloatTriple(QWidget* window, float x, float y, float z);

// False for an empty text; otherwise true unless the text holds exactly three fields
// between commas (empty fields between consecutive commas do not count).
bool IsMalformedTriple(const QString& text);
bool IsMalformedTriple(const QWidget* window);

// False (vector unchanged) for an empty or malformed text or a non-finite field; else the
// three fields into x, y and z.
template <class Vec>
bool ParseVec3(const QString& text, Vec& v) {
    float x = 0, y = 0, z = 0;
    if (IsMalformedTriple(text) || ParseFloatTriple(text, x, y, z) == 0) return false;
    v.x = x, v.y = y, v.z = z;
    return true;
}
QString TripleWindowText(const QWidget* window);
template <class Vec>
bool ParseVec3(const QWidget* window, Vec& v) {
    return ParseVec3(TripleWindowText(window), v);
}
