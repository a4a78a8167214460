#include "common/units/unit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every quantity with its labels as shown and the factors derived independently from the
// physical definitions (1 cal = 4.187 J, 1 ft = 0.3048 m, 1 lb = 0.45359237 kg,
// 1 lbf = 4.4482216 N, 1 Btu = 1055.056 J, 1 Btu/lb = 2326 J/kg, 1 Btu/lb*F = 4186.8 J/kg*K).
struct Row {
    int id;
    const char* si;
    const char* cgs;
    const char* english;
    double siToCgs;     // physical
    double siToEnglish; // physical
};

constexpr double kFt = 0.3048, kLbf = 4.4482216, kBtu = 1055.056;

const Row kRows[] = {
    {0, "kg/m^3", "g/cm^3", "lb/ft^3", 1e-3, kFt* kFt* kFt / 0.45359237},
    {1, "J/kg*K", "cal/g*C", "Btu/lb*F", 1 / 4187.0, 1 / 4186.8},
    {2, "W/m*K", "cal/s*cm*C", "Btu/hr*ft*F", 1 / 418.7, kFt * 3600 / (1.8 * kBtu)},
    {3, "C", "C", "F", 1, 1},
    {4, "C", "C", "F", 1, 1},
    {5, "J/kg", "cal/g", "Btu/lb", 1 / 4187.0, 1 / 2326.0},
    {6, "kg/m*s", "P(g/cm.s)", "lbf*s/ft^2", 10, kFt* kFt / kLbf},
    {7, "/K", "/C", "/F", 1, 5.0 / 9.0},
    {8, "%", "%", "%", 1, 1},
    {9, "", "", "", 1, 1},
    {10, "N/m", "dyne/cm", "lbf/ft", 1000, kFt / kLbf},
    {11, "W/m^2*K", "cal/cm^2*s*C", "Btu/ft^2*hr*F", 1 / 41870.0, kFt* kFt * 3600 / (1.8 * kBtu)},
    {12, "W/m^2", "cal/cm^2*s", "Btu/ft^2*hr", 1 / 41870.0, kFt* kFt * 3600 / kBtu},
    {13, "m", "cm", "ft", 100, 1 / kFt},
    {14, "m^2", "cm^2", "ft^2", 1e4, 1 / (kFt * kFt)},
    {15, "m^3", "cm^3", "ft^3", 1e6, 1 / (kFt * kFt * kFt)},
    {16, "m/s", "cm/s", "ft/s", 100, 1 / kFt},
    {17, "m/s^2", "cm/s^2", "ft/s^2", 100, 1 / kFt},
    {18, "N/m^2", "dyne/cm^2", "lbf/ft^2", 10, kFt* kFt / kLbf},
    {19, "m*C", "cm*C", "ft*F", 100, 1.8 / kFt},
    {20, "m^2/s", "cm^2/s", "ft^2/hr", 1e4, 3600 / (kFt * kFt)},
    {21, "r.p.m", "r.p.m", "r.p.m", 1, 1},
    {22, "m/s", "cm/s", "ft/s", 100, 1 / kFt},
    {23, "m/s", "cm/s", "ft/s", 100, 1 / kFt},
    {24, "m/s", "cm/s", "ft/s", 100, 1 / kFt},
    {25, "C", "C", "F", 1, 1},
    {26, "kg", "g", "lb", 1000, 1 / 0.45359237},
    {27, "J", "cal", "Btu", 1 / 4.187, 1 / kBtu},
    {28, "kW", "kcal/s", "Btu/hr", 1 / 4.187, 1000 * 3600 / kBtu},
    {29, "%", "%", "%", 1, 1},
    {30, "", "", "", 1, 1},
    {31, "degree", "degree", "degree", 1, 1},
    {32, "m^2", "cm^2", "ft^2", 1e4, 1 / (kFt * kFt)},
    {33, "cal/s*cm^3", "cal/s*cm^3", "cal/s*cm^3", 1, 1},
    {34, "%", "%", "%", 1, 1},
};

CUnit UnitIn(int system) {
    CUnit u;
    u.setUnitSystem(system);
    return u;
}

void ExpectRel(double got, double want, double tol, const char* what, int id) {
    EXPECT_NEAR(got, want, std::fabs(want) * tol) << what << " of quantity " << id;
}

} // namespace

TEST(Unit, EveryQuantityRowConvertsBothWaysAsItsPhysicalDefinition) {
    static_assert(sizeof kRows / sizeof kRows[0] == QTY_COUNT);
    const CUnit si = UnitIn(0), cgs = UnitIn(1), eng = UnitIn(2);
    for (const Row& r : kRows) {
        EXPECT_EQ(si.getUnitLabel(r.id), r.si) << r.id;
        EXPECT_EQ(cgs.getUnitLabel(r.id), r.cgs) << r.id;
        EXPECT_EQ(eng.getUnitLabel(r.id), r.english) << r.id;
        if (CUnit::IsTemperature(r.id)) continue; // affine, tested below
        const float v = 3.0f;
        // 0.1 %: the stored factors carry four to five significant digits.
        ExpectRel(cgs.fromSI(r.id, v), v * r.siToCgs, 1e-3, "SI->CGS", r.id);
        ExpectRel(cgs.toSI(r.id, v), v / r.siToCgs, 1e-3, "CGS->SI", r.id);
        ExpectRel(eng.fromSI(r.id, v), v * r.siToEnglish, 1e-3, "SI->English", r.id);
        ExpectRel(eng.toSI(r.id, v), v / r.siToEnglish, 1e-3, "English->SI", r.id);
        // The two directions of each pair are reciprocals: a display round trip is exact up
        // to float rounding of the stored factors.
        ExpectRel(cgs.toSI(r.id, cgs.fromSI(r.id, v)), v, 1e-5, "CGS round trip", r.id);
        ExpectRel(eng.toSI(r.id, eng.fromSI(r.id, v)), v, 1e-4, "English round trip", r.id);
        // The set-up file uses the SI-to-CGS column.
        EXPECT_EQ(CUnit::ToCGS(r.id, v), cgs.fromSI(r.id, v)) << r.id;
        EXPECT_EQ(si.fromSI(r.id, v), v);
        EXPECT_EQ(si.toSI(r.id, v), v);
    }
}

