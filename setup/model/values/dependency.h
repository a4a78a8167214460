// Names of the dependency codes in the condition XML.
//
// Dependency codes are shared integers of the whole model: -1 none (a constant), 0 time,
// 1 filling ratio, 2 solid fraction, 3 temperature, 4 angle, 5 cycle, 6 displacement.
// Only 0 to 3 have XML names.
#pragma once

#include <string>
#include <string_view>

// "TIME", "FILLING_RATIO", "SOLIDIFICATION_RATIO", "TEMPERATURE"; empty for other codes.
std::string DependencyName(int dependency);
// The code of an XML name (exact comparison); -1 for every other text.
int DependencyFromName(std::string_view name);
