// Unit model: the model keeps every value in SI (temperatures in degrees Celsius, geometry in
// millimetres) and converts only at the edges.
//
//   model (SI) --fromSI--> dialog display system ("MKS", "CGS" with calories, "BTU")
//   display    --toSI----> model
//   model (SI) --ToCGS---> solver set-up file (CGS with calories, 1 cal = 4.187 J)
//
// Rules every conversion keeps:
//   1. a value at or above 1e10 marks "unset" and is never converted, so it survives every
//      round trip;
//   2. temperatures (quantities 3, 4 and 25) are never multiplied by a factor: Celsius in the
//      model, the CGS display and the set-up file, Fahrenheit (affine) in the English display;
//   3. each quantity's two factors of a system pair are reciprocals, so a display round trip
//      returns the value up to float rounding.
//
// Settings (the preferences load and store them):
//   | setting          | preference      | values                         | default |
//   | measurement unit | "Unit_Measure"  | 0 millimetre, 1 inch           | 0       |
//   | importer unit    | "Unit_Importer" | 0 millimetre, 1 inch           | 0       |
//   | unit system      | "Unit_System"   | 0 "MKS", 1 "CGS", 2 "BTU"      | 1       |
#pragma once

#include <string>
#include <string_view>

// Quantity ids shared by the whole model (unit tables below, XML names in property.h).
enum : int {
    QTY_DENSITY = 0,
    QTY_SPECIFIC_HEAT = 1,
    QTY_THERMAL_CONDUCTIVITY = 2,
    QTY_LIQUIDUS_TEMPERATURE = 3,
    QTY_SOLIDUS_TEMPERATURE = 4,
    QTY_LATENT_HEAT = 5,
    QTY_DYNAMIC_VISCOSITY = 6,
    QTY_THERMAL_EXPANSION = 7,
    QTY_SHRINKAGE = 8,
    QTY_CRITICAL_SOLID_FRACTION = 9,
    QTY_SURFACE_TENSION = 10,
    QTY_HTC = 11,
    QTY_HEAT_FLUX = 12,
    QTY_HEIGHT = 13,
    QTY_AREA = 14,
    QTY_VOLUME = 15,
    QTY_VELOCITY = 16,
    QTY_ACCELERATION = 17,
    QTY_PRESSURE = 18,
    QTY_LENGTH_TEMPERATURE = 19,
    QTY_DIFFUSIVITY = 20,
    QTY_ROTATION_SPEED = 21,
    QTY_VELOCITY2 = 22,
    QTY_VELOCITY3 = 23,
    QTY_VELOCITY4 = 24,
    QTY_TEMPERATURE = 25,
    QTY_MASS = 26,
    QTY_ENERGY = 27,
    QTY_POWER = 28,
    QTY_PERCENTAGE = 29,
    QTY_DIMENSIONLESS = 30,
    QTY_ANGLE = 31,
    QTY_AREA2 = 32,
    QTY_VOLUMETRIC_HEAT_RATE = 33,
    QTY_PERCENTAGE2 = 34,
    QTY_COUNT = 35
};

// The value at and above which a number means "unset".
inline constexpr float UNSET_VALUE = 1e10f;

class CUnit {
public:
    enum System { SYSTEM_SI = 0, SYSTEM_CGS = 1, SYSTEM_ENGLISH = 2 };
    enum Measure { MEASURE_MM = 0, MEASURE_INCH = 1 };

    CUnit() = default;
    virtual ~CUnit();

    int getMeasureUnit() const { return measureUnit_; }
    void setMeasureUnit(int unit) { measureUnit_ = unit; }
    int getImporterUnit() const { return importerUnit_; }
    void setImporterUnit(int unit) { importerUnit_ = unit; }
    int getUnitSystem() const { return unitSystem_; }
    void setUnitSystem(int system) { unitSystem_ = system; }

    // Display value of the current system to SI. An unknown system, an unknown quantity id
    // and any value >= 1e10 pass unchanged.
    float toSI(int quantity, float value) const;
    // SI to the display value of the current system, under the same rules.
    float fromSI(int quantity, float value) const;

    // Unit text shown beside a value in the current system; empty for an unknown system or id.
    std::string getUnitLabel(int quantity) const;
    // "mm" or "in" after the measurement unit.
    std::string getLengthUnitLabel() const;

    static bool IsTemperature(int quantity) { return quantity == 3 || quantity == 4 || quantity == 25; }
    static bool IsValidQuantity(int quantity) { return quantity >= 0 && quantity < QTY_COUNT; }

    // The stored factors (1 for temperatures and unknown ids).
    static float FactorSIToCGS(int quantity);
    static float FactorCGSToSI(int quantity);
    static float FactorSIToEnglish(int quantity);
    static float FactorEnglishToSI(int quantity);
    // Label of a system's table (0 SI, 1 CGS, 2 English); empty for unknown ids or systems.
    static std::string Label(int system, int quantity);
    // Display names of the systems in the order the preferences page offers them.
    static const char* SystemName(int system);

    // A model value as the solver set-up file holds it (CGS with calories): unset values,
    // temperatures and unknown quantities (such as -1) are written as they are.
    static float ToCGS(int quantity, float value);

private:
    int measureUnit_ = MEASURE_MM;
    int importerUnit_ = MEASURE_MM;
    int unitSystem_ = SYSTEM_CGS;
};

// Appends the temperature letters (the program's string resources "C" and "F") to the labels
// that carry a temperature. Called once at start-up; without it the letters "C" and "F" are used.
void InitUnitTemperatureLabels(std::string_view celsius, std::string_view fahrenheit);
