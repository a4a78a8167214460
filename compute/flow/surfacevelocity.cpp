// Free-surface velocity conditions: the faces of a surface cell that open onto empty cells
// take velocities from the cell's other faces. Values written come only from the entry values
// of the list's faces (taken in a pass of their own) and the widths, so the cells of the list
// can run in any order.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

namespace {

// Entry values of the partial cells' faces, six a cell, kept between steps.
std::vector<float> gEntry;

enum Scheme { kConserved, kNonConserved, kMixed };

// Face order used below: 0 x+, 1 x-, 2 y+, 3 y-, 4 z+, 5 z- (f ^ 1 is the opposite face);
// the masks use the same order as bits.

// Room for the entry values (on the calling thread, before the region); the list's length.
int32_t PrepareEntries() {
    const int32_t n = FlowLists.PartialCellCount;
    if (int32_t(gEntry.size()) < 6 * (n + 1)) gEntry.resize(6 * (std::size_t(n) + 1));
    return n;
}

// Called by every thread of a region (after PrepareEntries), or alone where the region was left
// for the item team (PassFor). Its last pass writes only face velocities and ends without a
// barrier: what follows it in a region is the domain faces' wall pass (BoundaryVelocities),
// which reads the fill, the pressure and the cell states only and ends with a barrier of its
// own, or the region's end.
template <Scheme scheme>
void SurfaceConditionTeam() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t im1 = FieldSizes.IMAX - 1, jm1 = FieldSizes.JMAX - 1, km1 = FieldSizes.KMAX - 1;
    float* U = VelocityU;
    float* V = VelocityV;
    float* W = VelocityW;
    const int32_t n = FlowLists.PartialCellCount;
    float* const entryAll = gEntry.data();
    const float* F = FluidFraction;
    const float fmin = EmptyFractionLimit, ffull = FullFractionLimit;
    const bool volumeGates = scheme != kNonConserved || FlowSet.VolumeGateCount >= 1;

