// The label of a 3-D view's scale bar, for both programs' views.
#pragma once

#include <string>

// The label for a length in millimetres: "150cm" for 1500, "250mm" for 250, "0.05mm" for
// 0.05 (as many decimals as the length's decade needs), "1.0mm" for 1. The number is written
// in the C locale; a length that is not a positive finite number (its logarithm would be
// taken) gives "0mm".
std::string FormatScaleLength(float length);

// The scale bar's label as the pre-processor's view writes it: the same units as
// FormatScaleLength (centimetres from 1000 mm), but rounded and with at least two significant
// digits, so that the label never falls short of the bar by up to half ("1mm" under a bar of
// 1.99 mm): "150cm" for 1500, "250mm" for 250, "1.9mm" for 1.94, "0.50mm" for 0.5, "0.050mm"
// for 0.05. Not a positive finite number: "0mm".
std::string FormatScaleBarLength(float length);

// The bar itself in window pixels (y upwards) from x = left: 80 pixels between y = 14 and 20,
// the left half white and the right half grey (128, 128, 128), both at alpha 64, a black
// outline at alpha 128 and a middle tick. Blending is on only while it draws.
void DrawScaleBarBox(float left);
