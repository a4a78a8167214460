// Oxide film: oxide forms on the free surface of the melt at the rate of the generation table
// and is carried with the melt (CarryWithMelt, meltcarry.cpp), as the inclusions are. The field
// is an amount per unit of the cell's volume; a dry cell holds none.
//
// Settings (OxideSettings, [OXIDE_INCLUSION_TRACKING]): the rate table over time (code 0), the
// filled fraction (1), the solidified fraction (2) or the temperature in °C (3), and its largest
// rate (used when the table holds a single point).
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

void TrackOxideInclusions() {
    const OxideSettings& st = *Oxide.Settings;
    float* C = Oxide.OxideFilm;
    // Generation on the open side of every surface cell.
    float* gain = ClearedGains();
    const CellListView& sl = Sec.SurfaceCellList;
    const PropertyTable& table = st.RateTable;
    const bool tabled = !table.empty() && table.count > 1;
    const int variable = table.dependency;
    float global = 0.0f;
    if (variable == 0) global = Sec.CurrentTime;
    if (variable == 1) global = Sec.FillingRate;
    if (variable == 2) global = Sec.SolidifiedRate;
#pragma omp parallel for schedule(static) if (sl.Count >= kParallelFrom)
    for (int32_t q = 1; q <= sl.Count; ++q) {
        const int i = sl.I[q], j = sl.J[q], k = sl.K[q];
        const int32_t n = Sec.Node(i, j, k);
        const int32_t c = Sec.GridToCell[n];
        const int side = Sec.SurfaceFlag[c];
        if (side < 1 || side > 6) continue;
        float rate = st.MaxGenerationRate;
        if (tabled) rate = table.At(variable == 3 ? Sec.ReferenceTemperature + Sec.Temperature[n] : global);
        float area;
        switch (side) {
        case 1: area = Sec.DY[j] * Sec.DZ[k] * Sec.OpenAreaX[c]; break;
        case 2: area = Sec.DY[j] * Sec.DZ[k] * Sec.OpenAreaX[Sec.GridToCell[n - 1]]; break;
        case 3: area = Sec.DX[i] * Sec.DZ[k] * Sec.OpenAreaY[c]; break;
        case 4: area = Sec.DX[i] * Sec.DZ[k] * Sec.OpenAreaY[Sec.GridToCell[n - Sec.IMAX]]; break;
        case 5: area = Sec.DX[i] * Sec.DY[j] * Sec.OpenAreaZ[c]; break;
        default: area = Sec.DX[i] * Sec.DY[j] * Sec.OpenAreaZ[Sec.GridToCell[n - Sec.IJMAX]]; break;
        }
        gain[c] += Sec.TimeStep * area * rate / Sec.CellVolume[c];
    }
    CarryWithMelt(C, gain, false);
}

} // namespace tn::compute
