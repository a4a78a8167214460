/*
 * Sets the solver's global set-up state, SolverSetup, and several field arrays to their starting
 * values, using the input, the mesh and the current fluid fractions. SetupSolver copies the model
 * switches and then runs one helper per feature; apart from SetAirInCast, each helper returns at
 * once when its feature is off. The helpers read MeshGrid, FlowCells and the field store, so mesh,
 * cell maps and fields must exist before the call. Grid nodes count from 1, and the grid scans
 * cover 2..MAX-1, leaving out the outer layer. Entity numbers that do not fit the model and
 * unfilled hooks end in a RunFault.
 */
#include "compute/init/setupsolver.h"

#include "compute/init/cody_erf.h"
#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace tn::compute {

// Lives on between set-up calls: SetExothermSleeves finds its lists from cycle 1 here, and values
// whose helper returns early stay as the previous call left them.
SolverSetupState SolverSetup;
SetupSolverSteps SetupSolverHooks;

namespace {

// A null hook becomes a RunFault with the step's name. Set-up stops there, so the helpers that
// follow the hook in SetupSolver have not run.
void CallStep(void (*step)(), const char* name) {
    if (step == nullptr) throw RunFault(std::string(name) + " is not available in this build.");
    step();
}

int32_t MaterialOf(const InputState& s, int32_t e) {
    const auto& mat = s.Mesh.EntityMaterial;
    if (e < 0 || e >= int32_t(mat.size())) throw RunFault("entity " + std::to_string(e) + " is not in the model");
    return mat[std::size_t(e)];
}

// Bounding box of the interior nodes of an entity; false when it has none.
struct NodeBox {
    // Opposite extremes let the first node found set both ends: min(INT_MAX, 4) and max(0, 4) are
    // both 4. Without a node the box stays inverted and must not serve as an index.
    int32_t lo[3] = {INT_MAX, INT_MAX, INT_MAX};
    int32_t hi[3] = {0, 0, 0};
};
bool EntityBox(const InputState& s, int32_t entity, NodeBox& box) {
    const SolverGrid& g = MeshGrid;
    const auto& eon = s.Mesh.EntityOfNode;
    bool any = false;
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                if (eon[std::size_t(g.ijk(i, j, k))] != entity) continue;
                any = true;
                const int32_t c[3] = {i, j, k};
                for (int a = 0; a < 3; ++a) {
                    box.lo[a] = std::min(box.lo[a], c[a]);
                    box.hi[a] = std::max(box.hi[a], c[a]);
                }
            }
    return any;
}

const std::vector<float>& FaceCoord(int axis) {
    return axis == 0 ? MeshGrid.x : axis == 1 ? MeshGrid.y : MeshGrid.z;
}

// Point values start at index 1, so a one-point table answers with y[1] whatever the key; y[0] is
// the fallback when a single value is stored. An empty table counts as 0.
float TableValue(const PropertyTable& t, float key) {
    if (t.empty()) return 0.0f;
    if (t.count <= 1) return t.y.size() > 1 ? t.y[1] : t.y[0];
    return t.At(key);
}

// Cells that hold melt get the species' input concentration, the others zero. Without species or
// without the array the function returns before it reaches the feeding settings and the critical
// solid fraction, which then keep their values.
void SetSolutes(InputState& s) {
    const int32_t count = s.Process.SpeciesCount, ncell = FieldSizes.NCELL;
    if (count < 1 || SoluteConcentration == nullptr) return;
    for (int n = 1; n <= ncell; ++n) SoluteAux[n] = 0.0f;
    SoluteConcentration[0] = 0.0f;
    for (int sol = 1; sol <= count; ++sol) {
        const float c = sol < int(s.Process.SpeciesConcentration.size()) ? s.Process.SpeciesConcentration[std::size_t(sol)] : 0.0f;
        // Species follow one another in a single array: with 100 cells, species 2 in cell 5 is
        // entry 105. dst[0] belongs to the species before, so the cell loop must start at 1.
        float* dst = SoluteConcentration + std::size_t(sol - 1) * std::size_t(ncell);
        for (int n = 1; n <= ncell; ++n) dst[n] = FluidFraction[n] >= EmptyFractionLimit ? c : 0.0f;
    }
    for (int a = 0; a < 3; ++a) s.Optional.Feeding.BuoyancyGravity[a] = s.Models.Gravity.G[a];
    s.Optional.Feeding.Tolerance = 0.1f * s.Control.FillingTolerance;
    SolverSetup.CriticalSolidFraction = s.Run.GravityCriticalSolidFraction;
}

