/*
 * Sets the thermal conditions at the edge of the heat grid by writing temperatures and capacities
 * into the outer nodes, closing face links and adding flux sources to the nodes just inside. SetFD
 * runs the whole pass: channel state and emptied gates first, then conduction links, cleared
 * sources, box faces, gates and outlets, and finally convection. The order matters because the
 * faces close links that the conduction step has just written and add to sources that must start
 * from zero. Temperatures in the grid are relative to the reference temperature, while condition
 * tables are absolute. The PerNode flag selects the link layout: cyclic runs keep separate + side
 * links per node, the others share one link between two neighbours.
 */
#include "compute/heat/boundary.h"

#include "compute/heat/channels.h"
#include "compute/heat/conductance.h"
#include "compute/heat/farmould.h"
#include "compute/heat/heatkernel.h"
#include "compute/heat/properties.h"
#include "compute/state/itemteam.h"
#include "compute/state/solidfraction.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

namespace {

// Outer neighbour offset of side s (1 X− … 6 Z+).
inline int32_t OuterStep(const HeatGrid& g, int s) {
    // The default branch also catches sides outside 1 to 6, so callers that read a side from a
    // record check its range first.
    switch (s) {
    case 1:
        return -1;
    case 2:
        return 1;
    case 3:
        return -g.IMAX;
    case 4:
        return g.IMAX;
    case 5:
        return -g.IJMAX;
    default:
        return g.IJMAX;
    }
}

// Width of the first or last interior layer of side s.
inline float SideWidth(const HeatGrid& g, int s) {
    // Index 1 and the last index are the outer layers, so the first and last interior widths sit
    // at 2 and max - 1. The flux conditions divide by this width.
    switch (s) {
    case 1:
        return g.DX[2];
    case 2:
        return g.DX[g.IMAX - 1];
    case 3:
        return g.DY[2];
    case 4:
        return g.DY[g.JMAX - 1];
    case 5:
        return g.DZ[2];
    default:
        return g.DZ[g.KMAX - 1];
    }
}

template <bool PerNode> inline void ZeroLink(const HeatModel& m, int32_t n, int s) {
    const HeatGrid& g = m.G;
    const HeatLinks& l = m.L;
    // A filling-only run has no links; its initial temperatures still take the faces' values.
    if (l.FaceHtcX == nullptr) return;
    // In the shared layout the + link of a node is stored as the − link of its next neighbour:
    // with IMAX 10, side 4 of node n clears FaceHtcY[n + 10]. In the per-node layout only the
    // node's own side is cleared.
    switch (s) {
    case 1:
        l.FaceHtcX[n] = 0.0f;
        break;
    case 2:
        (PerNode ? l.FaceHtcXPlus[n] : l.FaceHtcX[n + 1]) = 0.0f;
        break;
    case 3:
        l.FaceHtcY[n] = 0.0f;
        break;
    case 4:
        (PerNode ? l.FaceHtcYPlus[n] : l.FaceHtcY[n + g.IMAX]) = 0.0f;
        break;
    case 5:
        l.FaceHtcZ[n] = 0.0f;
        break;
    case 6:
        (PerNode ? l.FaceHtcZPlus[n] : l.FaceHtcZ[n + g.IJMAX]) = 0.0f;
        break;
    default:
        break;
    }
}

inline bool HasPoints(const PropertyTable& t) {
    return !t.empty() && t.count >= 1;
}

// Capacity of the outer node of a gate at relative temperature t from its entity's curve
// (or Cl / Cs in the two-point form).
inline float GateCapacity(const HeatModel& m, int32_t e, float tAbs, float twoPointValue) {
    const HeatEntity& ent = m.Entities[static_cast<std::size_t>(e)];
    // The two-point value also serves an entity that has no curve points, so Lookup is not called
    // on an empty curve.
    if (ent.CurveTwoPoint == 1 || ent.Curve.count == 0) return twoPointValue;
    return Lookup(ent.Curve, tAbs);
}

// The box faces in the order X−, X+, Y−, Y+, Z−, Z+ (an edge node of a later face reads what
// an earlier one wrote), their rows work-shared by the team of the region it is called in, or
// outside one by the item team where it pays (PassFor; on the calling thread otherwise). Each
// node writes only its own outer node, its own links and its own source, so the two faces of
// one axis share one loop once the axis has five nodes.
template <bool PerNode> void BoxFaces(HeatModel& m) {
    if (m.B.Faces == nullptr) return;
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const float tref = s.ReferenceTemperature;
    float* T = g.Temperature;
    float* C = g.EffectiveHeatCapacity;
    const int max[3] = {g.IMAX, g.JMAX, g.KMAX};
    for (int axis = 0; axis < 3; ++axis) {
        // Smaller axes handle their two faces one after the other, in two separate loops.
        const bool paired = max[axis] >= 5;
        const int na = axis == 2 ? g.JMAX : g.KMAX; // a face's rows
        for (int first = 2 * axis + 1; first <= 2 * axis + 2; first += paired ? 2 : 1) {
            const int faces = paired ? 2 : 1;
            const int rowNodes = axis == 0 ? g.JMAX : g.IMAX;
            PassFor(0, faces * na - 1, [&](int t) {
                // One index covers the rows of both faces. With 6 rows per face and first = 1, t =
                // 8 means side 1 + 8 / 6 = 2 and row 1 + 8 % 6 = 3.
                const int side = first + t / na, a = 1 + t % na;
                const DomainFace& f = m.B.Faces[side - 1];
                const int32_t* code = g.FaceCode[side - 1];
                const int32_t step = OuterStep(g, side);
                const float width = SideWidth(g, side);
                const int nb = axis == 0 ? g.JMAX : g.IMAX; // a row's nodes
                const int stride = nb;
                for (int b = 1; b <= nb; ++b) {
                    const int32_t n = FaceNode(g, side, b, a);
                    const int32_t o = n + step;
                    // Symmetry is tested before the face codes and the thermal type, so it
                    // overrides both. The outer node mirrors the inner one and the closed link
                    // lets no heat through.
                    if (f.Symmetric != 0) {
                        T[o] = T[n];
                        if (C != nullptr) C[o] = C[n];
                        ZeroLink<PerNode>(m, n, side);
                        const int32_t co = g.GridToCell[o], cn = g.GridToCell[n];
                        // With solutes the solid fraction is mirrored too, but only next to an
                        // entity of material 1 and only where the outer node has a cell, as index
                        // 0 means none.
                        if (s.SoluteCount > 0 && co != 0 &&
                            m.Entities[static_cast<std::size_t>(g.EntityOfNode[n])].Material == 1) {
                            g.SolidFraction[co] = g.SolidFraction[cn];
                            if (g.MassSolidFraction != nullptr)
                                g.MassSolidFraction[co] = g.MassSolidFraction[cn];
                        }
                        continue;
                    }
                    const int32_t fc = code != nullptr ? code[b + (a - 1) * stride] : 0;
                    // Face codes above 2 leave the outer node and the link as they are. Without a
                    // code array the whole face counts as code 0.
                    if (fc > 2) continue;
                    // Type 0 holds the ambient temperature, 1 is adiabatic, 2 prescribes a
                    // temperature and 3 a heat flux. Types 2 and 3 without table points change
                    // nothing, so an empty flux table does not close the link either.
                    switch (f.ThermalType) {
                    case 0:
                        T[o] = s.AmbientTemperature - tref;
                        break;
                    case 1:
                        T[o] = T[n];
                        ZeroLink<PerNode>(m, n, side);
                        break;
                    case 2:
                        if (HasPoints(f.Thermal)) T[o] = ConditionValue(m, f.Thermal, n) - tref;
                        break;
                    case 3:
                        if (HasPoints(f.Thermal)) {
                            ZeroLink<PerNode>(m, n, side);
                            // Dividing by the layer width turns a flux per area into a source per
                            // volume: 10 over a width of 0.5 becomes 20. The value is added
                            // because an edge node can lie on two flux faces, so the array must be
                            // cleared before each pass.
                            if (g.HeatSource != nullptr) g.HeatSource[n] += ConditionValue(m, f.Thermal, n) / width;
                        }
                        // The link was closed above, so the outer temperature has no effect and
                        // the flux alone carries the heat.
                        break;
                    default:
                        break;
                    }
                }
            }, faces * na * rowNodes, std::max(1, 512 / rowNodes));
        }
    }
}

// The gate inlet faces, then the open outlets: short lists, on the calling thread.
template <bool PerNode> void GateAndOutletFaces(HeatModel& m) {
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const float tref = s.ReferenceTemperature;
    float* T = g.Temperature;
    float* C = g.EffectiveHeatCapacity;

    // Gate inlet faces.
    const HeatBoundary& bd = m.B;
    if (bd.GateCount > 0 && bd.Gates != nullptr) {
        std::vector<int32_t>& latent = m.W.LatentNodeList;
        // The list is a reused work buffer; clearing it drops the nodes of the previous pass,
        // which would otherwise be refined again below.
        latent.clear();
        const AlloyEnthalpy& al = m.Alloy;
        for (int32_t q = 1; q <= bd.InletCellCount; ++q) {
            const int32_t n = bd.InletNode[q];
            const int side = bd.InletSide[q];
            const int32_t w = bd.InletGate[q];
            // Gates are numbered from 1, so the vector needs more than w entries. An inlet record
            // with an invalid side or gate is skipped.
            if (side < 1 || side > 6 || w < 1 || w > bd.GateCount ||
                static_cast<std::size_t>(w) >= bd.Gates->size())
                continue;
            const GateCondition& gc = (*bd.Gates)[static_cast<std::size_t>(w)];
            const int32_t o = n + OuterStep(g, side);
            const float width = SideWidth(g, side);
            // Each gate carries one condition for filling and another for afterwards; the flag
            // picks type and table together.
            const int type = s.FillingFinished == 0 ? gc.ThermalFillingType : gc.ThermalAfterType;
            const PropertyTable& tab = s.FillingFinished == 0 ? gc.ThermalFilling : gc.ThermalAfter;
            // A flux works the same in both stages, so it is settled before the branch for
            // filling.
            if (type == 3) {
                if (!HasPoints(tab)) continue;
                ZeroLink<PerNode>(m, n, side);
                if (g.HeatSource != nullptr) g.HeatSource[n] += ConditionValue(m, tab, n) / width;
                continue;
            }
            if (s.FillingFinished == 0) {
                // While filling, only a prescribed temperature acts besides a flux; for other
                // types the outer node keeps its values.
                if (type != 2 || !HasPoints(tab)) continue;
                const float tAbs = ConditionValue(m, tab, n);
                T[o] = tAbs - tref;
                if (C == nullptr) continue; // filling only: the temperature is all there is
                const float t = T[o];
                const int32_t e = g.EntityOfNode[o];
                float fs;
                // The melt entering must have a capacity and solid fraction that match its
                // temperature. Outside the freezing range both follow directly, from the curve or
                // the two-point value.
                if (t >= al.LiquidusRel) {
                    fs = 0.0f;
                    C[o] = GateCapacity(m, e, tAbs, al.LiquidusCapacity);
                } else if (t <= al.SolidusRel) {
                    fs = 1.0f;
                    C[o] = GateCapacity(m, e, tAbs, al.SolidusCapacity);
                } else {
                    // Linear first guess inside the freezing range: with liquidus 600, solidus 500
                    // and t = 575, fs is 0.25 and the capacity is a quarter solid and three
                    // quarters liquid. The node is listed so that the loop after the inlets can
                    // refine it.
                    fs = (al.LiquidusRel - t) / (al.LiquidusRel - al.SolidusRel);
                    C[o] = al.SolidusCapacity * fs + al.LiquidusCapacity * (1.0f - fs);
                    latent.push_back(o);
                }
                const int32_t ic = bd.InletCell[q];
                if (ic > 0 && ic <= g.NCELL) g.SolidFraction[ic] = fs;
                continue;
            }
            switch (type) {
            // After filling, type 0 turns the outer node into air. The old enthalpy is rewritten
            // from the new temperature and capacity, as the value left from the melt would no
            // longer match them.
            case 0:
                g.EntityOfNode[o] = 0;
                T[o] = s.AirInitialTemperature - tref;
                if (C == nullptr) break;
                C[o] = s.AirSpecificHeat * s.AirDensity;
                g.OldEnthalpy[o] = T[o] * C[o];
                break;
            case 1:
                T[o] = T[n];
                ZeroLink<PerNode>(m, n, side);
                break;
            case 2:
                if (HasPoints(tab)) T[o] = ConditionValue(m, tab, n) - tref;
                break;
            default:
                break;
            }
        }
        for (int32_t o : latent) {
            const int32_t c = g.GridToCell[o];
            // Fixed-point iteration at constant temperature: the capacity gives an enthalpy, the
            // enthalpy a solid fraction, and that a new capacity. It ends when the capacity moves
            // by less than 1e-6; after 100 rounds the last value is kept.
            for (int it = 0; it < 100; ++it) {
                const float c0 = C[o];
                const float h = T[o] * c0;
                const float fs = EnthalpySolidFraction(al.LiquidusEnthalpy, al.SolidusEnthalpy, h);
                if (c != 0) g.SolidFraction[c] = fs;
                C[o] = MushyCapacity(m, fs, h);
                if (std::fabs(c0 - C[o]) < 1e-6f) break;
            }
        }
    }

    // Open outlets are adiabatic.
    if (bd.Outlets != nullptr) {
        // Entry 0 is unused, so the count is limited to size - 1. An empty vector gives -1 and the
        // loop does not run.
        const int32_t outlets =
            std::min<int32_t>(bd.OutletCount, static_cast<int32_t>(bd.Outlets->size()) - 1);
        for (int32_t q = 1; q <= outlets; ++q) {
            const OutletRecord& r = (*bd.Outlets)[static_cast<std::size_t>(q)];
            const int side = r.Extent[1];
            if (side < 1 || side > 6) continue;
            const int axis = (side - 1) / 2;
            const int lim1 = axis == 0 ? g.JMAX : g.IMAX; // first tangential axis
            const int lim2 = axis == 2 ? g.JMAX : g.KMAX; // second
            // The stored extents count from 0, hence the + 1, and are clipped to the grid: 4 to 6
            // becomes nodes 5 to 7.
            const int a0 = std::max(1, r.Extent[2] + 1), a1 = std::min(lim1, r.Extent[4] + 1);
            const int b0 = std::max(1, r.Extent[3] + 1), b1 = std::min(lim2, r.Extent[5] + 1);
            const int32_t step = OuterStep(g, side);
            for (int b = b0; b <= b1; ++b) {
                for (int a = a0; a <= a1; ++a) {
                    const int32_t n = FaceNode(g, side, a, b);
                    const int32_t p = n + step;
                    // Only outer nodes whose cell state is positive count as open; the rest of the
                    // outlet's rectangle keeps the condition set by the box faces.
                    if (g.CellState[g.GridToCell[p]] > 0) {
                        T[p] = T[n];
                        ZeroLink<PerNode>(m, n, side);
                    }
                }
            }
        }
    }
}

} // namespace

