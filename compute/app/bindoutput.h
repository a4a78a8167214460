// The result writers' side of the run wiring beyond bindviews.h.
#pragma once

namespace tn::compute {

// Points Out at the cell lists that initialisation calls build or rebuild (cast-cell list,
// flow cells, node lists, the plunger's partly covered cells).
void RebindOutputLists();
// Between two cycles: what other areas own and the cycle driver does not reset itself (the
// cast entities' volume sums and flag bytes, the tilting rotation, the filling bookkeeping's
// end flags, the positions in the run's four output lists and in the cycle's three, the
// writers' end-time records, the six per-node work arrays).
void ResetCycleExtras();
// Before a resumed run's input step writes the result project anew: its end-time lines, which
// the restart entry puts back.
void KeepResultEndLines();
// The pressure solve's iteration total a restart file restored (apart: the flow fields' header
// does not share a translation unit with the input settings).
void RestorePressureIterationTotal(long long total);
// The open, fluid, partly filled and wall node-list counts: the flow stage rebuilds the lists
// every step and keeps the counts in its own copy (the initialisation's copy holds them as the
// run began).
void GetFlowListCounts(int counts[4]);
void SetFlowListCounts(const int counts[4]);

} // namespace tn::compute