void SetMtsk(const InputState& s) {
    SolverSetupState& o = SolverSetup;
    if (o.MtskModelOn != 1) return;
    const MicrostructureSettings& m = s.Models.Microstructure;
    o.MtskConstantA = 0.48742962f;
    // 1.4142135 is the square root of two, which makes function 1 the error-function part of a
    // normal distribution over undercooling. Density 1000, undercooling 2 and deviation 0.5 give
    // the argument -2 / 0.7071 = -2.83 and an offset just above -500. Other function numbers leave
    // the offset as it was. StdDeviation is a divisor and must not be 0.
    if (m.NucleiFunction == 1)
        o.MtskNucleiOffset = 0.5f * m.MaxNucleiDensity * CodyErf(-m.Undercooling / (1.4142135f * m.StdDeviation));
    else if (m.NucleiFunction == 2)
        o.MtskNucleiOffset = 0.5f * m.MaxNucleiDensity * std::tanh(-m.Undercooling / (1.25f * m.StdDeviation));
    o.MtskConstantB = 1.4622889f;
    o.MtskConstantC = 0.36338025f;
    for (int n = 0; n <= FieldSizes.NCELL; ++n) {
        if (MtskField1) MtskField1[n] = 0.0f;
        if (MtskField2) MtskField2[n] = 0.0f;
    }
}

void SetShrinkageGeometry(const InputState& s) {
    const bool shrink = SolverSetup.ShrinkageModelOn != 0;
    if (!shrink && s.Optional.CastIron.Enabled == 0) return;
    if (CellMeanWidth == nullptr) return;
    const SolverGrid& g = MeshGrid;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& map = FlowCells.GridToCell;
    const auto material = [&](int32_t node) { return MaterialOf(s, eon[std::size_t(node)]); };
    float volume = 0.0f, surface = 0.0f;
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t node = g.ijk(i, j, k), n = map[std::size_t(node)];
                const float mean = (g.dz[std::size_t(k)] + g.dy[std::size_t(j)] + g.dx[std::size_t(i)]) / 3.0f;
                CellMeanWidth[n] = mean;
                if (!shrink || material(node) != 1) continue;
                const float v = FlowCells.CellVolume[std::size_t(n)];
                volume += v;
                // Neighbours along x, y and z lie 1, IMAX and IJ nodes away. The loops stop one
                // layer short of the border, so these six indices stay inside the grid.
                const int32_t nb[6] = {node - 1, node + 1, node - g.IMAX, node + g.IMAX, node - g.IJ, node + g.IJ};
                int w = 0;
                for (int32_t m : nb) w += material(m) != 1 ? 1 : 0;
                // Volume over mean width stands for the area of one face. It is exact for a cube,
                // where edge 2 gives 8 / 2 = 4, and an approximation for stretched cells.
                if (w > 0) surface += float(w) * v / mean;
            }
    if (!shrink || CastVolumeField == nullptr || CastSurfaceField == nullptr) return;
    for (int n = 0; n <= FieldSizes.NCELL; ++n) {
        CastVolumeField[n] = volume;
        CastSurfaceField[n] = surface;
    }
}

