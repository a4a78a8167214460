#include "compute/heat/cycleheat.h"

#include "compute/heat/boundary.h"
#include "compute/heat/heatsolve.h"
#include "compute/heat/heatstep.h"
#include "compute/heat/properties.h"
#include "compute/state/runfault.h"

#include <algorithm>

namespace tn::compute {

void HeatWSC(HeatModel& m, CycleHeat& cyc) {
    HeatScalars& s = m.S;
    HeatGrid& g = m.G;
    const bool event = m.L.StageKind != nullptr && m.L.StageKind[m.L.CurrentStage] != 0;

    bool implicit = s.SolidificationOnly != 0;
    if (s.FillingFinished == 1 && s.SolidificationOnly == 0 && s.AirInCastTemperature == 1) {
        implicit = true;
        s.HeatRelaxation = 1.0f;
        s.HeatImplicitness = 1.0f;
    } else if (implicit) {
        s.HeatRelaxation = s.SolidificationOnly == 1 ? s.HeatRelaxationInput : 1.0f;
        s.HeatImplicitness = 1.0f;
    } else {
        s.HeatRelaxation = 1.0f;
        s.HeatImplicitness = 0.0f;
    }

    if (s.VariableAirTemperature == 1) {
        for (std::size_t e = 1; e < m.Entities.size(); ++e)
            m.Entities[e].AirTemperature = EntityAirTemperature(m, static_cast<int32_t>(e));
        const float cmAir = s.AirSpecificHeat * s.AirDensity;
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t n = g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q]);
            const int32_t c = g.GridToCell[n];
            if (g.CellState[c] <= 0 || !(g.FluidFraction[c] < s.WetThreshold)) continue;
            g.Temperature[n] =
                m.Entities[static_cast<std::size_t>(g.EntityOfNode[n])].AirTemperature - s.ReferenceTemperature;
            if (s.RunMode > 1) {
                g.EffectiveHeatCapacity[n] = cmAir;
                g.OldEnthalpy[n] = cmAir * g.Temperature[n];
            }
        }
    }

    const int32_t passes = FastFlowPassCount(s);
    if (passes > 0) {
        int32_t total = 0;
        for (int32_t p = 0; p < passes; ++p) {
            SetProperties(m);
            SetFD(m);
            if (event) {
                SetHeatWS_Event(m, cyc);
                CalHeatWSC_Event(m, cyc);
            } else {
                SetHeatWS_Cycle(m);
                CalHeatWSC_NoWork(m);
            }
            total += s.HeatIterations;
        }
        s.HeatIterations = total;
    } else {
        SetProperties(m);
        SetFD(m);
        if (implicit) {
            if (event) {
                SetHeatWS_Event(m, cyc);
                CalHeatWSC_Event_OMP(m, cyc);
            } else {
                SetHeatWS_Cycle(m);
                CalHeatWSC_NoWork_OMP(m);
            }
        } else {
            if (event)
                CalHeatWSC_Event_Jap(m, cyc);
            else
                CalHeatWSC_NoWork_Jap(m);
            if (s.AirInCastTemperature == 1) {
                SetHeatAir(m);
                CalHeatAirC_OMP(m);
            }
        }
    }

    ShrinkageAndSoluteStages(m);

    // No MT-SK cap here: the cycle loops have no microstructure branch.
    if (implicit) s.HeatStepFactor = AdaptHeatStepFactor(s.HeatStepFactor, s.HeatIterations, 0);
    if (s.CoreGasModel == 1 && s.CoreGasFinished == 0) s.HeatStepFactor = std::min(s.HeatStepFactor, 1.0f);
}

} // namespace tn::compute
