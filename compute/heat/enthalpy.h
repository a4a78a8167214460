// Heat-capacity curves Cm(T) of every entity and the alloy's enthalpy constants, built once
// before the run loop from the density and specific-heat tables and, for the cast alloy, its
// liquidus, solidus and latent heat. H = Cm · (T − Tref) is the heat content relative to the
// reference temperature.
//
// Two forms for a cast alloy:
// - two-point: no specific-heat point outside the freezing range and ρcp rising through it;
//   no curve, Cs and Cl are the solid and liquid products, and ReferenceTemperature moves so
//   that Hl − Hs = ρ(mid)·L + (Cs + Cl)/2·(TL − TS) with Hs = Cs·(TS − Tref), Hl = Cl·(TL − Tref);
// - curve: trapezoid enthalpy through the specific-heat points, with points at TS, TL and at
//   Tref + 2·(TL − Tref), Cm linear between Cs and Cl inside the freezing range.
//
// The run-log text (C locale), for the caller to append to the run log:
//   58 "~" between new lines, " Enthalpy Curve (Cs, Cl, Tr, Hs, Hl) \n %f %f %f %f %f \n\n" per
//   cast alloy, then per entity "\n Entity %3d , Material %3d (Temp., Cm, H)\n" and
//   "%15e %15e %15e\n" per curve point, then " Enthalpy Curve Setting is Completed!\n\n".
#pragma once

#include "compute/heat/heatfields.h"

#include <string>

namespace tn::compute {

class InfoLog;

// Builds the curves of m.Entities and sets m.Alloy and (two-point form) the reference
// temperature. Appends the run-log text to `log`. Entities whose tables are empty get no
// curve. When several cast alloys give different constants the last one's hold, and a
// warning line says so.
void SetupEnthalpyCurves(HeatModel& m, std::string& log);

// The same, writing the text to the run log.
void SetupEnthalpyCurves(HeatModel& m, InfoLog* log);

} // namespace tn::compute