int32_t CastMaterialEntity(const InputState& s) {
    if (s.Cast.CastEntityCount >= 1 && s.Cast.CastEntityList.size() > 1) return s.Cast.CastEntityList[1];
    for (int e = 1; e < int(s.Mesh.EntityMaterial.size()); ++e)
        if (s.Mesh.EntityMaterial[std::size_t(e)] == 1) return e;
    throw RunFault("the model has no cast entity");
}

const EntityPropertyRecord& RecordOf(const InputState& s, int32_t e) {
    const auto& r = s.Materials.Entities;
    if (e < 0 || e >= int32_t(r.size())) throw RunFault("entity " + std::to_string(e) + " has no material record");
    return r[std::size_t(e)];
}

void SetSolidFractionModel(const InputState& s) {
    const AdvancedSolidFractionSettings& a = s.Optional.AdvSolid;
    if (a.On != 1) return;
    SolverSetupState& o = SolverSetup;
    const EntityPropertyRecord& cast = RecordOf(s, CastMaterialEntity(s));
    const float TL = cast.Liquidus, TS = cast.Solidus, Tm = a.Melting, Te = a.Eutectic, k = a.Partition;
    o.AdvSolidFractionLiquidus = TL;
    o.AdvSolidFractionSolidus = TS;
    // Model 1 is the Scheil equation and model 2 the lever rule, both evaluated at the eutectic
    // temperature. Tm 660, Te 577, TL 615 and k 0.13 give 1 - (83 / 45)^(-1.149) = 0.505 and 38 /
    // (0.87 · 83) = 0.526. k must differ from 1, and Tm from TL (model 1) or Te (model 2), or a
    // divisor becomes 0.
    if (a.Model == 1) o.AdvSolidFractionEutecticFs = 1.0f - std::pow((Tm - Te) / (Tm - TL), 1.0f / (k - 1.0f));
    else if (a.Model == 2) o.AdvSolidFractionEutecticFs = (TL - Te) / ((1.0f - k) * (Tm - Te));
    else if (a.Model == 3) {
        const int count = std::max(0, a.Table.count);
        // Two entries more than the graph has points: entry 0 pins fraction 0 to the liquidus and
        // entry count + 1 pins fraction 1 to the solidus, even for a graph without points.
        o.AdvSolidFractionCurveFs.assign(std::size_t(count) + 2, 0.0f);
        o.AdvSolidFractionCurveT.assign(std::size_t(count) + 2, 0.0f);
        o.AdvSolidFractionCurveFs[0] = 0.0f;
        o.AdvSolidFractionCurveT[0] = TL;
        // The graph lists solid fraction by temperature, rising in temperature: reversed, the
        // curve rises in solid fraction.
        for (int c = 1; c <= count; ++c) {
            // With two points, c = 1 reads point 2 and c = 2 reads point 1. The graph (570, 0.8),
            // (600, 0.2) becomes fractions 0, 0.2, 0.8, 1 at liquidus, 600, 570, solidus.
            const std::size_t src = std::size_t(count + 1 - c);
            o.AdvSolidFractionCurveFs[std::size_t(c)] = src < a.Table.y.size() ? a.Table.y[src] : 0.0f;
            o.AdvSolidFractionCurveT[std::size_t(c)] = src < a.Table.x.size() ? a.Table.x[src] : 0.0f;
        }
        o.AdvSolidFractionCurveFs[std::size_t(count) + 1] = 1.0f;
        o.AdvSolidFractionCurveT[std::size_t(count) + 1] = TS;
    }
}

