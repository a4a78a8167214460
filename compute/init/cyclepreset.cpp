/*
 * Imposes the temperature presets of the current cycle on the mesh nodes. Both entry points run
 * Apply, which first evaluates a value and an active flag per entity into PresetStep and then
 * walks the interior nodes in parallel to write Temperature. What a node receives depends on the
 * pass, the entity's material and, for cast nodes, whether the cell is empty. Filled cast cells
 * are changed in run mode 4 only, where SolidFractionRule also brings solid fraction and heat
 * capacity into line with the new temperature.
 */
#include "compute/init/cyclepreset.h"

#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <string>

namespace tn::compute {

// Kept between calls: Apply resizes it without clearing, so an entry that a pass does not evaluate
// keeps its last content.
CyclePresetStep PresetStep;

namespace {

// Start ignores the full override flag; Step obeys it, except in empty cast cells.
enum class Pass { Start, Step };

CyclePresetRecord* CurrentBlock(InputState& s) {
    CycleEntityPresetSettings& p = s.Optional.Presets;
    const int32_t cycle = s.Run.CycleNumber;
    // Cycles count from 1. A number outside the table gives null, which Apply takes as nothing to
    // do.
    if (cycle < 1 || cycle >= int32_t(p.Cycles.size())) return nullptr;
    return &p.Cycles[std::size_t(cycle)];
}

// Step 1 of the evaluation for a dynamic preset: events fire in the step that contains them,
// ramps run between consecutive points of one element (or joined elements).
void EvaluateDynamic(const std::vector<PresetDynPoint>& list, double t, float dt, int32_t fullOverride, Pass pass,
                     int32_t& active, int32_t& applied, float& value) {
    active = applied = 0;
    // The first and last entries are guards, so the points are 1 to n and list[j + 1] exists for
    // each of them.
    const int n = int(list.size()) - 2;
    const auto set = [&](float v) {
        value = v;
        applied = 1;
        active = pass == Pass::Start ? 1 : fullOverride;
    };
    for (int j = 1; j <= n; ++j) {
        const PresetDynPoint& p = list[std::size_t(j)];
        if (p.Running == 0.0f) {
            // Open at the start and closed at the end, so an event on the boundary of two steps
            // fires once: at dt = 0.1, an event at 2.0 belongs to the step ending at 2.0, not to
            // the next.
            if (t - dt < p.First && p.First <= t) {
                set(p.Second);
                // An event ends the search and replaces any ramp value set by an earlier point.
                return;
            }
            continue;
        }
        const PresetDynPoint& q = list[std::size_t(j + 1)];
        // Both points need a running number. From (20, 400) to (30, 500), t = 25 gives 450. Where
        // two ramps share a point the later one wins, and the 1e-10 avoids a division by zero for
        // points at equal times.
        if (q.Running > 0.0f && p.First <= t && t <= q.First)
            set(p.Second + float((t - p.First) / (q.First + 1e-10 - p.First)) * (q.Second - p.Second));
    }
}

// The new temperature must be stored before this call, because T is read back from the field. T is
// on the stored scale, like liquidus and solidus, while v is the absolute preset value and serves
// the curve lookup.
void SolidFractionRule(int32_t node, int32_t cell, int32_t entity, float v, const PresetHeat& heat) {
    const CastHeatValues& c = *heat.Cast;
    const float T = Temperature[node];
    const HeatCapacityCurve* curve = nullptr;
    if (heat.Curves && entity < int(heat.Curves->size())) curve = &(*heat.Curves)[std::size_t(entity)];
    const bool twoConstant = curve == nullptr || curve->Constant == 1;
    const auto curveAt = [&](float fallback) {
        if (twoConstant || curve->Temps.size() < 2) return fallback;
        return CurveValue(curve->Temps, curve->Cm, int(curve->Temps.size()) - 1, v);
    };
    if (T >= c.LiquidusTemperature) {
        SolidFraction[cell] = 0.0f;
        HeatCapacity[node] = curveAt(c.LiquidHeatCapacity);
    } else if (T <= c.SolidusTemperature) {
        SolidFraction[cell] = 1.0f;
        HeatCapacity[node] = curveAt(c.SolidHeatCapacity);
    } else {
        // Liquidus 888, solidus 838 and T = 878 give fs = 10 / 50 = 0.2. Equal limits are caught
        // by the branches above, so the divisor is not zero. The capacity is blended from the two
        // constants here, even if a curve exists.
        const float fs = (c.LiquidusTemperature - T) / (c.LiquidusTemperature - c.SolidusTemperature);
        SolidFraction[cell] = fs;
        HeatCapacity[node] = fs * c.SolidHeatCapacity + (1.0f - fs) * c.LiquidHeatCapacity;
    }
}

void Apply(InputState& s, const PresetHeat& heat, double t, float dt, Pass pass) {
    CyclePresetRecord* rec = CurrentBlock(s);
    if (rec == nullptr || rec->Entities() == 0) return;
    // Limits the work to entity numbers that both the mesh and the record cover.
    const int32_t entities = std::min<int32_t>(s.Mesh.EntityCount, rec->Entities() - 1);
    PresetStep.Active.resize(std::size_t(rec->Entities()), 0);
    PresetStep.Current.resize(std::size_t(rec->Entities()), 0.0f);
    if (rec->CycleGiven) {
        for (int e = 1; e <= entities; ++e) {
            if (!rec->TempGiven[std::size_t(e)]) continue;
            int32_t& active = PresetStep.Active[std::size_t(e)];
            float& value = PresetStep.Current[std::size_t(e)];
            const int32_t full = rec->HtFlag2[std::size_t(e)];
            if (rec->Dynamic[std::size_t(e)]) {
                int32_t applied = 0;
                EvaluateDynamic(rec->DynList[std::size_t(e)], t, dt, full, pass, active, applied, value);
                // Records whether an event or ramp matched in this pass; the node loop uses it for
                // empty cast cells.
                rec->Fixed[std::size_t(e)] = applied;
            } else {
                // Start can leave the flag alone, since the node loop does not consult it for
                // static presets in that pass.
                if (pass == Pass::Step) active = full;
                value = PresetTableValue(rec->TempTable[std::size_t(e)], t);
            }
        }
    } else if (pass == Pass::Start) {
        return;
    }
    // Thrown ahead of the parallel loop, because an exception must not leave an OpenMP region.
    if (!heat.Cast) throw RunFault("the cycle entity presets have no cast heat values");

    const SolverGrid& g = MeshGrid;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& mat = s.Mesh.EntityMaterial;
    const auto& map = FlowCells.GridToCell;
    const float ref = s.Run.ReferenceTemperature, empty = EmptyFractionLimit;
    const bool heatOnly = s.Control.AnalysisRunMode == 4;
    const int32_t* active = PresetStep.Active.data();
    const float* current = PresetStep.Current.data();
    const CyclePresetRecord& r = *rec;
#pragma omp parallel for schedule(static)
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t node = g.ijk(i, j, k), e = eon[std::size_t(node)];
                if (e < 1 || e > entities || !r.TempGiven[std::size_t(e)]) continue;
                const int32_t m = mat[std::size_t(e)];
                const float v = current[e];
                const int32_t on = active[e], applied = r.Fixed[std::size_t(e)];
                // At the start, material 5 is left out, and so are dynamic presets with nothing
                // due, whose entry in current may be from an earlier evaluation.
                if (pass == Pass::Start && (m == 5 || (r.Dynamic[std::size_t(e)] && on == 0))) continue;
                if (m != 1) {
                    if (pass == Pass::Start || on == 1) Temperature[node] = v - ref;
                    continue;
                }
                const int32_t cell = map[std::size_t(node)];
                if (FluidFraction[cell] < empty) {
                    // Tests applied rather than on, so a preset without full override still drives
                    // empty cells in each step.
                    if (pass == Pass::Start || applied == 1) Temperature[node] = v - ref;
                } else if (heatOnly && (pass == Pass::Start || on == 1)) {
                    Temperature[node] = v - ref;
                    SolidFractionRule(node, cell, e, v, heat);
                }
            }
}

}  // namespace