    {
        // The entry values of each cell's six faces, taken before any cell writes.
        PassFor(1, n, [&](int32_t l) {
            const int32_t ijk = PartialCellI[l] + imax * (PartialCellJ[l] - 1) + ijmax * (PartialCellK[l] - 1);
            const int32_t c = GridToCell[ijk];
            float* e = entryAll + 6 * l;
            e[0] = U[c], e[1] = U[GridToCell[ijk - 1]], e[2] = V[c], e[3] = V[GridToCell[ijk - imax]];
            e[4] = W[c], e[5] = W[GridToCell[ijk - ijmax]];
        }, n * kSurfaceCellWeight);
        PassFor<false>(1, n, [&](int32_t l) {
            const int i = PartialCellI[l], j = PartialCellJ[l], k = PartialCellK[l];
            const int32_t ijk = i + imax * (j - 1) + ijmax * (k - 1);
            const int32_t c = GridToCell[ijk];
            const int32_t nb[6] = {GridToCell[ijk + 1],    GridToCell[ijk - 1],     GridToCell[ijk + imax],
                                   GridToCell[ijk - imax], GridToCell[ijk + ijmax], GridToCell[ijk - ijmax]};
            // Storage of each face's velocity and the face's area fraction.
            float* const vel[6] = {&U[c], &U[nb[1]], &V[c], &V[nb[3]], &W[c], &W[nb[5]]};
            const float area[6] = {AreaFractionX[c], AreaFractionX[nb[1]], AreaFractionY[c],
                                   AreaFractionY[nb[3]], AreaFractionZ[c], AreaFractionZ[nb[5]]};
            // Entry value of each face.
            const float* const entry = entryAll + 6 * l;
            const bool onPlane[6] = {i == im1, i == 2, j == jm1, j == 2, k == km1, k == 2};
            const float width[3] = {CellWidthX[i], CellWidthY[j], CellWidthZ[k]};
            const float D[3] = {(entry[0] - entry[1]) / width[0], (entry[2] - entry[3]) / width[1],
                                (entry[4] - entry[5]) / width[2]};

            bool open[6];
            int mask = 0;
            bool hasFull = false;
            for (int f = 0; f < 6; ++f) {
                const int32_t q = nb[f];
                const int16_t st = CellState[q];
                bool o = st >= 0 && area[f] >= 1.0e-6f;
                if (volumeGates && st == -4 && F[q] >= fmin) o = area[f] > 1.0e-6f;
                if (scheme != kNonConserved && st == 4) o = o && *vel[f] >= 1.0e-10f;
                open[f] = o;
                if (o && !onPlane[f] && F[q] < fmin) mask |= 1 << f;
                if (F[q] >= ffull && st > 0 && area[f] > 0.0f) hasFull = true;
            }

            bool conserved = scheme == kConserved || (scheme == kMixed && !hasFull);
            if (conserved) {
                if (mask == 0 || mask == 63) return;
                int cnt[3];
                for (int a = 0; a < 3; ++a) cnt[a] = ((mask >> (2 * a)) & 1) + ((mask >> (2 * a + 1)) & 1);
                int pairs = 0, singles = 0, none = -1;
                for (int a = 0; a < 3; ++a) {
                    if (cnt[a] == 2) ++pairs;
                    if (cnt[a] == 1) ++singles;
                    if (cnt[a] == 0) none = a;
                }
                // Sign of a face in the balance: + faces subtract, - faces add.
                auto balance = [&](int f, float base, float div) {
                    const float d = width[f / 2];
                    *vel[f] = (f % 2 == 0) ? base - div * d : base + div * d;
                };
                auto copyOpposite = [&](int f) {
                    const int o = f ^ 1;
                    if (open[o]) *vel[f] = entry[o];
                };
                for (int f = 0; f < 6; ++f) {
                    if (!(mask & (1 << f))) continue;
                    const int a = f / 2;
                    const float others = D[(a + 1) % 3] + D[(a + 2) % 3];
                    const float dt = none >= 0 ? D[none] : 0.0f;
                    if (pairs == 0 && singles == 1) {
                        balance(f, entry[f ^ 1], others);
                    } else if (pairs == 0 && singles == 2) {
                        balance(f, entry[f ^ 1], 0.5f * dt);
                    } else if (pairs == 1 && singles == 0) {
                        balance(f, 0.0f, 0.5f * others);
                    } else if (pairs == 1 && singles == 1) {
                        if (cnt[a] == 2)
                            balance(f, 0.0f, 0.5f * dt);
                        else
                            copyOpposite(f);
                    } else if (pairs == 2 && singles == 0) {
                        balance(f, 0.0f, 0.25f * dt);
                    } else if (singles >= 1 && cnt[a] == 1) {
                        // three singles, a pair with two singles, two pairs with a single
                        copyOpposite(f);
                    }
                }
            } else {
                for (int f = 0; f < 6; ++f) {
                    const int o = f ^ 1;
                    if ((mask & (1 << f)) && open[o] && F[nb[o]] >= fmin) *vel[f] = entry[o];
                }
                int count = 0, face = -1;
                for (int f = 0; f < 6; ++f)
                    if ((mask & (1 << f)) && !open[f ^ 1]) {
                        ++count;
                        face = f;
                    }
                if (count == 1) {
                    const int a = face / 2;
                    const float others = D[(a + 1) % 3] + D[(a + 2) % 3];
                    const float d = width[a];
                    *vel[face] = (face % 2 == 0) ? entry[face ^ 1] - others * d : entry[face ^ 1] + others * d;
                }
            }
        }, n * kSurfaceCellWeight);
    }
}

template <Scheme scheme>
void SurfaceCondition() {
#pragma omp parallel if (RunRegion(PrepareEntries() * kSurfaceCellWeight))
    SurfaceConditionTeam<scheme>();
}

// The scheme of the run, or none (0).
int ActiveScheme() {
    switch (FlowSet.SurfScheme) {
    case 1: return 1;
    case 2: return FlowSet.Filled == 0 ? 2 : 0;
    case 3: return 3;
    default: return 0;
    }
}

}  // namespace

void BC_S_SMAC() { SurfaceCondition<kConserved>(); }
void BC_S() { SurfaceCondition<kNonConserved>(); }
void BC_S_MIX() { SurfaceCondition<kMixed>(); }

void ApplySurfaceVelocityCondition() {
    switch (ActiveScheme()) {
    case 1: BC_S_SMAC(); break;
    case 2: BC_S(); break;
    case 3: BC_S_MIX(); break;
    default: break;
    }
}

int32_t PrepareSurfaceVelocityCondition() { return ActiveScheme() != 0 ? PrepareEntries() : 0; }

void ApplySurfaceVelocityConditionTeam() {
    switch (ActiveScheme()) {
    case 1: SurfaceConditionTeam<kConserved>(); break;
    case 2: SurfaceConditionTeam<kNonConserved>(); break;
    case 3: SurfaceConditionTeam<kMixed>(); break;
    default: break;
    }
}

}  // namespace tn::compute