// Each entity from 1 to EntityCount needs a material record, moulds included, or RecordOf throws.
// With the points (500, 2.6) and (700, 2.4), a liquidus of 615 gives 2.6 - 0.2 · 115 / 200 =
// 2.485.
void SetFeedingDensities(const InputState& s) {
    if (s.Modules.FeedingFlowOn != 1) return;
    SolverSetupState& o = SolverSetup;
    const int32_t count = s.Mesh.EntityCount;
    o.EntityDensity.assign(std::size_t(count) + 1, 0.0f);
    o.EntityDensitySolid.assign(std::size_t(count) + 1, 0.0f);
    for (int e = 1; e <= count; ++e) {
        const EntityPropertyRecord& r = RecordOf(s, e);
        o.EntityDensity[std::size_t(e)] = TableValue(r.Density, r.Liquidus);
        o.EntityDensitySolid[std::size_t(e)] = TableValue(r.Density, r.Solidus);
    }
}

// Shrinkage starts with a single region, number 1, made of the cast cells and the melt in them.
// The scalars are set before the array check and so are valid even without the arrays.
void SetShrinkageVolume(const InputState& s) {
    if (s.Switches.ShrinkageVolumeOn != 1) return;
    SolverSetupState& o = SolverSetup;
    o.ShrinkMaterialWord = RecordOf(s, CastMaterialEntity(s)).ShrinkageVolume;
    o.ShrinkRegionNext = 1;
    o.ShrinkRegionCount = 1;
    o.ShrinkRegionScale = 1.0f;
    if (ShrinkRegionOfCell == nullptr || ShrinkCellWork == nullptr || ShrinkRegion1 == nullptr) return;
    for (int n = 0; n <= FieldSizes.NCELL; ++n) ShrinkRegionOfCell[n] = ShrinkCellWork[n] = 0;
    for (int r = 0; r <= FieldSizes.ShrinkRegionCapacity; ++r) ShrinkRegion5[r] = ShrinkRegion6[r] = 0.0f;
    const SolverGrid& g = MeshGrid;
    // Summed in double so that small cell volumes are not lost against a large total; rounding to
    // float happens once, at the end.
    double melt = 0.0;
    for (int c = 1; c <= CastCellList.NCASTCELL; ++c) {
        const int32_t node = g.ijk(CastCellList.I[std::size_t(c)], CastCellList.J[std::size_t(c)], CastCellList.K[std::size_t(c)]);
        if (MaterialOf(s, s.Mesh.EntityOfNode[std::size_t(node)]) != 1) continue;
        const int32_t n = FlowCells.GridToCell[std::size_t(node)];
        ShrinkRegionOfCell[n] = 1;
        ShrinkCellWork[n] = 1;
        melt += double(FlowCells.CellVolume[std::size_t(n)]) * double(FluidFraction[n]);
    }
    const float M = float(melt);
    ShrinkRegion1[1] = ShrinkRegion2[1] = M;
    ShrinkRegion3[1] = ShrinkRegion4[1] = 0.0f;
}

