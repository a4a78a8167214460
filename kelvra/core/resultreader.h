// The property result reader: a table of one row per temperature and one column per
// property (the engine's "zidoduzu.out", or an outside ".dat" export) into property curves,
// with six curves derived from them.
//
//   format        separators                   empty cell
//   engine (0)    blanks, tabs; runs count 1    none (runs of separators)
//   outside (1)   each tab                      a missing value of its column
//
// The header is the first line with at least two fields: field 1 the temperature's type, then
// one tag or caption per column (KELVRAMOD_TagToDataType). A later line with at least two
// fields is a row: its temperature, then the columns' values. -123456789 (its leading
// integer), an empty cell, text that is no number and a value that is not finite are gaps:
// that column gets no point for the row. Fields past the header's columns are ignored, and
// header texts are cut to 259 bytes.
//
// After reading, every x is in degrees Celsius (xType 2), every y in the module's unit of its
// type, points ascending in x. Then appended, in this order (each left out when its source
// is missing or not crossed): volume change (33) from MV-TOTAL, "Latent Heat" (32), "Solidus
// Temperature" (30) at liquid fraction 0.01 (a fraction of 1e-6 or less counts as solid), dynamic viscosity (35) above the solidus,
// "Liquidus Temperature" (31) at 0.99 (a fraction of 1 - 1e-6 or more counts as wholly
// liquid) and "Volume Change of Solidification Shrinkage" (34).
#pragma once

#include "kelvra/module/kelvramod.h"

#include <string>
#include <string_view>

namespace kelvra {

inline constexpr int kFormatEngine = 0;
inline constexpr int kFormatOutside = 1;
inline constexpr int kMissingValue = -123456789;
// A liquid fraction at or above this is the liquid's whole (a table written to ten digits
// may end at 0.9999999999).
inline constexpr double kWhollyLiquid = 1.0 - 1e-6;
// A liquid fraction at or below this is solid (the engine's Scheil tables keep some 1e-9 of
// liquid in every row below the last freezing step).
inline constexpr double kWhollySolid = 1e-6;

// 1 when the file was read (the target's former curves replaced); 0 when it cannot be opened
// (the target unchanged, the cause on the debug log). A file without a header gives 1 and
// no curves.
int ReadPropertyResultFile(const std::string& path, CMatProps& target, int format);
// The same over text in memory.
void ReadPropertyResultText(std::string_view text, CMatProps& target, int format);
// Writes the curves with a tag as an engine-layout table, each row one temperature of any of
// them, a curve without a point there written as -123456789; x in the curves' own type, y in
// the engine's units. Written atomically. 0 when the set holds no such curve or the file
// cannot be written.
int WriteResultTable(const std::string& path, const CMatProps& source);
// The temperature at which the Catmull-Rom segment from p1 to p2 (p0 and p3 its neighbours,
// as (temperature, fraction)) reaches the fraction `target`; 1 with it stored, 0 when the
// segment does not cross it.
int FindFractionTemperature(float& temperature, double target, const CurvePoint& p0, const CurvePoint& p1,
                            const CurvePoint& p2, const CurvePoint& p3);
// The first curve of a type; null when none.
const CMatPropData* FindCurve(const CMatProps& set, int yType);

} // namespace kelvra
