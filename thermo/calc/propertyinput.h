// The property input from a Scheil result, and the solid-state steps of an alloy family:
// what the calculation run and the family post-processing both hand on.
#pragma once

#include <string>
#include <vector>

namespace tn::thermo {

// Solid-state steps of the alloy family, read by the family post-processing.
extern std::vector<std::string> SolidStateSteps;

// Fills SolidStateSteps with the lines of the section "[START-SolidState-<family>-suspend]"
// .. "[END-SolidState-<family>-suspend]" (trimmed, markers left out). A file that cannot be
// opened prints "Couldn't open <path>" on standard error and leaves the list empty.
void loadSolidStateSteps(const std::string& stepsFile, const std::string& family);
// Writes resultPath + input: the property-input header naming the phases of the "MP[" lines
// of resultPath + scheil, then the Scheil file's lines. A Scheil file that cannot be opened
// ends the process with exit status 2 ("Couldn't open file summary.out" on standard
// error); an input file that cannot be written returns non-zero with a message.
int buildPropertyInputFromScheil(const std::string& scheil, const std::string& input);

} // namespace tn::thermo
