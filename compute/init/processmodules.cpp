#include "compute/init/processmodules.h"

#include "compute/init/castcontacts.h"
#include "compute/init/inithooks.h"
#include "compute/input/conditionreader.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tn::compute {

ProcessModuleSteps ProcessSteps;
ProcessModuleState ProcessModules;

ProcessModuleFlags ProcessModuleFlagsOf(const InputState& s) {
    ProcessModuleFlags f;
    const OptionalModules& o = s.Optional;
    f.RealFlowOn = o.Links.RealFlowOn;
    f.BackPressureOn = s.Process.BackPressureOn;
    f.StopperCount = o.Stoppers.Count;
    f.RotationOn = s.Models.Rotation.Enabled;
    f.BasinPresent = s.Modules.BasinPresent;
    f.PlungerCount = s.Modules.PlungerCount;
    f.OutletCount = s.Hpdc.OutletCount;
    f.CyclicCastingOn = s.Modules.CyclicCastingOn;
    f.MoldErosionOn = o.Erosion.On;
    f.FlowTracingOn = o.FlowTracingOn;
    f.ParticleTracingOn = s.Run.ParticleTracingOn;
    f.CoreGasOn = o.CoreGas.On;
    f.FastFlowOn = s.Modules.FastFlowOn;
    f.CastIronOn = o.CastIron.Enabled;
    f.CentrifugalOn = s.Modules.CentrifugalOn;
    f.AirEntrapmentOn = o.AirEntrapment.On;
    f.ChillTracingOn = o.Chill.On;
    f.ThermalStressOn = o.Stress.On;
    f.MisrunOn = o.Misrun.On;
    const int mode = s.Control.AnalysisRunMode;
    f.fillingRun = !(mode == 4 || (mode == 3 && s.Switches.SolidificationRunRaised == 1));
    return f;
}

namespace {

#define TN_STEP(name) CallInitStep(ProcessSteps.name, #name)

EntityCellRecord* RecordOf(int e) {
    auto& list = CastContacts.EntityCellList;
    return e >= 0 && e < int(list.size()) ? &list[std::size_t(e)] : nullptr;
}

} // namespace

