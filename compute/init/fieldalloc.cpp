/*
 * Turns the input state into allocated solver fields, writes the mesh part of the info log and
 * connects this work to the input hooks. AllocateFieldsAndReportGrid counts cavity nodes and empty
 * volume from the mesh and FlowCells, logs them, and allocates the field store last, with the
 * switches gathered by FieldStoreFlagsOf. MeshGrid and FlowCells must therefore be filled before
 * it runs. InstallInitHooks only stores the callbacks; the work happens when a hook is called.
 */
#include "compute/init/fieldalloc.h"

#include "compute/init/castcontacts.h"
#include "compute/input/flowcells.h"
#include "compute/input/solverinput.h"
#include "compute/input/infolog.h"
#include "compute/input/meshreader.h"

namespace tn::compute {

// Besides the input state this reads the global FlowCells, so calling it before the flow cells are
// built would give a wrong core node count.
FieldStoreFlags FieldStoreFlagsOf(const InputState& s) {
    FieldStoreFlags f;
    const OptionalModules& o = s.Optional;
    f.RunMode = s.Control.AnalysisRunMode;
    f.CyclicCastingOn = s.Modules.CyclicCastingOn;
    f.OxideOn = s.Process.Oxide.Enabled;
    f.GatePressureFlag = s.Switches.GatePressureFlag;
    f.TurbulenceOn = s.Run.TurbulenceOn;
    f.SurfaceTensionOn = s.Run.SurfaceTensionOn;
    f.OutletCount = s.Hpdc.OutletCount;
    f.SoluteCount = s.Process.SpeciesCount;
    f.FastFlowOn = s.Modules.FastFlowOn;
    f.MoldErosionOn = o.Erosion.On;
    f.BackPressureOn = s.Process.BackPressureOn;
    f.MtskModelOn = s.Models.Microstructure.MtskOn;
    // Any nonzero mode switches the model on; the mode itself is not passed on.
    f.ShrinkageModelOn = s.Run.ShrinkageModelMode != 0;
    f.ShrinkageVolumeOn = s.Switches.ShrinkageVolumeOn;
    f.CastIronEnabled = o.CastIron.Enabled;
    f.CastIronPressureParameterOnly = o.CastIron.PressureParameterOnly;
    f.CellCenteredSolver = o.Options.CellCenteredSolver;
    f.CoreGasOn = o.CoreGas.On;
    f.CoreGasBubbleTracking = o.CoreGas.GasBubbleTracking;
    f.CoreNodeCount = FlowCells.CoreGasCellCount; // per-core-node fields, numbered by the flow cells' core pass
    f.StayTimeOn = s.Switches.StayTimeOn;
    f.AirEntrapmentOn = o.AirEntrapment.On;
    f.ThermalStressOn = o.Stress.On;
    return f;
}

GridReportResult AllocateFieldsAndReportGrid(InputState& s, const ProjectPaths& paths, bool restarting,
                                             const GridReportInputs& in) {
    const SolverGrid& g = MeshGrid;
    const int32_t ncell = FlowCells.NCELL;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& mat = s.Mesh.EntityMaterial;
    const auto& type = s.Mesh.EntityType;
    // With cut cells the open volume fraction of the flow cell (the node arrays are gone by now).
    const bool realFlow = s.Optional.Links.RealFlowOn != 0 && FlowCells.CellVolumeFraction.size() == std::size_t(ncell) + 1;
    InfoLog log(&paths, 1, restarting);
    LogPartBanner(&log, 5, "Mesh Information");
    const char* plus = "+++++++++++++++++++++++++++++++++++++++++ \n";
    LogPrintf(&log, "%s", plus);
    LogPrintf(&log, "+++++ (1) Grid Number +++++++++++++++++++ \n");
    LogPrintf(&log, "%s", plus);
    LogPrintf(&log, "\n");
    int cavity = in.CavityNodeCount;
    // A negative count means the caller has none, so the interior nodes of material 1 are counted
    // here. Zero is taken as a real count.
    if (cavity < 0) {
        cavity = 0;
        for (int k = 2; k <= g.KM1; ++k)
            for (int j = 2; j <= g.JM1; ++j)
                for (int i = 2; i <= g.IM1; ++i) cavity += mat[eon[g.ijk(i, j, k)]] == 1;
    }
    const float ngrid = float(g.NGRID);
    LogPrintf(&log, "\tTotal       Grid Number  = %d ( 100.00 %%) \n", g.NGRID);
    // Percentages refer to NGRID, the whole grid: 300 cells out of 1200 print as 25.00 %.
    LogPrintf(&log, "\tCavity+Mold Grid Number  = %d (%6.2f %%)\n", ncell, double(100.0f * float(ncell) / ngrid));
    LogPrintf(&log, "\tCavity      Grid Number  = %d (%6.2f %%)\n", cavity, double(100.0f * float(cavity) / ngrid));
    LogPrintf(&log, "\n");
    GridReportResult r;
    const bool basin = s.Modules.BasinPresent > 0, plunger = s.Modules.PlungerCount > 0;
    for (int k = 2; k <= g.KM1; ++k)
        for (int j = 2; j <= g.JM1; ++j)
            for (int i = 2; i <= g.IM1; ++i) {
                const int32_t n = g.ijk(i, j, k), e = eon[n];
                if (mat[e] != 1) continue;
                const int t = type[e];
                // These entity types are left out of the empty volume only if the matching feature
                // is present. Without a basin, for example, cast nodes of type 5 count like any
                // others.
                if ((t == 5 && basin) || (t == 4 && plunger) || (t == 16 && in.GateEntityCount > 0) ||
                    (t == 7 && in.PorousEntityCount > 0) || (t == 13 && in.StopperCount > 0))
                    continue;
                // With real flow on, a cell of 0.5 x 0.5 x 0.5 cm and an open fraction of 0.4 adds
                // 0.125 * 0.4 = 0.05 cm^3. It still counts as one whole cell in EmptyCellCount.
                const float v = g.dx[i] * g.dy[j] * g.dz[k] * (realFlow ? FlowCells.CellVolumeFraction[FlowCells.GridToCell[n]] : 1.0f);
                ++r.EmptyCellCount;
                r.EmptyVolume += v;
            }
    LogPrintf(&log, "%s", plus);
    LogPrintf(&log, "+++++ (2) Empty Volume Information ++++++ \n");
    LogPrintf(&log, "%s", plus);
    LogPrintf(&log, "\n");
    LogPrintf(&log, "\tNumber of Emp Cell     = %5d \n", r.EmptyCellCount);
    LogPrintf(&log, "\tVolume of Emp Cell     = %.5e cm^3 \n", double(r.EmptyVolume));
    LogPrintf(&log, "\n");
    // Without inflow the section is dropped, as a filling time would have no meaning.
    if (in.InflowRate > 1e-10f) {
        LogPrintf(&log, "%s", plus);
        LogPrintf(&log, "+++++ (3) Gate Information ++++++++++++++ \n");
        LogPrintf(&log, "%s", plus);
        LogPrintf(&log, "\n");
        LogPrintf(&log, "\tNumber of Cell of Gate = %10d \n", in.GateCellCount);
        LogPrintf(&log, "\tInlet flow rate        = %10.5f cm^3/s \n", double(in.InflowRate));
        // An empty volume of 500 cm^3 at 250 cm^3/s gives 2 s.
        LogPrintf(&log, "\tEstimated filling time = %10.5f sec \n", double(r.EmptyVolume / (1e-10f + in.InflowRate)));
        LogPrintf(&log, "\n");
    }
    LogPrintf(&log, "\n");
    log.Close();
    // The report above needs no solver field, so the allocation can wait until the log is closed.
    // The entity and material arrays are passed as raw pointers into s.Mesh.
    AllocateFieldStore(FieldStoreFlagsOf(s), g.IMAX, g.JMAX, g.KMAX, ncell, eon.data(), mat.data(), int32_t(mat.size()));
    return r;
}

// Either callback may be empty; default inputs are then used.
void InstallInitHooks(SolverInputHooks& hooks, const SolverInputArgs& args, std::function<ContactInputs()> contacts,
                      std::function<GridReportInputs()> report) {
    ProjectPaths paths;
    paths.projectName = paths.basePath = args.projectName;
    paths.projectFolder = args.projectFolder;
    // A project named "part" gets the result folder "part_Res".
    paths.resultFolder = args.projectName + "_Res";
    paths.compressed = args.compressed;
    const bool restarting = args.restarting;
    // The callback is captured by value and called when the hook runs, so it can deliver inputs
    // that do not exist yet at installation.
    hooks.buildContactPlanes = [contacts](InputState& s) { BuildCastCellsAndContacts(s, contacts ? contacts() : ContactInputs{}); };
    // Paths and the restart flag are copied as well, so args need not outlive this function. The
    // returned grid report is dropped; what remains is the log and the allocated fields.
    hooks.allocateFieldsAndReportGrid = [paths, restarting, report](InputState& s) {
        AllocateFieldsAndReportGrid(s, paths, restarting, report ? report() : GridReportInputs{});
    };
}

}  // namespace tn::compute
