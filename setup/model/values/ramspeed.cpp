#include "setup/model/values/ramspeed.h"

namespace {

// Values at the lower border, the two range centres and the upper border, per family group
// (0 aluminium, 1 zinc, 2 magnesium and copper). The same values hold for both modes.
constexpr float kValues[3][4] = {{30, 40, 50, 60}, {45, 50, 55, 65}, {35, 45, 55, 65}};
constexpr float kKnots[2][4] = {{500, 750, 1750, 2500}, {3, 3.25f, 3.75f, 4}};

int FamilyGroup(std::string_view name) {
    if (name == "Aluminum Alloy") return 0;
    if (name == "Zinc Alloy") return 1;
    if (name == "Magnesium Alloy" || name == "Copper Alloy") return 2;
    return -1;
}

} // namespace

float GetAlloyRamSpeedValue(std::string_view familyName, int mode, float x) {
    const int family = FamilyGroup(familyName);
    if (family < 0 || mode < 0 || mode > 1 || x < 1.1920929e-7f) return 0.0f;
    const float* k = kKnots[mode];
    const float* v = kValues[family];
    if (x <= k[0]) return v[0];
    if (x >= k[3]) return v[3];
    int i = 0;
    while (x > k[i + 1])
        ++i;
    return v[i] + (x - k[i]) / (k[i + 1] - k[i]) * (v[i + 1] - v[i]);
}
