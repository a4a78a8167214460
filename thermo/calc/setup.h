// The equilibrium set-up: ties the element and phase names of the settings to the database
// that has been read, keeps "(FE,NI)AL" dormant unless the alloy bears both aluminium and
// nickel (or the calculation steps compositions), opens the driving-force file of the
// dormant phases, and resets the components' potential conditions.
//
// The driving-force file is resultPath + "temp/dg.out" (the folder is made when missing), so
// that runs in different result folders never write one file; it is skipped, with a
// warning, when it cannot be created. Its rows (one per accepted step of types 1, 2, 4 and
// 11) hold per dormant phase its driving force d, d per gram, e = d + (d - d_prev) T /
// |tempStep| and e per gram.
#pragma once

namespace tn::thermo {

// Returns 0. A symbol or phase name the database does not know prints "Invalid component
// name in equilib.in = <name> " or "Invalid phase name in equilib.in = <name> " and ends
// the process with exit status 1.
int prepareEquilibrium();

// Opens the driving-force file unless it is open; false (with a warning) when it cannot be.
bool openDriftFile();

// The header "Temp        " and each dormant phase's name, and the rows, of the
// driving-force file; the driving forces of the dormant phases are computed at the current
// equilibrium.
void writeDriftHeader();
void writeDriftRow(double* composition);

} // namespace tn::thermo
