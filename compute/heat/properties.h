// Material properties by temperature: the table look-up, the heat capacity of mushy cast
// nodes, and the three evaluations of the grid (once before the run, every heat step, one
// node).
//
// Temperatures for the tables are ReferenceTemperature + the stored value; the solid-fraction
// models work on absolute °C as well, through the current ReferenceTemperature.
#pragma once

#include "compute/heat/heatfields.h"

#include <string>

namespace tn::compute {

namespace lookup {

// Lookup's interval at `value` (above x[0], more than one point): the first m in 1..n + 1 with
// x[m] >= value; the guard x[n + 1] = 1e10 ends the search.
inline int Interval(const float* x, int32_t n, float value) {
    int lo = 1, hi = n + 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (value > x[mid])
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

inline float Between(const float* x, const float* v, int m, float value) {
    return v[m - 1] + (value - x[m - 1]) / (x[m] + 1e-10f - x[m - 1]) * (v[m] - v[m - 1]);
}

} // namespace lookup

// Table value at `value`: a one-point table gives its value; otherwise the first m >= 1 with
// x[m] >= value (m = n + 1 when none), linear between m − 1 and m with 1e-10 added to the
// width. At or below x[0] the result is v[0] (= v[1] for a property table). Bisects in place.
// Inline: the property pass and the sweeps call it per node.
inline float Lookup(const float* x, const float* v, int32_t n, float value) {
    if (n == 1) return v[1];
    if (n < 1) return v[0];
    if (!(value > x[0])) return v[0];
    return lookup::Between(x, v, lookup::Interval(x, n, value), value);
}
inline float Lookup(const PropertyTable& t, float value) {
    return t.x.empty() ? 0.0f : Lookup(t.x.data(), t.y.data(), t.count, value);
}

// Lookup that first tries the interval of its last call on the same table: the nodes of a row
// lie a fraction of a degree apart and mostly share it. With x nondecreasing,
// x[m − 1] < value <= x[m] makes m the first index at or above value, the interval Lookup's
// search finds, so every value has the bits of its own Lookup.
struct HintedLookup {
    const PropertyTable* table = nullptr;
    int m = 1;
    // The two common cases in line (a value in the last interval, a one-point table); the
    // search out of line. A hint is only kept for a table of more than one point.
    [[gnu::always_inline]] float operator()(const PropertyTable& t, float value) {
        if (table == &t) {
            const float* x = t.x.data();
            if (value > x[0] && x[m - 1] < value && value <= x[m]) return lookup::Between(x, t.y.data(), m, value);
        } else if (t.count == 1 && !t.x.empty()) {
            return t.y[1];
        }
        return Search(t, value);
    }
    [[gnu::noinline]] float Search(const PropertyTable& t, float value) {
        if (t.x.empty()) return 0.0f;
        const float* x = t.x.data();
        const int32_t n = t.count;
        if (n <= 1 || !(value > x[0])) return Lookup(x, t.y.data(), n, value);
        if (table != &t || !(x[m - 1] < value && value <= x[m])) {
            table = &t;
            m = lookup::Interval(x, n, value);
        }
        return lookup::Between(x, t.y.data(), m, value);
    }
};

// Checks the solid-fraction model and sets its eutectic fraction. Refuses (false, `error`
// says why, for the caller to name the material) an unknown model code, SCHEIL or LEVER with
// k = 1, SCHEIL with Tm = TL or with Te above Tm (or Tm below TL), LEVER with Tm = Te and a
// GRAPH model without a table: each would divide by zero or take the power of a negative
// number in every mushy node.
bool PrepareSolidFractionModel(SolidFractionModel& sf, std::string* error);

// Mean volumetric heat capacity of a cast node with solid fraction fs and heat content h. For
// SCHEIL, LEVER and GRAPH h / (T(fs) − Tref); where that gives no finite positive capacity
// (Tref among the model's temperatures) the linear Cs·fs + Cl·(1 − fs).
float MushyCapacity(const HeatModel& m, float fs, float h);

// Run-log lines for the divisions the material tables make zero, once the enthalpy curves
// are set up: no heat between solidus and liquidus (Hl = Hs), a reference temperature among
// the solid-fraction model's temperatures, a critical solid fraction of 0 with feeding flow.
// Empty when none applies or there is no cast alloy.
std::string MaterialGuardNotes(const HeatModel& m);

// Every grid node's viscosity and density, and (unless RunMode 1) specific heat,
// conductivity and heat capacity.
void SetIniProperties(HeatModel& m);

// The per-step evaluation: property stage, viscosity-model stage, misrun stage.
void SetProperties(HeatModel& m);

// One node as SetIniProperties, with the cast node's solid fraction iterated from its
// temperature.
void UpdateCellProperties(HeatModel& m, int32_t node);

// Shear rate of the flow cell at node (i, j, k) from the face velocities; at least 1e-10.
float ViscosityShearRate(const HeatModel& m, int i, int j, int k);

// The same on a cut-cell mesh: normal derivatives from the face velocities, cross derivatives
// from the cell-centred velocities averaged to the faces by the cell widths. A face is closed
// when the neighbour's CellState is negative (−4 holding melt excepted) or its open fraction
// is below 1e-6; a closed face carries 0 (the wall), an open face toward an empty neighbour
// the cell's own centre value.
float ViscosityShearRateCut(const HeatModel& m, int i, int j, int k);

} // namespace tn::compute
