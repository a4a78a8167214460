#include "compute/heat/cycleheat.h"

#include "compute/heat/heatstep.h"

namespace tn::compute {

void HeatWSC(HeatModel& m, CycleHeat& cyc) {
    const HeatScalars& s = m.S;
    const bool event = m.L.StageKind != nullptr && m.L.StageKind[m.L.CurrentStage] != 0;
    HeatStepSolves solves;
    solves.FastPass = [&] {
        if (event) {
            SetHeatWS_Event(m, cyc);
            CalHeatWSC_Event(m, cyc);
        } else {
            SetHeatWS_Cycle(m);
            CalHeatWSC_NoWork(m);
        }
    };
    solves.Implicit = [&] {
        if (event) {
            SetHeatWS_Event(m, cyc);
            CalHeatWSC_Event_OMP(m, cyc);
        } else {
            SetHeatWS_Cycle(m);
            CalHeatWSC_NoWork_OMP(m);
        }
    };
    solves.Jacobi = [&] {
        if (event)
            CalHeatWSC_Event_Jap(m, cyc);
        else
            CalHeatWSC_NoWork_Jap(m);
    };
    solves.Air = [&] { CalHeatAirC_OMP(m); };
    // The cycle step has no MT-SK branch: neither its scheme choice nor a factor cap.
    const bool implicit =
        s.SolidificationOnly != 0 || (s.FillingFinished == 1 && s.AirInCastTemperature == 1);
    HeatStepFrame(m, implicit, 0, solves);
}

} // namespace tn::compute