// Two passes over the interior: the first counts the nodes of each material 6 entity to size its
// list, the second writes the node numbers in k, j, i order. The links name the first record on an
// entity. Cell states go back to -1 at each call, also when the lists are kept.
void SetExothermSleeves(const InputState& s, int32_t cycle) {
    const ExothermSettings& ex = s.Optional.Exotherm;
    if (ex.Count <= 0) return;
    SolverSetupState& o = SolverSetup;
    const SolverGrid& g = MeshGrid;
    const int32_t entities = s.Mesh.EntityCount;
    const auto& eon = s.Mesh.EntityOfNode;
    // Interior node counts per entity of material 6.
    std::vector<int32_t> count(std::size_t(entities) + 1, 0);
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t e = eon[std::size_t(g.ijk(i, j, k))];
                if (e >= 0 && e <= entities && MaterialOf(s, e) == 6) ++count[std::size_t(e)];
            }
    // The lists are made in the first cycle; a state reset between cycles makes them again.
    if (cycle == 1 || o.ExothermCells.size() != std::size_t(entities) + 1) {
        o.ExothermCells.assign(std::size_t(entities) + 1, {});
        o.ExothermLink.assign(std::size_t(entities) + 1, 0);
        for (int e = 1; e <= entities; ++e) {
            if (MaterialOf(s, e) != 6) continue;
            o.ExothermCells[std::size_t(e)].assign(std::size_t(count[std::size_t(e)]) + 1, 0);
            for (int r = 1; r <= ex.Count && r < int(ex.Records.size()); ++r)
                if (ex.Records[std::size_t(r)].Id == e) {
                    o.ExothermLink[std::size_t(e)] = r;
                    break;
                }
        }
    }
    o.ExothermCellState.assign(std::size_t(ex.Count) + 1, {});
    for (int r = 1; r <= ex.Count && r < int(ex.Records.size()); ++r) {
        const int32_t e = ex.Records[std::size_t(r)].Id;
        // A record on an entity that is outside the model or no sleeve counts 0 nodes, which
        // leaves its state list with the spare entry alone.
        const int32_t n = (e >= 0 && e <= entities) ? count[std::size_t(e)] : 0;
        o.ExothermCellState[std::size_t(r)].assign(std::size_t(n) + 1, -1);
    }
    std::vector<int32_t> filled(std::size_t(entities) + 1, 0);
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t node = g.ijk(i, j, k), e = eon[std::size_t(node)];
                if (e < 0 || e > entities || MaterialOf(s, e) != 6) continue;
                auto& list = o.ExothermCells[std::size_t(e)];
                // Raised before use, so the first node lands in slot 1. In a later cycle an
                // unchanged mesh writes the same numbers again, and the size check below keeps
                // writes inside a kept list.
                const int32_t at = ++filled[std::size_t(e)];
                if (at < int32_t(list.size())) list[std::size_t(at)] = node;
            }
}

void SetChannelStarts(InputState& s) {
    ChannelSettings& ch = s.Channels;
    if (ch.ChannelCount <= 0) return;
    SolverSetupState& o = SolverSetup;
    const int32_t entities = s.Mesh.EntityCount;
    o.ChannelLink.assign(std::size_t(entities) + 1, 0);
    for (int e = 1; e <= entities; ++e) {
        if (MaterialOf(s, e) != 5) continue;
        for (int c = 1; c <= ch.ChannelCount && c < int(ch.Channels.size()); ++c)
            if (ch.Channels[std::size_t(c)].Entity == e) {
                o.ChannelLink[std::size_t(e)] = c;
                break;
            }
    }
    for (int c = 1; c <= ch.ChannelCount && c < int(ch.Channels.size()); ++c) {
        ChannelRecord& rec = ch.Channels[std::size_t(c)];
        NodeBox box;
        // The grid scan waits until a stage needs the box and runs at most once per channel, since
        // the stages share one entity.
        bool boxed = false, searched = false;
        for (int m = 1; m <= rec.Stages; ++m) {
            if (m >= int(rec.Kind.size()) || rec.Kind[std::size_t(m)] != 4) continue;
            if (m >= int(rec.StageTables.size())) continue;
            const PropertyTable& t = rec.StageTables[std::size_t(m)];
            if (t.count == 1 || t.dependency != 6) continue;
            if (!searched) {
                boxed = EntityBox(s, rec.Entity, box);
                searched = true;
            }
            // A channel entity without interior nodes has no start: its segment keeps zeros.
            if (!boxed) continue;
            float d[3];
            for (int a = 0; a < 3; ++a) d[a] = m < int(rec.Direction[a].size()) ? rec.Direction[a][std::size_t(m)] : 0.0f;
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // A direction of almost no length is left as it is, to avoid dividing by 0. A later
            // cycle meets a unit vector here, which changes by rounding at most.
            if (len > 1e-10f)
                for (float& v : d) v /= len;
            for (int a = 0; a < 6; ++a)
                if (rec.Work[a].size() <= std::size_t(m)) rec.Work[a].resize(std::size_t(m) + 1, 0.0f);
            for (int a = 0; a < 3; ++a) {
                if (std::size_t(m) < rec.Direction[a].size()) rec.Direction[a][std::size_t(m)] = d[a];
                const std::vector<float>& face = FaceCoord(a);
                const int32_t index = d[a] > 0.0f ? box.lo[a] : box.hi[a];
                // Entry i of a face list is the upper face of node i, entry i - 1 its lower face.
                // A channel over nodes 2..5 thus starts at index 2 and face[1] for a positive
                // component, and at index 5 and face[5] for a negative one. A component of 0 takes
                // the high side too.
                const int32_t at = d[a] > 0.0f ? box.lo[a] - 1 : box.hi[a];
                rec.Work[a][std::size_t(m)] = face[std::size_t(at)];
                rec.Work[3 + a][std::size_t(m)] = float(index);
            }
        }
    }
}

