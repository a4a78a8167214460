// Tests only: texts that parse as floating-point numbers but name no finite value. Every
// place where a number enters the model from text, a file or a dialog refuses all of them.
#pragma once

namespace tn::testcases {

inline constexpr const char* kNonFiniteTexts[] = {
    "nan", "NaN", "-nan", "nan(0x7)", "inf", "-inf", "+inf", "Infinity", "-INFINITY", " inf ",
};

} // namespace tn::testcases