void InitProcessModules(const InputState& s, const ProcessModuleFlags& f) {
    // Melt comes in through the gates, the volume gates, a pouring basin or a plunger's
    // sleeve. When the gates are the only way in and none of them can ever pour (pressure
    // gates at or below the atmosphere), the run would fill nothing and end as if complete.
    if (f.fillingRun && s.Inflow.GateCount > 0 && s.Process.VolumeGateCount <= 0 && f.BasinPresent <= 0 &&
        f.PlungerCount <= 0) {
        std::string gates;
        bool anyPours = false;
        for (int q = 1; q <= s.Inflow.GateCount && q < int(s.Inflow.Conditions.size()); ++q) {
            const GateCondition& c = s.Inflow.Conditions[std::size_t(q)];
            if (GateCanPour(c)) {
                anyPours = true;
                break;
            }
            gates += (gates.empty() ? "" : ", ") + std::string("gate ") + std::to_string(q) + " " +
                     std::to_string(int(std::lround(double(GatePressureBound(c)) / 10.0))) + " Pa";
        }
        if (!anyPours)
            throw RunFault("No gate can pour melt into the cavity: every gate is a pressure gate at or below the "
                           "atmospheric 101325 Pa (" + gates + "). Give the gates' pressures as absolute pressures "
                           "and start the run again.");
    }
    const SolverGrid& g = MeshGrid;
    ProcessModuleState& st = ProcessModules;
    if (f.RealFlowOn == 1) TN_STEP(BlockClosedCells);
    if (f.BackPressureOn == 1) TN_STEP(InitBackPressureVents);
    if (f.StopperCount > 0) TN_STEP(InitStoppers);

    const auto& map = FlowCells.GridToCell;
    const int gateEntities = s.Process.VolumeGateCount;
    st.GateEntityState.assign(std::size_t(std::max(gateEntities, 0)) + 1, 0);
    for (int r = 1; r <= gateEntities && r < int(s.Process.VolumeGates.size()); ++r) {
        EntityCellRecord* rec = RecordOf(s.Process.VolumeGates[r].Entity);
        float melt = 0.0f;
        if (rec)
            for (int c = 1; c <= rec->CellCount && c < int(rec->Cells.size()); ++c) {
                const int32_t n = map[rec->Cells[c]];
                FlowCells.CellState[n] = -4;
                FluidFractionOld[n] = FluidFraction[n] = 1.0f;
                FlowCells.WetFlag[n] = 1;
                melt += FluidFraction[n] * FlowCells.CellVolume[n];
            }
        st.GateEntityState[r] = 0;
        if (rec) rec->EntityMeltVolume = melt, rec->EntityLinkIndex = int16_t(r);
    }
    const int stalks = int(s.Process.Stalks.size()) - 1;
    if (stalks > 0) {
        st.StalkActiveCount = stalks;
        st.StalkPressurised.assign(std::size_t(stalks) + 1, 1);
        st.StalkReleaseTime.assign(std::size_t(stalks) + 1, 1e10f);
    }
    if (f.RotationOn == 1) TN_STEP(InitTilting);

    if (f.fillingRun) {
        if (f.BasinPresent > 0 && !f.CyclicCastingOn) TN_STEP(InitPouringBasin);
        if (f.PlungerCount > 0 && !f.CyclicCastingOn) TN_STEP(InitPlungerInlet);
    } else if (!f.CyclicCastingOn) {
        if (f.BasinPresent > 0) {
            st.BasinSetupFlag = st.BasinStepFlag = 0;
            st.BasinLimit = st.BasinOptionWord == 1 ? 1e10f : 0.0f;
            int* b = st.BasinBox;
            b[0] = b[2] = b[4] = 0, b[1] = b[3] = b[5] = 10000;
            st.BasinCastVolume = 0.0f;
            const auto& eon = s.Mesh.EntityOfNode;
            for (int k = 2; k <= g.KM1; ++k)
                for (int j = 2; j <= g.JM1; ++j)
                    for (int i = 2; i <= g.IM1; ++i) {
                        const int32_t n = g.ijk(i, j, k), e = eon[n];
                        if (s.Mesh.EntityMaterial[e] != 1) continue;
                        b[0] = std::max(b[0], i), b[1] = std::min(b[1], i), b[2] = std::max(b[2], j);
                        b[3] = std::min(b[3], j), b[4] = std::max(b[4], k), b[5] = std::min(b[5], k);
                        if (s.Mesh.EntityType[e] == 5) st.BasinCastVolume += FlowCells.CellVolume[map[n]];
                    }
            const float volume = st.BasinFillRatio * st.BasinCastVolume;
            if (volume > 0.0f) {
                CallInitStep(ProcessSteps.FillPouringBasin, "FillPouringBasin", volume);
                if (!ProcessSteps.AdjustPouringBasinVolume) CallInitStep(std::function<void()>(), "AdjustPouringBasinVolume");
                st.PouredVolume = ProcessSteps.AdjustPouringBasinVolume();
            }
            TN_STEP(CloseBasinGateFaces);
            float melt = 0.0f;
            if (const EntityCellRecord* rec = RecordOf(s.Inflow.Basin.BasinEntity))
                for (int c = 1; c <= rec->CellCount && c < int(rec->Cells.size()); ++c) {
                    const int32_t n = map[rec->Cells[c]];
                    melt += FluidFraction[n] * FlowCells.CellVolume[n];
                }
            st.BasinMeltFraction = melt / (1e-10f + st.BasinCastVolume);
            std::copy(FluidFraction, FluidFraction + FieldSizes.NCELL + 1, FluidFractionOld);
            st.BasinUpdateFlagA = 1, st.BasinUpdateFlagB = 0;
        }
        if (f.PlungerCount > 0) TN_STEP(PlungerEntSolid);
    }
    if (f.OutletCount > 0) TN_STEP(SetOutletFlags);
    for (int p = 1; p <= s.Process.FilterCount && p < int(s.Process.Filters.size()); ++p)
        if (EntityCellRecord* rec = RecordOf(s.Process.Filters[p].Entity)) rec->EntityLinkIndex = int16_t(p);
    for (int c = 1; c <= s.Channels.ChannelCount && c < int(s.Channels.Channels.size()); ++c)
        if (EntityCellRecord* rec = RecordOf(s.Channels.Channels[c].Entity)) rec->EntityLinkIndex = int16_t(c);

    TN_STEP(BuildRemovedEntityList);
    if (f.MoldErosionOn == 1) TN_STEP(InitMoldErosion);
    if (f.FlowTracingOn == 1) TN_STEP(InitFlowTracing);
    if (f.ParticleTracingOn == 1 && !f.CyclicCastingOn) TN_STEP(InitParticles);
    if (f.CoreGasOn == 1) TN_STEP(InitCoreGasArrays);
    if (f.FastFlowOn == 1) TN_STEP(InitFastFlow);
    if (f.CastIronOn) TN_STEP(SetupCastIronParameters);
    if (f.CentrifugalOn == 1) TN_STEP(InitCentrifugal);
    if (f.AirEntrapmentOn == 1) TN_STEP(ClearGasPocketField);
    if (f.CyclicCastingOn == 1) TN_STEP(InitCycleSleeveEvents);
    if (f.ChillTracingOn == 1) TN_STEP(InitChillTracing);
    if (f.ThermalStressOn == 1) TN_STEP(InitThermalStress);
    if (f.MisrunOn == 1) TN_STEP(InitMisrun);
}

#undef TN_STEP

}  // namespace tn::compute
