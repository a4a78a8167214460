#include "common/units/unit.h"

#include <array>

namespace {

struct QuantityRow {
    // Labels without the temperature letter where the row carries one (see kLetter*).
    const char* si;
    const char* cgs;
    const char* english;
    float siToCgs;
    float cgsToSi;
    float siToEnglish;
    float englishToSi;
};

// Factors as 32-bit floats; 1 cal = 4.187 J throughout. Temperature rows hold 1: they are
// never multiplied (see CUnit::toSI/fromSI).
//   Row 7 (per degree): a coefficient per kelvin is 5/9 of itself per degree Fahrenheit.
//   Row 19 (length times a temperature difference): 1 m*K = 3.28084 ft * 1.8 F.
//   Row 28 (kW): 1 kW = 3411.805 Btu/hr, the reciprocal of 0.0002931 kW per Btu/hr.
constexpr std::array<QuantityRow, QTY_COUNT> kRows = {{
    /* 0 */ {"kg/m^3", "g/cm^3", "lb/ft^3", 0.001f, 1000.0f, 0.062429767f, 16.018f},
    /* 1 */ {"J/kg*K", "cal/g*", "Btu/lb*", 0.00023883449f, 4187.0f, 0.00023883449f, 4187.0f},
    /* 2 */ {"W/m*K", "cal/s*cm*", "Btu/hr*ft*", 0.0023883448f, 418.7f, 0.5777008f, 1.731f},
    /* 3 */ {"", "", "", 1.0f, 1.0f, 1.0f, 1.0f},
    /* 4 */ {"", "", "", 1.0f, 1.0f, 1.0f, 1.0f},
    /* 5 */ {"J/kg", "cal/g", "Btu/lb", 0.00023883449f, 4187.0f, 0.00042992263f, 2326.0f},
    /* 6 */ {"kg/m*s", "P(g/cm.s)", "lbf*s/ft^2", 10.0f, 0.1f, 0.020885548f, 47.88f},
    /* 7 */ {"/K", "/", "/", 1.0f, 1.0f, 0.5555556f, 1.8f},
    /* 8 */ {"%", "%", "%", 1.0f, 1.0f, 1.0f, 1.0f},
    /* 9 */ {"", "", "", 1.0f, 1.0f, 1.0f, 1.0f},
    /* 10 */ {"N/m", "dyne/cm", "lbf/ft", 1000.0f, 0.001f, 0.0685401f, 14.59f},
    /* 11 */ {"W/m^2*K", "cal/cm^2*s*", "Btu/ft^2*hr*", 2.388345e-05f, 41870.0f, 0.17611836f, 5.678f},
    /* 12 */ {"W/m^2", "cal/cm^2*s", "Btu/ft^2*hr", 2.388345e-05f, 41870.0f, 0.3169572f, 3.155f},
    /* 13 */ {"m", "cm", "ft", 100.0f, 0.01f, 3.28084f, 0.3048f},
    /* 14 */ {"m^2", "cm^2", "ft^2", 10000.0f, 0.0001f, 10.764262f, 0.0929f},
    /* 15 */ {"m^3", "cm^3", "ft^3", 1000000.0f, 1e-06f, 35.310734f, 0.02832f},
    /* 16 */ {"m/s", "cm/s", "ft/s", 100.0f, 0.01f, 3.28084f, 0.3048f},
    /* 17 */ {"m/s^2", "cm/s^2", "ft/s^2", 100.0f, 0.01f, 3.28084f, 0.3048f},
    /* 18 */ {"N/m^2", "dyne/cm^2", "lbf/ft^2", 10.0f, 0.1f, 0.020885548f, 47.88f},
    /* 19 */ {"m*", "cm*", "ft*", 100.0f, 0.01f, 5.905512f, 0.16933334f},
    /* 20 */ {"m^2/s", "cm^2/s", "ft^2/hr", 10000.0f, 0.0001f, 38744.67f, 2.581e-05f},
    /* 21 */ {"r.p.m", "r.p.m", "r.p.m", 1.0f, 1.0f, 1.0f, 1.0f},
    /* 22 */ {"m/s", "cm/s", "ft/s", 100.0f, 0.01f, 3.28084f, 0.3048f},
    /* 23 */ {"m/s", "cm/s", "ft/s", 100.0f, 0.01f, 3.28084f, 0.3048f},
    /* 24 */ {"m/s", "cm/s", "ft/s", 100.0f, 0.01f, 3.28084f, 0.3048f},
    /* 25 */ {"", "", "", 1.0f, 1.0f, 1.0f, 1.0f},
    /* 26 */ {"kg", "g", "lb", 1000.0f, 0.001f, 2.2045856f, 0.4536f},
    /* 27 */ {"J", "cal", "Btu", 0.2388345f, 4.187f, 0.0009478673f, 1055.0f},
    /* 28 */ {"kW", "kcal/s", "Btu/hr", 0.2388345f, 4.187f, 3411.805f, 0.0002931f},
    /* 29 */ {"%", "%", "%", 1.0f, 1.0f, 1.0f, 1.0f},
    /* 30 */ {"", "", "", 1.0f, 1.0f, 1.0f, 1.0f},
    /* 31 */ {"degree", "degree", "degree", 1.0f, 1.0f, 1.0f, 1.0f},
    /* 32 */ {"m^2", "cm^2", "ft^2", 10000.0f, 0.0001f, 10.764262f, 0.0929f},
    /* 33 */ {"cal/s*cm^3", "cal/s*cm^3", "cal/s*cm^3", 1.0f, 1.0f, 1.0f, 1.0f},
    /* 34 */ {"%", "%", "%", 1.0f, 1.0f, 1.0f, 1.0f},
}};

// Rows whose labels end in a temperature letter: SI keeps K for 1, 2 and 11 (and 7).
bool TakesLetterSI(int q) {
    return q == 3 || q == 4 || q == 19 || q == 25;
}
bool TakesLetterOther(int q) {
    return q == 1 || q == 2 || q == 3 || q == 4 || q == 7 || q == 11 || q == 19 || q == 25;
}

struct Labels {
    std::array<std::array<std::string, QTY_COUNT>, 3> text;
    bool ready = false;
};

Labels& LabelTable() {
    static Labels labels;
    return labels;
}

void BuildLabels(std::string_view celsius, std::string_view fahrenheit) {
    Labels& l = LabelTable();
    for (int q = 0; q < QTY_COUNT; ++q) {
        l.text[0][q] = kRows[q].si;
        l.text[1][q] = kRows[q].cgs;
        l.text[2][q] = kRows[q].english;
        if (TakesLetterSI(q)) l.text[0][q] += celsius;
        if (TakesLetterOther(q)) {
            l.text[1][q] += celsius;
            l.text[2][q] += fahrenheit;
        }
    }
    l.ready = true;
}

} // namespace

