// The final results the analysis layer computes when the field loader asks for them, and the
// project's eject-pin file: installed into the result layer once at start-up.
//
// | type | computed by                                   | first array     | second array  |
// |------|-----------------------------------------------|-----------------|---------------|
// | 7    | CProcessActionCombinedDefect on the project's | P, -1 off gate  | none          |
// |      | three inputs, gated by the final fill state   |                 |               |
// | 8    | CQSPCal, or the saved ".prd" when asked       | ranked value    | none          |
// | 41   | CEjectPinSet::MarkPinCells                    | pin marks       | none          |
// | 42   | CProcessActionSoldering                       | 1 at risk / 0   | temperature   |
// | 44   | CProcessActionLeak, then the machined parts   | 1 in a region   | leak index    |
// |      | read for drawing                              |                 |               |
// A soldering or leak analysis that cannot run says why in a message and loads nothing.
#pragma once

#include "view/results/gridarrays.h"

class CResultProject;

// Makes the result layer use this layer for the types above and for the ".ejp" file.
void InstallAnalysisLayer();

// One of the types above for the project; 1 with the arrays stored, 0 with nothing stored.
int LoadAnalysisFinal(CResultProject& project, int type, GridArray* vof, GridArray* value);

// The machined parts of the project's leak arguments, read for drawing in the colour of their
// medium (air grey, oil blue, water yellow).
void RebuildLeakSurfaces(CResultProject& project);