void SetDirectionalSolidification(InputState& s, int32_t cycle) {
    DirectionalSolidificationSettings& d = s.Optional.DirSolid;
    if (d.On != 1) return;
    SolverSetupState& o = SolverSetup;
    NodeBox box;
    // Directions 1 and 2 mean x, 3 and 4 y, the rest z. The heater range runs from lower to upper
    // face for either sense, which the sign of the velocities carries. A second set-up with cycle
    // 1 or less would flip that sign back.
    const int axis = d.Direction <= 2 ? 0 : d.Direction <= 4 ? 1 : 2;
    // A heater without nodes gets no travel range (start and end 0).
    if (EntityBox(s, d.HeatingEntity, box)) {
        const std::vector<float>& face = FaceCoord(axis);
        o.DirSolidStartCoord = face[std::size_t(box.lo[axis] - 1)];
        o.DirSolidEndCoord = face[std::size_t(box.hi[axis])];
    } else {
        o.DirSolidStartCoord = o.DirSolidEndCoord = 0.0f;
    }
    // Withdrawal towards minus turns the velocities negative once per run: the set-up of a
    // later casting cycle must not turn them back.
    if ((d.Direction == 2 || d.Direction == 4 || d.Direction == 6) && cycle <= 1)
        for (float& v : d.Velocity.y) v = -v;
    o.DirSolidTravel = 0.0f;
    o.DirSolidBound = 1e10f;
    o.DirSolidNodeFlag.assign(std::size_t(MeshGrid.NGRID) + 1, 0);
}

// A cycle with presets runs with air-in-cast off. The normal values come from s.Switches and not
// from s.Modules, which this function overwrites, so a later cycle without presets gets the
// starting setting back.
void SetAirInCast(InputState& s, int32_t cycle) {
    SolverSetupState& o = SolverSetup;
    CycleEntityPresetSettings& p = s.Optional.Presets;
    CyclePresetRecord* rec = nullptr;
    if (p.On == 1 && cycle >= 1 && cycle < int(p.Cycles.size()) && p.Cycles[std::size_t(cycle)].CycleGiven)
        rec = &p.Cycles[std::size_t(cycle)];
    if (rec) o.AirInCastOn = o.AirInCastCalculate = 0;
    else {
        o.AirInCastOn = s.Switches.AirInCastOnStart;
        o.AirInCastCalculate = s.Switches.AirInCastCalculateStart;
    }
    s.Modules.AirInCastOn = o.AirInCastOn;
    s.Modules.AirInCastCalculate = o.AirInCastCalculate;
    if (!rec) return;
    const float air = s.Optional.AirInCast.InitialAirTemperature;
    for (int c = 1; c <= s.Cast.CastEntityCount && c < int(s.Cast.CastEntityList.size()); ++c) {
        const int32_t e = s.Cast.CastEntityList[std::size_t(c)];
        if (e < 0 || e >= rec->Entities() || rec->TempGiven[std::size_t(e)]) continue;
        if (std::size_t(e) >= rec->TempTable.size()) rec->TempTable.resize(std::size_t(e) + 1);
        PropertyTable& t = rec->TempTable[std::size_t(e)];
        // One point between two bound entries, each with the air temperature, so the entity has
        // the same value at any time.
        t.count = 1;
        t.x = {kTimeLowBound, 0.0f, 1e10f};
        t.y = {air, air, air};
    }
}

}  // namespace