TEST(Unit, UnsetValuesNeverConvert) {
    for (int system = -1; system <= 3; ++system) {
        const CUnit u = UnitIn(system);
        for (int id = 0; id < QTY_COUNT; ++id) {
            for (float v : {1e10f, 2e10f, 3.4e38f}) {
                EXPECT_EQ(u.fromSI(id, v), v) << system << " " << id;
                EXPECT_EQ(u.toSI(id, v), v) << system << " " << id;
                EXPECT_EQ(CUnit::ToCGS(id, v), v) << id;
            }
        }
    }
    // Just below the mark a value is converted.
    EXPECT_EQ(CUnit::ToCGS(QTY_VELOCITY, 9.99e9f), 9.99e9f * 100.0f);
}

TEST(Unit, TemperaturesAreCelsiusExceptInEnglish) {
    const CUnit si = UnitIn(0), cgs = UnitIn(1), eng = UnitIn(2);
    for (int id : {3, 4, 25}) {
        EXPECT_FLOAT_EQ(eng.toSI(id, 212.0f), 100.0f);
        EXPECT_FLOAT_EQ(eng.fromSI(id, 100.0f), 212.0f);
        EXPECT_FLOAT_EQ(eng.fromSI(id, -40.0f), -40.0f);
        for (float v : {-273.0f, 25.0f, 1538.0f}) {
            EXPECT_EQ(cgs.toSI(id, v), v);
            EXPECT_EQ(cgs.fromSI(id, v), v);
            EXPECT_EQ(si.toSI(id, v), v);
            EXPECT_EQ(CUnit::ToCGS(id, v), v);
        }
    }
}

TEST(Unit, KnownValuesAndUnknownInputs) {
    const CUnit cgs = UnitIn(1);
    EXPECT_FLOAT_EQ(cgs.fromSI(QTY_DENSITY, 7000.0f), 7.0f);
    EXPECT_FLOAT_EQ(cgs.fromSI(QTY_HTC, 1000.0f), 0.02388345f);
    EXPECT_FLOAT_EQ(CUnit::ToCGS(QTY_PRESSURE, 101325.0f), 1013250.0f);
    EXPECT_EQ(CUnit::ToCGS(-1, 5.0f), 5.0f); // an input without quantity
    EXPECT_EQ(CUnit::ToCGS(35, 5.0f), 5.0f);

    const CUnit odd = UnitIn(7);
    EXPECT_EQ(odd.fromSI(QTY_DENSITY, 7000.0f), 7000.0f);
    EXPECT_EQ(odd.toSI(QTY_TEMPERATURE, 212.0f), 212.0f);
    EXPECT_EQ(odd.getUnitLabel(QTY_DENSITY), "");
    EXPECT_EQ(cgs.getUnitLabel(-1), "");
    EXPECT_EQ(cgs.getUnitLabel(QTY_COUNT), "");
    EXPECT_EQ(cgs.fromSI(99, 3.0f), 3.0f);
}

TEST(Unit, DefaultsAndLengthLabel) {
    CUnit u;
    EXPECT_EQ(u.getUnitSystem(), 1);
    EXPECT_EQ(u.getMeasureUnit(), 0);
    EXPECT_EQ(u.getImporterUnit(), 0);
    EXPECT_EQ(u.getLengthUnitLabel(), "mm");
    u.setMeasureUnit(1);
    EXPECT_EQ(u.getLengthUnitLabel(), "in");
    EXPECT_STREQ(CUnit::SystemName(0), "MKS");
    EXPECT_STREQ(CUnit::SystemName(1), "CGS");
    EXPECT_STREQ(CUnit::SystemName(2), "BTU");
}

TEST(Unit, TemperatureLettersComeFromTheStringTable) {
    InitUnitTemperatureLabels("degC", "degF");
    EXPECT_EQ(CUnit::Label(1, QTY_SPECIFIC_HEAT), "cal/g*degC");
    EXPECT_EQ(CUnit::Label(2, QTY_TEMPERATURE), "degF");
    EXPECT_EQ(CUnit::Label(0, QTY_SPECIFIC_HEAT), "J/kg*K");
    EXPECT_EQ(CUnit::Label(0, QTY_LENGTH_TEMPERATURE), "m*degC");
    InitUnitTemperatureLabels("C", "F");
    EXPECT_EQ(CUnit::Label(2, QTY_THERMAL_EXPANSION), "/F");
}
