#include "compute/heat/conductance.h"

#include "compute/heat/channels.h"
#include "compute/heat/farmould.h"
#include "compute/heat/heatkernel.h"
#include "compute/heat/properties.h"
#include "compute/state/itemteam.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

namespace {

enum class Kernel { Plain, Cycle, Event };

struct FaceInputs {
    const HeatModel& m;
    int32_t ne; // entity count
    float airK;
    bool turb;
};

inline int32_t MaterialOf(const HeatModel& m, int32_t p) {
    return m.Entities[p].Material;
}

inline float FirstConductivity(const HeatModel& m, int32_t p) {
    const PropertyTable& t = m.Entities[p].Conductivity;
    return t.y.size() > 1 ? t.y[1] : 0.0f;
}

// The melt side's conductivity under the wall law.
inline float WallConductivity(const HeatModel& m, int32_t node, int32_t cell, float w, bool floor) {
    const HeatGrid& g = m.G;
    const HeatLinks& l = m.L;
    const float yplus = l.WallYPlus[cell];
    if (yplus < 11.63f) return g.Conductivity[node];
    const float prr = g.Viscosity[cell] * g.SpecificHeat[node] / (g.Conductivity[node] * l.TurbulentPrandtl);
    const float p = 9.24f * (std::pow(prr, 0.75f) - 1.0f) * (1.0f + 0.28f * std::exp(-0.007f * prr));
    const float tplus = l.TurbulentPrandtl * (std::log(9.793f * yplus) / l.Kappa + p);
    const float h = std::pow(l.CMu, 0.25f) * g.Density[node] * std::sqrt(l.TurbulentEnergy[cell]) *
                    g.SpecificHeat[node] / tplus;
    float k = h * w;
    if (floor && k < 1e-10f) k = 1e-10f;
    return k;
}

inline float KeyOf(const HeatModel& m, int dep, float temp) {
    switch (dep) {
    case 1:
        return m.S.FillingRatio;
    case 2:
        return m.S.SolidifiedRatio;
    case 3:
        return temp;
    default:
        return m.S.CycleTime;
    }
}

// G of the face between a and b. Inlined: the three faces of a node then overlap their
// divisions.
template <Kernel K> [[gnu::always_inline]] inline float Face(const FaceInputs& in, int32_t a, int32_t b, float wa, float wb) {
    const HeatModel& m = in.m;
    const HeatGrid& g = m.G;
    const HeatLinks& l = m.L;
    if constexpr (K != Kernel::Event) {
        // Most faces lie inside one entity that is not the cast alloy: neither side changes
        // its width or conductivity and there is no contact resistance, so the general rule
        // below reduces to this (the same operations, the zero terms added as there).
        if (!in.turb && g.EntityOfNode[a] == g.EntityOfNode[b] && MaterialOf(m, g.EntityOfNode[a]) != 1) {
            const float ka = g.Conductivity[a] + 0.0f, kb = g.Conductivity[b] + 0.0f;
            const float sum = 0.5f * wa / ka + 0.5f * wb / kb + 0.0f;
            return sum > 0.0f ? 1.0f / sum : 0.0f;
        }
    }
    const int32_t ca = g.GridToCell[a], cb = g.GridToCell[b];
    int32_t pa = g.EntityOfNode[a], pb = g.EntityOfNode[b];
    const int32_t ma = MaterialOf(m, pa), mb = MaterialOf(m, pb);
    int32_t ea = ma == 1 ? l.WetFlag[ca] : ma;
    int32_t eb = mb == 1 ? l.WetFlag[cb] : mb;
    float ta = 0.0f, tb = 0.0f;
    if (in.turb) {
        ta = g.SpecificHeat[a] * l.EddyViscosity[ca] / l.TurbulentPrandtl;
        tb = g.SpecificHeat[b] * l.EddyViscosity[cb] / l.TurbulentPrandtl;
    }
    if (ea != eb) {
        if (ea == 0)
            wa = 0.0f;
        else if (eb == 0)
            wb = 0.0f;
    }
    float ka = g.Conductivity[a] + ta, kb = g.Conductivity[b] + tb;
    if (in.turb) {
        if (ea == 1 && eb > 1)
            ka = WallConductivity(m, a, ca, wa, K == Kernel::Plain);
        else if (eb == 1 && ea > 1)
            kb = WallConductivity(m, b, cb, wb, K == Kernel::Plain);
    }
    if constexpr (K != Kernel::Event) {
        if (mb != eb) {
            pb = 0;
            eb = 0;
            kb = in.airK;
        }
        if (ma != ea) {
            pa = 0;
            ea = 0;
            ka = in.airK;
        }
    } else {
        const std::size_t slots = static_cast<std::size_t>(l.StageSlots);
        auto state = [&](int32_t p, int32_t q) {
            return l.ContactState[(static_cast<std::size_t>(p) * in.ne + q) * slots + l.StageCounter];
        };
        // The state of the pair as it is: an interface parted in this stage is open to the
        // ambient air (the die-event terms give it the ambient temperature), so it takes the
        // entity–air coefficient even where the entity's air faces are sprayed.
        const int8_t contact = state(pa, pb);
        if (contact == 0) {
            pb = 0;
            eb = 0;
            kb = in.airK;
            wb = 0.0f;
        } else if (contact > 1) {
            pb = l.StageMediumEntity[l.CurrentStage];
            eb = l.StageMediumMaterial[l.CurrentStage];
            kb = FirstConductivity(m, pb);
            wb = 0.0f;
        }
        if (eb != MaterialOf(m, pb)) {
            pb = 0;
            eb = 0;
            kb = in.airK;
        }
    }
    float r = 0.0f;
    if (pa != pb) {
        const float tref = m.S.ReferenceTemperature;
        const float tA = g.Temperature[a] + tref, tB = g.Temperature[b] + tref;
        float h = 0.0f;
        if (l.Htc != nullptr) {
            const PropertyTable& t = l.Htc[static_cast<std::size_t>(pa) * in.ne + pb];
            const float temp = (ea == 1) ? (eb == 1 ? tB : tA) : (eb == 1 ? tB : 0.5f * (tA + tB));
            h = Lookup(t, KeyOf(m, t.dependency, temp));
        }
        if (m.Ch.ChannelCount > 0) {
            const bool ca5 = MaterialOf(m, pa) == 5, cb5 = MaterialOf(m, pb) == 5;
            if (ca5 != cb5) {
                const int32_t ent = ca5 ? pa : pb;
                h = m.Ch.ChannelHtc[static_cast<std::size_t>(ent)];
                if (ca5)
                    wa = 0.0f;
                else
                    wb = 0.0f;
                const int32_t c = m.Ch.ChannelOfEntity[static_cast<std::size_t>(ent)];
                if (c > 0 && m.Ch.On[static_cast<std::size_t>(c)] == 1 &&
                    m.Ch.CurrentMode[static_cast<std::size_t>(c)] == 4) {
                    const int32_t node = ca5 ? a : b;
                    const int i = (node - 1) % g.IMAX + 1, j = (node - 1) / g.IMAX % g.JMAX + 1,
                              k = (node - 1) / g.IJMAX + 1;
                    h = ChannelTableValue(m, c, i, j, k);
                }
            }
        }
        if (l.CyclePresetEnabled == 1) {
            const std::size_t at = (static_cast<std::size_t>(l.CurrentCycle) * in.ne + pa) * in.ne +
                                   static_cast<std::size_t>(pb);
            if (l.CycleHtcPresetFlag[at] == 1) {
                const PropertyTable& t = l.CycleHtcPresetTable[at];
                const float temp =
                    (ea != 0 && eb != 0) ? 0.5f * (tA + tB) : (ea != 0 ? tB : (eb != 0 ? tA : tB));
                h = Lookup(t, KeyOf(m, t.dependency, temp));
            }
        }
        r = h <= 1e-10f ? 1e10f : 1.0f / h;
    }
    const float sum = 0.5f * wa / ka + 0.5f * wb / kb + r;
    // A face with no resistance at all is an open contact between air half-cells.
    return sum > 0.0f ? 1.0f / sum : 0.0f;
}

FaceInputs InputsOf(const HeatModel& m) {
    return FaceInputs{m, static_cast<int32_t>(m.Entities.size()), FirstConductivity(m, 0),
                      m.L.TurbulenceModel != 0 && m.S.FillingFinished == 0};
}

// The three lower faces of the nodes i0..i1 − 1 of row j, plane k whose faces all lie inside one
// entity with no turbulence, as Face's rules give them when neither half-cell changes: with
// `Air`, inside the cast with all four nodes dry (both half-cells take the air's conductivity
// `airK`), else inside one entity that is not the cast alloy or inside the cast with all four
// wet (the series rule of the two conductivities). The same operations in the same order, lanes
// independent, so vectorised with the same bits (no fused multiply-add on this target).
template <bool Air> void PlainLowerFaces(const HeatGrid& g, HeatLinks& l, int i0, int i1, int j, int k, float airK) {
    const int32_t row = g.Node(0, j, k);
    const std::ptrdiff_t im = g.IMAX, ij = g.IJMAX;
    const float* kc = g.Conductivity + row;
    const float* dx = g.DX;
    const float wy = g.DY[j], wys = g.DY[j - 1], wz = g.DZ[k], wzs = g.DZ[k - 1];
    float* fx = l.FaceHtcX + row;
    float* fy = l.FaceHtcY + row;
    float* fz = l.FaceHtcZ + row;
#pragma omp simd
    for (int i = i0; i < i1; ++i) {
        float ka = airK, kx = airK, ky = airK, kz = airK;
        if constexpr (!Air) {
            ka = kc[i] + 0.0f;
            kx = kc[i - 1] + 0.0f;
            ky = kc[i - im] + 0.0f;
            kz = kc[i - ij] + 0.0f;
        }
        const float sx = 0.5f * dx[i] / ka + 0.5f * dx[i - 1] / kx + 0.0f;
        const float sy = 0.5f * wy / ka + 0.5f * wys / ky + 0.0f;
        const float sz = 0.5f * wz / ka + 0.5f * wzs / kz + 0.0f;
        fx[i] = sx > 0.0f ? 1.0f / sx : 0.0f;
        fy[i] = sy > 0.0f ? 1.0f / sy : 0.0f;
        fz[i] = sz > 0.0f ? 1.0f / sz : 0.0f;
    }
}

// The rows are shared among the threads of the region it is called in, its loop's barrier
// ending it; outside a region, among the item team where the run uses it (all on the calling
// thread otherwise).
template <Kernel K> void LowerFaces(HeatModel& m) {
    const HeatGrid& g = m.G;
    HeatLinks& l = m.L;
    const FaceInputs in = InputsOf(m);
    // On a step that holds the far mould, the faces between far nodes are read by no solve
    // (the next solve of those nodes comes with this pass in full).
    const uint8_t* far = K == Kernel::Plain && m.W.FarHold && m.W.FarReady ? m.W.FarNode.data() : nullptr;
    const int32_t* entity = g.EntityOfNode;
    // How PlainLowerFaces takes the node's three lower faces: 1, all inside one entity that is
    // not the cast alloy, or inside the cast with the node and its three lower neighbours wet;
    // 2, inside the cast with all four dry; 0, through Face one by one.
    const auto faceClass = [&m, entity, cell = g.GridToCell, wet = l.WetFlag, im = g.IMAX,
                            ij = g.IJMAX](int32_t n) {
        const int32_t e = entity[n];
        if (e != entity[n - 1] || e != entity[n - im] || e != entity[n - ij]) return 0;
        if (MaterialOf(m, e) != 1) return 1;
        const int16_t w = wet[cell[n]];
        if ((w != 0 && w != 1) || wet[cell[n - 1]] != w || wet[cell[n - im]] != w || wet[cell[n - ij]] != w)
            return 0;
        return w == 1 ? 1 : 2;
    };
    // Rows, a few at a time (TeamShare): a plane through the cast costs many times one of the
    // held far mould, so whole planes leave the team waiting for the last heavy one.
    const int rowsPerPlane = g.JMAX - 1;
    const int32_t rows = static_cast<int32_t>(g.KMAX - 1) * rowsPerPlane;
    constexpr int32_t kRowsAPiece = 8;
    const int64_t pieces = (rows + kRowsAPiece - 1) / kRowsAPiece;
    const auto piece = [&](int64_t q) __attribute__((always_inline)) {
        const int32_t r0 = static_cast<int32_t>(q) * kRowsAPiece, r1 = std::min(rows, r0 + kRowsAPiece);
        for (int32_t r = r0; r < r1; ++r) {
            const int k = 2 + r / rowsPerPlane;
            const int j = 2 + r % rowsPerPlane;
            for (int i = 2; i <= g.IMAX; ++i) {
                const int32_t n = g.Node(i, j, k);
                if (far != nullptr && far[n] != 0 && far[n - 1] != 0 && far[n - g.IMAX] != 0 &&
                    far[n - g.IJMAX] != 0) {
                    const int left = g.IMAX - i + 1;
                    i += std::min({FarSpan(far + n, left), FarSpan(far + n - 1, left),
                                   FarSpan(far + n - g.IMAX, left), FarSpan(far + n - g.IJMAX, left)}) -
                         1;
                    continue;
                }
                if constexpr (K == Kernel::Plain) {
                    const int kind = in.turb ? 0 : faceClass(n);
                    if (kind != 0) {
                        // A run of nodes of the same class up to the next one that is not, or
                        // that the far mould's rule above skips.
                        int end = i + 1;
                        for (int32_t e = n + 1; end <= g.IMAX && faceClass(e) == kind &&
                                                !(far != nullptr && far[e] != 0 && far[e - 1] != 0 &&
                                                  far[e - g.IMAX] != 0 && far[e - g.IJMAX] != 0);
                             ++e)
                            ++end;
                        if (kind == 1)
                            PlainLowerFaces<false>(g, l, i, end, j, k, in.airK);
                        else
                            PlainLowerFaces<true>(g, l, i, end, j, k, in.airK);
                        i = end - 1;
                        continue;
                    }
                }
                const float gx = Face<K>(in, n, n - 1, g.DX[i], g.DX[i - 1]);
                const float gy = Face<K>(in, n, n - g.IMAX, g.DY[j], g.DY[j - 1]);
                const float gz = Face<K>(in, n, n - g.IJMAX, g.DZ[k], g.DZ[k - 1]);
                if constexpr (K == Kernel::Plain) {
                    l.FaceHtcX[n] = gx;
                    l.FaceHtcY[n] = gy;
                    l.FaceHtcZ[n] = gz;
                } else {
                    l.FaceHtcX[n] = gx / g.DX[i];
                    l.FaceHtcXPlus[n - 1] = gx / g.DX[i - 1];
                    l.FaceHtcY[n] = gy / g.DY[j];
                    l.FaceHtcYPlus[n - g.IMAX] = gy / g.DY[j - 1];
                    l.FaceHtcZ[n] = gz / g.DZ[k];
                    l.FaceHtcZPlus[n - g.IJMAX] = gz / g.DZ[k - 1];
                }
            }
        }
    };
    // Outside a region (or in one of one thread), on shared cores, the item team takes the pieces.
    if (RunItemTeam(g.NGRID)) {
        SolverItemTeam().Run(pieces, [&](int64_t q, int) { piece(q); });
        return;
    }
    for (TeamShare share(pieces, m.W.Shares); share.Next();)
        piece(share.Item());
}

} // namespace