float ConditionValue(const HeatModel& m, const PropertyTable& t, int32_t n) {
    // A single point is a constant, returned without working out a key. The table must have at
    // least one point, which callers here check with HasPoints.
    if (t.count == 1) return t.y[1];
    const HeatScalars& s = m.S;
    float key;
    switch (t.dependency) {
    case 1:
        key = s.FillingRatio;
        break;
    case 2:
        key = s.SolidifiedRatio;
        break;
    case 3:
        // Tables over temperature are read at the node's own absolute temperature, so the
        // condition follows the inner node as it heats or cools.
        key = m.G.Temperature[n] + s.ReferenceTemperature;
        break;
    default:
        key = s.CycleTime;
        break;
    }
    return Lookup(t, key);
}

// Uses the shared link layout. Flux conditions add to HeatSource, which is not cleared here.
void ApplyThermalDomainBC(HeatModel& m) {
    BoxFaces<false>(m);
    GateAndOutletFaces<false>(m);
}
// The same faces for the per-node link layout, where the + side links have their own arrays.
void ApplyThermalFaceConditions(HeatModel& m) {
    BoxFaces<true>(m);
    GateAndOutletFaces<true>(m);
}

void SetFD(HeatModel& m) {
    HeatGrid& g = m.G;
    HeatLinks& l = m.L;
    const HeatScalars& s = m.S;
    const HeatBoundary& bd = m.B;

    UpdateChannelState(m);

    // Once filling has ended, inlet cells of code 4 whose gate has after-type 0 become air. This
    // precedes the link calculation below, so the links are built with the new entity.
    if (s.FillingFinished == 1 && bd.GateCount > 0 && bd.Gates != nullptr) {
        for (int32_t q = 1; q <= bd.InletCellCount; ++q) {
            const int side = bd.InletSide[q];
            const int32_t w = bd.InletGate[q];
            if (side < 1 || side > 6 || w < 1 || w > bd.GateCount ||
                static_cast<std::size_t>(w) >= bd.Gates->size())
                continue;
            if (bd.InletCellCode[q] != 4 || (*bd.Gates)[static_cast<std::size_t>(w)].ThermalAfterType != 0)
                continue;
            const int32_t o = bd.InletNode[q] + OuterStep(g, side);
            const int32_t c = g.GridToCell[o];
            if (c != 0) {
                g.CellState[c] = -1;
                l.WetFlag[c] = 0;
            }
            g.EntityOfNode[o] = 0;
        }
    }

    const bool cyclic = s.CyclicRun != 0;
    // An event stage exists only in a cyclic run whose current stage has a non-zero kind; it
    // selects its own link routine and its own test for running in parallel.
    const bool event = cyclic && l.StageKind != nullptr && l.StageKind[l.CurrentStage] != 0;
    const bool flow = FlowActive(s);
    const float* C = g.EffectiveHeatCapacity;
    const bool central = s.ConvectionScheme < 0.5f;
    const bool plunger = s.PlungerCount > 0;
    // When the far sources are held, only the spans given for each row are cleared and the rest
    // keep their values. A null pointer means the arrays are cleared completely.
    const UnheldSpan* const unheld = m.W.FarSourcesHeld ? UnheldSpans(m) : nullptr;
    const int32_t rows = static_cast<int32_t>(g.KMAX - 2) * (g.JMAX - 2);
    // One parallel region for the pass, its loops in the order they ran one region each; the
    // gates' and outlets' faces stay on one thread, after the box faces. Where the item team
    // takes the loops there is no region (the die-event faces keep theirs).
#pragma omp parallel if (event ? RunParallel(g.NGRID) : RunRegion(g.NGRID))
    {
        // Exactly one link routine runs, and it must come before the box faces: links written
        // after them would reopen adiabatic, symmetric and flux faces.
        if (!cyclic)
            CalResistShared(m);
        else if (!event)
            CalResistCShared(m);
        else
            CalResistCEventShared(m);

        if (unheld != nullptr) {
            PassFor<false>(0, rows - 1, [&](int32_t r) {
                const UnheldSpan& span = unheld[r];
                if (span.first > span.last) return;
                // The span includes its last node while std::fill stops before its end, hence the
                // + 1.
                std::fill(g.HeatSource + span.base + span.first, g.HeatSource + span.base + span.last + 1, 0.0f);
                std::fill(g.HeatDiagonal + span.base + span.first, g.HeatDiagonal + span.base + span.last + 1, 0.0f);
            }, g.NGRID, std::max(1, 4096 / g.IMAX));
        } else {
            heatkernel::ZeroFillShared({g.HeatSource, g.HeatDiagonal}, static_cast<std::size_t>(g.NGRID) + 1);
        }
#pragma omp barrier

        // The barrier ahead of this makes the threads finish clearing first; otherwise a late
        // clear could erase a flux source already added.
        if (cyclic)
            BoxFaces<true>(m);
        else
            BoxFaces<false>(m);
#pragma omp single
        {
            // Gates and outlets may touch the same nodes, so one thread runs them in list order.
            // The implied barrier at the end of single holds the convection back until the outer
            // temperatures and capacities are final.
            if (cyclic)
                GateAndOutletFaces<true>(m);
            else
                GateAndOutletFaces<false>(m);
        }

        if (flow) {
            // The loop below stores coefficients for fluid nodes only, so without this clear a
            // cell that has lost its melt would keep those of an earlier pass.
            heatkernel::ZeroFillShared({g.CoefWest, g.CoefEast, g.CoefSouth, g.CoefNorth, g.CoefBottom, g.CoefTop},
                                       static_cast<std::size_t>(g.NCELL) + 1);
#pragma omp barrier
            PassFor(1, g.NFLUIDNODE, [&](int32_t q) {
                const int i = g.FluidNodeI[q], j = g.FluidNodeJ[q], k = g.FluidNodeK[q];
                const int32_t n = g.Node(i, j, k);
                float coef[6];
                const int32_t w = heatkernel::ConvectionCoefficients(
                    g, i, j, k, [C](int32_t v) { return C[v]; }, central, plunger, coef);
                if (!cyclic) {
                    heatkernel::StoreConvection(g, w, coef);
                } else {
                    // Cyclic runs add convection to the node's own six links. This comes after the
                    // faces were closed, so a closed link holds the convective part alone. The
                    // separate + arrays let the two nodes at a face carry different coefficients.
                    l.FaceHtcX[n] += coef[0];
                    l.FaceHtcXPlus[n] += coef[1];
                    l.FaceHtcY[n] += coef[2];
                    l.FaceHtcYPlus[n] += coef[3];
                    l.FaceHtcZ[n] += coef[4];
                    l.FaceHtcZPlus[n] += coef[5];
                }
            });
        }
    }
}

} // namespace tn::compute