CUnit::~CUnit() = default;

void InitUnitTemperatureLabels(std::string_view celsius, std::string_view fahrenheit) {
    BuildLabels(celsius, fahrenheit);
}

float CUnit::FactorSIToCGS(int q) {
    return IsValidQuantity(q) ? kRows[q].siToCgs : 1.0f;
}
float CUnit::FactorCGSToSI(int q) {
    return IsValidQuantity(q) ? kRows[q].cgsToSi : 1.0f;
}
float CUnit::FactorSIToEnglish(int q) {
    return IsValidQuantity(q) ? kRows[q].siToEnglish : 1.0f;
}
float CUnit::FactorEnglishToSI(int q) {
    return IsValidQuantity(q) ? kRows[q].englishToSi : 1.0f;
}

float CUnit::toSI(int quantity, float value) const {
    if (!IsValidQuantity(quantity)) return value;
    switch (unitSystem_) {
    case SYSTEM_CGS:
        if (value >= UNSET_VALUE || IsTemperature(quantity)) return value;
        return value * kRows[quantity].cgsToSi;
    case SYSTEM_ENGLISH:
        if (value >= UNSET_VALUE) return value;
        if (IsTemperature(quantity)) return (value - 32.0f) * 0.5555556f;
        return value * kRows[quantity].englishToSi;
    default:
        return value;
    }
}

float CUnit::fromSI(int quantity, float value) const {
    if (!IsValidQuantity(quantity)) return value;
    switch (unitSystem_) {
    case SYSTEM_CGS:
        if (value >= UNSET_VALUE || IsTemperature(quantity)) return value;
        return value * kRows[quantity].siToCgs;
    case SYSTEM_ENGLISH:
        if (value >= UNSET_VALUE) return value;
        if (IsTemperature(quantity)) return value * 1.8f + 32.0f;
        return value * kRows[quantity].siToEnglish;
    default:
        return value;
    }
}

float CUnit::ToCGS(int quantity, float value) {
    if (!IsValidQuantity(quantity) || value >= UNSET_VALUE || IsTemperature(quantity)) return value;
    return value * kRows[quantity].siToCgs;
}

std::string CUnit::Label(int system, int quantity) {
    if (!IsValidQuantity(quantity) || system < 0 || system > 2) return std::string();
    if (!LabelTable().ready) BuildLabels("C", "F");
    return LabelTable().text[system][quantity];
}

std::string CUnit::getUnitLabel(int quantity) const {
    return Label(unitSystem_, quantity);
}

std::string CUnit::getLengthUnitLabel() const {
    return measureUnit_ == MEASURE_MM ? "mm" : "in";
}

const char* CUnit::SystemName(int system) {
    switch (system) {
    case SYSTEM_SI:
        return "MKS";
    case SYSTEM_CGS:
        return "CGS";
    case SYSTEM_ENGLISH:
        return "BTU";
    default:
        return "";
    }
}