// In a region of their own, or with none where the item team takes the rows.
void CalResist(HeatModel& m) {
#pragma omp parallel if (RunParallel(m.G.NGRID) && !RunItemTeam(m.G.NGRID))
    LowerFaces<Kernel::Plain>(m);
}
void CalResistC(HeatModel& m) {
#pragma omp parallel if (RunParallel(m.G.NGRID) && !RunItemTeam(m.G.NGRID))
    LowerFaces<Kernel::Cycle>(m);
}
void CalResistShared(HeatModel& m) {
    LowerFaces<Kernel::Plain>(m);
}
void CalResistCShared(HeatModel& m) {
    LowerFaces<Kernel::Cycle>(m);
}

void CalResistCEventShared(HeatModel& m) {
    const HeatGrid& g = m.G;
    HeatLinks& l = m.L;
    const FaceInputs in = InputsOf(m);
    // Planes as threads come free (as PlaneSum deals them).
#pragma omp for schedule(dynamic, 1)
    for (int k = 2; k <= g.KMAX - 1; ++k) {
        for (int j = 2; j <= g.JMAX - 1; ++j) {
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t n = g.Node(i, j, k);
                l.FaceHtcX[n] = Face<Kernel::Event>(in, n, n - 1, g.DX[i], g.DX[i - 1]) / g.DX[i];
                l.FaceHtcXPlus[n] = Face<Kernel::Event>(in, n, n + 1, g.DX[i], g.DX[i + 1]) / g.DX[i];
                l.FaceHtcY[n] = Face<Kernel::Event>(in, n, n - g.IMAX, g.DY[j], g.DY[j - 1]) / g.DY[j];
                l.FaceHtcYPlus[n] = Face<Kernel::Event>(in, n, n + g.IMAX, g.DY[j], g.DY[j + 1]) / g.DY[j];
                l.FaceHtcZ[n] = Face<Kernel::Event>(in, n, n - g.IJMAX, g.DZ[k], g.DZ[k - 1]) / g.DZ[k];
                l.FaceHtcZPlus[n] = Face<Kernel::Event>(in, n, n + g.IJMAX, g.DZ[k], g.DZ[k + 1]) / g.DZ[k];
            }
        }
    }
}

void CalResistCEvent(HeatModel& m) {
#pragma omp parallel if (RunParallel(m.G.NGRID))
    CalResistCEventShared(m);
}

} // namespace tn::compute