float PresetTableValue(const PropertyTable& t, double time) {
    // A usable table has count points plus a guard at each end. A shorter one yields its last
    // value, or 0 if it has none.
    if (t.count < 1 || t.x.size() < std::size_t(t.count) + 2) return t.y.empty() ? 0.0f : t.y.back();
    if (t.count == 1) return t.y[1];
    const int n = t.count;
    int lo = 0, hi = n + 1, p = n + 1;
    // Finds the first x not below time, or n + 1 if there is none. With x = {-273, 10, 20, 1e10}
    // and time 15 that is index 2, and y = {300, 300, 400, 400} then gives 350.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (double(t.x[std::size_t(mid)]) >= time) {
            p = mid;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    if (p < 1) p = 1; // before the low guard: the first value
    const float x0 = t.x[std::size_t(p - 1)], x1 = t.x[std::size_t(p)];
    const float y0 = t.y[std::size_t(p - 1)], y1 = t.y[std::size_t(p)];
    return y0 + float((time - x0) / (double(x1) + 1e-10 - x0)) * (y1 - y0);
}

void InitCycleEntPreset(InputState& s, const PresetHeat& heat, double simTime, float timeStep) {
    Apply(s, heat, simTime, timeStep, Pass::Start);
}

void CycleEntPresetModule(InputState& s, const PresetHeat& heat, double simTime, float timeStep) {
    Apply(s, heat, simTime, timeStep, Pass::Step);
}

}  // namespace tn::compute
