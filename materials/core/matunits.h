// Unit systems of tnmaterials: the database keeps every value in SI (temperatures in degrees
// Celsius); the program shows and takes values in the system chosen on its toolbar.
//
//   system  toolbar  index in the toolbar list
//   0 SI    "MKS"    2
//   1 CGS   "CGS"    1   (calories: 1 cal = 4.187 J)
//   2 BTU   "BTU"    0
//
// Quantities 0 to 12 are the 13 material properties in the order of kPropertyKinds (PRP_ID =
// quantity + 1), 13 the heat-transfer coefficient, 27 the temperature of a curve's x axis;
// 3, 4 and 27 are temperatures. The factors are those of the pre-processor's unit model
// (common/units, another numbering), so both programs show the same value of a material.
//
// Convert rules:
//   1. a value of 1e10 or more marks "unset" and passes unchanged;
//   2. temperatures are never multiplied: C in SI and CGS, F (x * 1.8 + 32) in BTU;
//   3. an unknown source system gives -1e10 (an impossible conversion); a quantity outside
//      0 to 32 passes unchanged (a property the program does not know has no unit).
#pragma once

#include <string>
#include <string_view>

namespace tnmat {

enum : int {
    kQuantityCount = 33,
    kHtcQuantity = 13,
    kTemperatureQuantity = 27,
    kPropertyCount = 13,
};
enum UnitSystem : int { kSystemSI = 0, kSystemCGS = 1, kSystemBritish = 2 };

inline constexpr float kUnsetValue = 1e10f;
inline constexpr float kImpossibleConversion = -1e10f;

// The material properties, in PRP_ID order: the stored name (TB_PRP.PRP_NAME) and whether the
// property is a curve over temperature (else a single value).
struct PropertyKind {
    const char* name;
    bool curve;
};
extern const PropertyKind kPropertyKinds[kPropertyCount];

class CUnit {
public:
    // The program's one instance; SI until the toolbar changes it.
    static CUnit& GetInstance();

    int GetSystem() const { return system_; }
    void SetSystem(int system) { system_ = system; }

    // The label of `quantity` in the current system; empty for a system outside 0 to 2 or a
    // quantity outside 0 to 32.
    std::string GetUnitLabel(int quantity) const;
    // The label in a given system (same rules).
    static std::string UnitLabel(int quantity, int system);

    // `value` of `quantity` from system `from` to system `to` (single precision).
    static float Convert(int quantity, int from, int to, float value);
    // The factor that turns a value of `from` into one of `to` (1 for temperatures and for
    // equal systems); the table the conversions use.
    static float Factor(int quantity, int from, int to);

    // Composes the temperature labels once per process: `celsius` ("C", string 57656) after the
    // CGS labels of quantities 1, 2, 3, 4, 7, 13, 21, 27 and the SI labels of 3, 4, 21, 27;
    // `fahrenheit` ("F", string 57657) after their British labels. Later calls do nothing.
    static void AppendTemperatureLetters(std::string_view celsius = "C", std::string_view fahrenheit = "F");

    // The position (0 to 12) of a stored property name, compared exactly; -1 when none.
    static int FindPropertyIndex(std::string_view name);

    static bool IsTemperature(int quantity) { return quantity == 3 || quantity == 4 || quantity == 27; }

private:
    int system_ = kSystemSI;
};

} // namespace tnmat
