// Ram-speed recommendation of the high-pressure die-casting ram-speed dialog.
#pragma once

#include <string_view>

// Recommended ram speed for an alloy family ("Aluminum Alloy", "Zinc Alloy", "Magnesium
// Alloy", "Copper Alloy", compared exactly) from the casting weight (mode 0) or its average
// thickness (mode 1). Returns 0 for another family, another mode or x below 1.1920929e-7.
//
// The value is flat at the family's low value up to the lower border (weight 500, thickness
// 3), flat at its high value from the upper border (2500, 4) on, and between them runs
// piecewise linearly through the values of the two middle ranges at their centres (750 and
// 1750, 3.25 and 3.75). So it never jumps at a range border and never falls as x grows.
//
//   | mode | borders / centres      | Aluminum | Zinc | Magnesium, Copper |
//   | 0    | 500, 750, 1750, 2500   | 30 40 50 60 | 45 50 55 65 | 35 45 55 65 |
//   | 1    | 3, 3.25, 3.75, 4       | 30 40 50 60 | 45 50 55 65 | 35 45 55 65 |
float GetAlloyRamSpeedValue(std::string_view familyName, int mode, float x);