SweepDescription MakeSweepDescription(const float gravity[3], int32_t imax, int32_t jmax, int32_t kmax) {
    SweepDescription d;
    const float gx = gravity[0], gy = gravity[1], gz = gravity[2];
    // The sign of the sum picks the sweep direction below. Components that cancel, such as 3, -3,
    // 0, are treated like no gravity and use z.
    const float sum = gx + gy + gz;
    if (sum == 0.0f || (gx == 0.0f && gy == 0.0f)) d.SweepAxis = 3;
    else d.SweepAxis = gx != 0.0f ? 1 : 2;
    const int32_t ij = imax * jmax;
    // The in-plane axes follow the sweep axis cyclically: y, z for x; z, x for y; x, y for z. On a
    // 7·6·5 grid the strides along x, y and z are 1, 7 and 42.
    switch (d.SweepAxis) {
    case 1:
        d.SweepSize1 = jmax, d.SweepSize2 = kmax, d.SweepSize3 = imax;
        d.SweepStride1 = imax, d.SweepStride2 = ij, d.SweepStride3 = 1;
        break;
    case 2:
        d.SweepSize1 = kmax, d.SweepSize2 = imax, d.SweepSize3 = jmax;
        d.SweepStride1 = ij, d.SweepStride2 = 1, d.SweepStride3 = imax;
        break;
    default:
        d.SweepSize1 = imax, d.SweepSize2 = jmax, d.SweepSize3 = kmax;
        d.SweepStride1 = 1, d.SweepStride2 = imax, d.SweepStride3 = ij;
        break;
    }
    d.SweepPlaneSize = d.SweepSize1 * d.SweepSize2;
    // The last layer in sweep direction is left out, so the node one step ahead is still in the
    // grid: with 5 layers, 1..4 looks up to 5 and 5..2 looks down to 1.
    if (sum > 0.0f) {
        d.SweepStep = 1, d.SweepStart = 1, d.SweepEnd = d.SweepSize3 - 1;
    } else {
        d.SweepStep = -1, d.SweepStart = d.SweepSize3, d.SweepEnd = 2;
    }
    return d;
}

void SetupSolver(InputState& s) {
    SolverSetupState& o = SolverSetup;
    const int32_t cycle = s.Run.CycleNumber;
    o.MtskModelOn = s.Models.Microstructure.MtskOn;
    o.ShrinkageModelOn = s.Run.ShrinkageModelMode != 0 ? 1 : 0;
    SetSolutes(s);
    // Must come before SetMtsk and SetShrinkageGeometry, which read these two switches from
    // SolverSetup. The input itself keeps its settings.
    if (s.Control.AnalysisRunMode == 2) o.MtskModelOn = o.ShrinkageModelOn = 0;
    o.Sweep = MakeSweepDescription(s.Models.Gravity.G, MeshGrid.IMAX, MeshGrid.JMAX, MeshGrid.KMAX);
    SetMtsk(s);
    SetShrinkageGeometry(s);
    SetSolidFractionModel(s);
    // The hooks take no arguments, so whatever they read must already be in global state.
    CallStep(SetupSolverHooks.InitialHeatState, "InitialHeatState");
    CallStep(SetupSolverHooks.InitCellEventFiles, "InitCellEventFiles");
    SetFeedingDensities(s);
    SetShrinkageVolume(s);
    SetExothermSleeves(s, cycle);
    SetChannelStarts(s);
    SetDirectionalSolidification(s, cycle);
    SetAirInCast(s, cycle);
}

}  // namespace tn::compute
