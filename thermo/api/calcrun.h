// The calculation run: runTmxCalc's order of stages, its progress reports, and the small
// utilities the property input and the family post-processing share.
//
// Stages of one run (percent and stage number reported to the callback just before each):
//
//   0   0   -
//   1   20  equilibrium set-up
//   2   40  calculation (for a Scheil run it ends by writing scheil.out); a run of another
//           calculation type ends here (its results are the step files), with a report at
//           100 percent; a Scheil run's scheil.out is copied to scheil.outmec
//   3   50  only "Cast Iron", the three nickel types, "Titanium Alloy", "Zirconium Alloy",
//           "Cobalt Alloy": inits/solidstate.ini's section of the family, then the family
//           post-processing (which writes the property input itself)
//           the other types, without a report: zidoduzu.in0 from scheil.out, then
//           zidoduzu.in from it
//   4   80  property stage (atomic masses, the property job, its CPU time)
//   6   100 -
//
// Invariants:
//   1. A callback that returns true stops the run right after its report: the later stages
//      do not run and their files are not written; runTmxCalc then returns 0.
//   2. A stage that fails ends the run at once (kRunStageFailed); files of earlier stages stay.
//   3. Without a loaded database nothing is reported and nothing is written (-1).
//
// The stages themselves are entries of calcStages, so that tests can put stand-ins where the
// run expects the calculation, the family post-processing and the property job.
#pragma once

#include "thermo/calc/propertyinput.h"
#include "thermo/db/textlines.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tn::thermo {

constexpr int32_t kRunNoDatabase = -1;
constexpr int32_t kRunStageFailed = -2;

struct CalcStages {
    int (*equilibriumSetup)();                  // stage 1
    int (*calculate)();                         // stage 2
    int (*familyPostProcessing)();              // stage 3
    int (*writePropertyInput)(const char* input, const char* output, int mode);
    int (*propertyJob)();                       // inside stage 4
};
extern CalcStages calcStages;
// The stages as this build has them (for tests that replace some and restore them).
CalcStages defaultCalcStages();

// The last progress report.
extern int32_t progressPercent;
extern uint32_t progressStage;

int32_t runTmxCalc();
// Atomic masses, the property job and "Total CPU_time = " with its processor seconds.
int runPropertyStage();
// The processor time of this process in seconds.
double processorSeconds();

} // namespace tn::thermo
