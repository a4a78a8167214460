#include "materials/core/matunits.h"

#include "common/units/unit.h"

#include <array>
#include <mutex>

namespace tnmat {

const PropertyKind kPropertyKinds[kPropertyCount] = {
    {"Density", true},
    {"Specific Heat", true},
    {"Thermal Conductivity", true},
    {"Liquidus Temperature", false},
    {"Solidus Temperature", false},
    {"Latent Heat", false},
    {"Kinematic Viscosity", true},
    {"Coefficient of Thermal Expansion", true},
    {"Volume Change of Solidification Shrinkage", false},
    {"Surface Tension", true},
    {"Critical Solid Fraction", false},
    {"Dynamic Viscosity", true},
    {"Permeability", true},
};

namespace {

struct QuantityLabels {
    const char* si;
    const char* cgs;
    const char* british;
    int shared; // the quantity of the pre-processor's unit model with the same factors
};

// Labels before the temperature letters are appended.
constexpr std::array<QuantityLabels, kQuantityCount> kQuantities = {{
    /* 0 density */ {"kg/m^3", "g/cm^3", "lb/ft^3", QTY_DENSITY},
    /* 1 specific heat */ {"J/kg*K", "cal/g*", "Btu/lb*", QTY_SPECIFIC_HEAT},
    /* 2 thermal conductivity */ {"W/m*K", "cal/s*cm*", "Btu/hr*ft*", QTY_THERMAL_CONDUCTIVITY},
    /* 3 liquidus */ {"", "", "", QTY_LIQUIDUS_TEMPERATURE},
    /* 4 solidus */ {"", "", "", QTY_SOLIDUS_TEMPERATURE},
    /* 5 latent heat */ {"J/kg", "cal/g", "Btu/lb", QTY_LATENT_HEAT},
    /* 6 kinematic viscosity: m^2/s scales as an area */ {"m^2/s", "cm^2/s", "ft^2/s", QTY_AREA},
    /* 7 thermal expansion */ {"/K", "/", "/", QTY_THERMAL_EXPANSION},
    /* 8 shrinkage */ {"%", "%", "%", QTY_SHRINKAGE},
    /* 9 surface tension */ {"N/m", "dyne/cm", "lbf/ft", QTY_SURFACE_TENSION},
    /* 10 critical solid fraction */ {"", "", "", QTY_CRITICAL_SOLID_FRACTION},
    /* 11 dynamic viscosity */ {"kg/m*s", "g/cm*s", "lbf*s/ft^2", QTY_DYNAMIC_VISCOSITY},
    /* 12 permeability */ {"m^2", "cm^2", "ft^2", QTY_AREA},
    /* 13 heat-transfer coefficient */ {"W/m^2*K", "cal/cm^2*s*", "Btu/ft^2*hr*", QTY_HTC},
    /* 14 heat flux */ {"W/m^2", "cal/cm^2*s", "Btu/ft^2*hr", QTY_HEAT_FLUX},
    /* 15 length */ {"m", "cm", "ft", QTY_HEIGHT},
    /* 16 area */ {"m^2", "cm^2", "ft^2", QTY_AREA},
    /* 17 volume */ {"m^3", "cm^3", "ft^3", QTY_VOLUME},
    /* 18 velocity */ {"m/s", "cm/s", "ft/s", QTY_VELOCITY},
    /* 19 acceleration */ {"m/s^2", "cm/s^2", "ft/s^2", QTY_ACCELERATION},
    /* 20 pressure */ {"N/m^2", "dyne/cm^2", "lbf/ft^2", QTY_PRESSURE},
    /* 21 length times temperature */ {"m*", "cm*", "ft*", QTY_LENGTH_TEMPERATURE},
    /* 22 area per time */ {"m^2/s", "cm^2/s", "ft^2/hr", QTY_DIFFUSIVITY},
    /* 23 rotation speed */ {"r.p.m", "r.p.m", "r.p.m", QTY_ROTATION_SPEED},
    /* 24 velocity */ {"m/s", "cm/s", "ft/s", QTY_VELOCITY2},
    /* 25 velocity */ {"m/s", "cm/s", "ft/s", QTY_VELOCITY3},
    /* 26 velocity */ {"m/s", "cm/s", "ft/s", QTY_VELOCITY4},
    /* 27 temperature */ {"", "", "", QTY_TEMPERATURE},
    /* 28 mass */ {"kg", "g", "lb", QTY_MASS},
    /* 29 energy */ {"J", "cal", "Btu", QTY_ENERGY},
    /* 30 power */ {"kW", "kcal/s", "Btu/hr", QTY_POWER},
    /* 31 percentage */ {"%", "%", "%", QTY_PERCENTAGE},
    /* 32 dimensionless */ {"", "", "", QTY_DIMENSIONLESS},
}};

bool TakesCelsiusInSI(int q) {
    return q == 3 || q == 4 || q == 21 || q == 27;
}
bool TakesTemperatureLetter(int q) {
    return q == 1 || q == 2 || q == 3 || q == 4 || q == 7 || q == 13 || q == 21 || q == 27;
}

struct LabelTable {
    std::array<std::array<std::string, kQuantityCount>, 3> text;
    LabelTable() {
        for (int q = 0; q < kQuantityCount; ++q) {
            text[0][q] = kQuantities[q].si;
            text[1][q] = kQuantities[q].cgs;
            text[2][q] = kQuantities[q].british;
        }
    }
};

LabelTable& Labels() {
    static LabelTable table;
    return table;
}

bool ValidQuantity(int q) {
    return q >= 0 && q < kQuantityCount;
}

// The factors of one quantity from the shared unit model, in the order SI to CGS, CGS to SI,
// SI to British, British to SI.
std::array<float, 4> Factors(int q) {
    const int s = kQuantities[q].shared;
    return {::CUnit::FactorSIToCGS(s), ::CUnit::FactorCGSToSI(s), ::CUnit::FactorSIToEnglish(s),
            ::CUnit::FactorEnglishToSI(s)};
}

} // namespace

CUnit& CUnit::GetInstance() {
    static CUnit instance;
    return instance;
}

std::string CUnit::UnitLabel(int quantity, int system) {
    if (!ValidQuantity(quantity) || system < 0 || system > 2) return {};
    return Labels().text[system][quantity];
}

std::string CUnit::GetUnitLabel(int quantity) const {
    return UnitLabel(quantity, system_);
}

void CUnit::AppendTemperatureLetters(std::string_view celsius, std::string_view fahrenheit) {
    static std::once_flag once;
    std::call_once(once, [&] {
        LabelTable& l = Labels();
        for (int q = 0; q < kQuantityCount; ++q) {
            if (TakesCelsiusInSI(q)) l.text[0][q] += celsius;
            if (TakesTemperatureLetter(q)) {
                l.text[1][q] += celsius;
                l.text[2][q] += fahrenheit;
            }
        }
    });
}

float CUnit::Factor(int quantity, int from, int to) {
    if (!ValidQuantity(quantity) || IsTemperature(quantity) || from == to) return 1.0f;
    const std::array<float, 4> f = Factors(quantity);
    const float siToCgs = f[0], cgsToSi = f[1], siToBritish = f[2], britishToSi = f[3];
    switch (from * 3 + to) {
    case 0 * 3 + 1:
        return siToCgs;
    case 0 * 3 + 2:
        return siToBritish;
    case 1 * 3 + 0:
        return cgsToSi;
    case 1 * 3 + 2:
        return cgsToSi * siToBritish;
    case 2 * 3 + 0:
        return britishToSi;
    case 2 * 3 + 1:
        return britishToSi * siToCgs;
    }
    return 1.0f;
}

float CUnit::Convert(int quantity, int from, int to, float value) {
    if (value >= kUnsetValue) return value;
    if (from < 0 || from > 2) return kImpossibleConversion;
    if (!ValidQuantity(quantity)) return value;
    if (IsTemperature(quantity)) {
        if (from != kSystemBritish && to == kSystemBritish) return value * 1.8f + 32.0f;
        if (from == kSystemBritish && (to == kSystemSI || to == kSystemCGS))
            return (value - 32.0f) * 0.5555556f;
        return value;
    }
    if (to < 0 || to > 2) return value;
    return Factor(quantity, from, to) * value;
}

int CUnit::FindPropertyIndex(std::string_view name) {
    for (int i = 0; i < kPropertyCount; ++i)
        if (name == kPropertyKinds[i].name) return i;
    return -1;
}

} // namespace tnmat
