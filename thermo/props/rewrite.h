// The property input's block form from a Scheil result, in three text passes over files in
// resultPath (work files: output + "1", output + "2"):
//   1. every block lists, before its first "WP[" and "Y[" lines, the amounts of the phases
//      of earlier blocks (solids keep their last amount, a liquid that has gone is not
//      repeated); the first block without liquid gets explicit zero liquid lines;
//   2. amounts are rescaled so that the last Scheil point is fully solid:
//      liquid' = 1 - s / (1 - (1 - r)(s / r)^3), s = 1 - liquid, r = 1 - last liquid; the
//      solids share the new solid fraction in their old proportions;
//   3. solid compositions become amount-weighted averages of what was deposited step by step,
//      each block completes the phases it lacks from their last saved lines, and (full mode)
//      the liquid and solid fraction lines are written anew from the rescaled liquid.
// Lines after the first "T$" line are copied (full mode drops "MF" and "WF" lines).
#pragma once

namespace tn::thermo {

// 0 on success; 1 after a message on standard error when a file cannot be read or written.
int writePropertyInput(const char* input, const char* output, int fullMode);

} // namespace tn::thermo
