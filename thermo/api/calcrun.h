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
// The stages themselves are entries of calcStages, so that the calculation, the family
// post-processing and the property job plug in where the run expects them; a stage this
// build does not have reports so and fails.
#pragma once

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

// Solid-state steps of the alloy family, read by the family post-processing.
extern std::vector<std::string> SolidStateSteps;

// Whether the property job has switched standard output to fixed notation with two
// decimals (it has written a table line); the CPU time line follows that format.
extern bool stdoutFixedTwoDecimals;

int32_t runTmxCalc();
// Atomic masses, the property job and "Total CPU_time = " with its processor seconds.
int runPropertyStage();
// Fills SolidStateSteps with the lines of the section "[START-SolidState-<family>-suspend]"
// .. "[END-SolidState-<family>-suspend]" (trimmed, markers left out). A file that cannot be
// opened prints "Couldn't open <path>" on standard error and leaves the list empty.
void loadSolidStateSteps(const std::string& stepsFile, const std::string& family);
// Writes resultPath + input: the property-input header naming the phases of the "MP[" lines
// of resultPath + scheil, then the Scheil file's lines. A Scheil file that cannot be opened
// ends the process with exit status 2 ("Couldn't open file summary.out" on standard
// error); an input file that cannot be written returns non-zero with a message.
int buildPropertyInputFromScheil(const std::string& scheil, const std::string& input);

// Formatting a number failed.
class BadConversion : public std::runtime_error {
public:
    explicit BadConversion(const std::string& s) : std::runtime_error(s) {}
};

// Scientific notation with 8 digits after the point, C locale ("1.23456789e+02").
std::string stringify(double x);
// Every blank removed, every other character upper-cased.
std::string upperNoBlanks(std::string_view text);
// f / (1 - (1 - r) (f / r)^3), or f when |r - 1| < 1e-8; 1 minus that for "LIQUID".
double adjustPhaseFraction(double f, double r, std::string_view phase);
// The value of the first pair whose key equals key; "" when none does.
std::string lookupValue(const std::vector<std::pair<std::string, std::string>>& pairs, std::string_view key);
// The processor time of this process in seconds.
double processorSeconds();

} // namespace tn::thermo
