// The console driver's run: one material file, one calculation of the engine.
//
// Exit codes:
//   0        the engine ran the calculation to its end and left the property table
//   1        material type outside 0..10, a composition refused (an entry that is no
//            percentage, solutes over 100 %, no base, a pure metal), each named
//   2        no argument could be read as a material file (each one named with why)
//   4..255   the engine failed: a database error number n (n itself when it lies in
//            4..255, else 4 + n % 252); the same for a status s with which the engine
//            ended the process itself during one of its calls, so that its 2 for a database
//            it cannot open gives 6 and its 1 for a damaged one 5 (its 0 gives 4); 255 and
//            254 for runTmxCalc's -1 and -2 (the 8 bits of the result), 253 for a run that
//            left no property table or one the module would refuse (a line cut off, a value
//            no property can have: the reason is printed), or whose table could not be saved
//            in the result folder (a link at its name, a folder that cannot be written)
//
// Compositions: a content below kTraceLimit (0.01 wt%) is below what the engine's equilibria
// resolve (the minimiser does not converge reliably on less); it is taken as 0, with a note
// naming the element. The engine computes alloys: a composition of the base alone is refused
// with a message (a pure metal freezes at one temperature; its melting point and latent heat
// are handbook values).
#pragma once

#include "kelvra/core/matfile.h"

#include <cstdint>
#include <filesystem>

namespace kelvra {

inline constexpr int kExitNoTable = 253;
inline constexpr float kTraceLimit = 0.01f; // weight percent

// The engine's database error as an exit status that cannot be mistaken for 0 to 3.
int DatabaseErrorExit(uint32_t error);
// runTmxCalc's non-zero result as an exit status.
int CalculationErrorExit(int32_t result);
// The exit status of a process that the engine ends with `status` during one of its calls.
int EngineExitStatus(int status);

// Hands `record` (read from `file`) to the engine in the fixed order and runs it. `dataFolder`
// and `resultFolder` end with '/' and replace the record's own folders. The engine works in a
// private folder of its own (mkdtemp under the temporary folder, removed however the run
// ends); only the property table, zidoduzu.out, is saved to `resultFolder`, and with
// `keepEngineFiles` (kelvra -keep) the engine's other files of the top level as well (scheil.out,
// fort.11, ...: for checking the engine), each saved the same way.
int RunFromMaterialFile(MatCalcInput& record, const std::string& file, const std::string& dataFolder,
                        const std::string& resultFolder, bool keepEngineFiles = false);
// The composition as the engine takes it: traces below kTraceLimit set to 0 (a note for each
// in `notes`). False with `error` naming the element when an entry is no percentage, the
// solutes exceed 100 %, there is no base, or nothing but the base is left.
bool PrepareComposition(MatCalcInput& record, std::string& notes, std::string& error);
// Passes the used, non-zero entries to the engine, base first; 0 (nothing printed, no
// engine call) when there is no element besides the base or no base at all.
int ApplyComposition(const MatCalcInput& record);

} // namespace kelvra
