// The label of a 3-D view's scale bar, for both programs' views.
#pragma once

#include <string>

// The label for a length in millimetres: "150cm" for 1500, "250mm" for 250, "0.05mm" for
// 0.05 (as many decimals as the length's decade needs), "1.0mm" for 1. The number is written
// in the C locale; a length that is not a positive finite number (its logarithm would be
// taken) gives "0mm".
std::string FormatScaleLength(float length);
