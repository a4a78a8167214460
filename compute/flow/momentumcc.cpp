// Cell-centred momentum: per component an implicit finite-volume equation for the cell-centred
// velocity of every cell holding melt (transient, upwind convection by the face velocities,
// diffusion with the effective viscosity, gravity), completed by the boundary terms and body
// forces of PhiPreBound and solved by Jacobi sweeps.
//
// Residuals are summed over fixed blocks of the fluid-cell list in block order, so the sweep
// count and the result are the same on any number of threads (and with or without the
// reduction option, which only chose how the sum was formed).
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/momentum.h"
#include "compute/flow/momentumcommon.h"
#include "compute/state/itemteam.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace tn::compute {

using momentum::CoefSet;
using momentum::MomentumQuantity;
using momentum::NodeOf;
using momentum::StrideOf;

namespace {

constexpr float kPi = 3.1415927f;
std::vector<double> gPartial;

// One equation of a sweep in fluid-list order, gathered by the solve's first pass: the cell, its
// six neighbours' cells (directions as CoefSet) and its coefficients with the reciprocal
// diagonal. 64 bytes, one cache line, so a sweep streams its entries and reads no node-to-cell
// map and no list of grid indices.
struct alignas(64) Entry {
    int32_t cell, nb[6];
    float coef[6], source, centre;
};
static_assert(sizeof(Entry) == 64);
// Allocated once for every cell but left untouched until a solve writes it, so pages are only
// mapped for the cells the melt reaches.
struct {
    std::unique_ptr<Entry[]> data;
    size_t capacity = 0;
} gEntries;
// A team's sweep: each entry's change, for its block's sum (PiecesOfBlocks), and the blocks'
// piece counts. Allocated as the entries are.
struct {
    std::unique_ptr<float[]> data;
    size_t capacity = 0;
    PieceCounts counts;
} gChanges;
// A team's sweep goes in pieces, a few to a block.
constexpr int32_t kSweepPiece = 512;

// The neighbour coefficients of component 1, six per fluid-list entry, while shared.
struct SharedCoefficients {
    bool on = false, stored = false;
    std::vector<float> coef;
} gShared;

int32_t* FaceCodeOf(int dir) {
    int32_t* codes[6] = {FaceCodeXMin, FaceCodeXMax, FaceCodeYMin, FaceCodeYMax, FaceCodeZMin, FaceCodeZMax};
    return codes[dir];
}
float* AreaOf(int axis) { return axis == 0 ? AreaFractionX : axis == 1 ? AreaFractionY : AreaFractionZ; }
float* FaceVelocityOf(int axis) { return axis == 0 ? VelocityU : axis == 1 ? VelocityV : VelocityW; }

// Face area normal to axis b of the cell at idx.
inline float AreaNormal(int b, const int idx[3]) {
    const float* w[3] = {CellWidthX, CellWidthY, CellWidthZ};
    const int p = (b + 1) % 3, q = (b + 2) % 3;
    return w[p][idx[p]] * w[q][idx[q]];
}

// The faces of one cell in Assemble, each direction (0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z) its own
// instance, so the axis' arrays and stride are fixed and the six faces are written out.
struct Face {
    const int* idx;
    int32_t o, P;
    float rho, muP, fe;
    bool surfaceRule;

    // The face's neighbour coefficient; D receives its diffusion part.
    template <int dir> float Coefficient(float& D) const {
        constexpr int b = dir / 2, sg = dir % 2 == 0 ? -1 : 1;
        constexpr int p = (b + 1) % 3, q = (b + 2) % 3;
        const float* const w[3] = {CellWidthX, CellWidthY, CellWidthZ};
        const int32_t stride = b == 0 ? 1 : b == 1 ? FieldSizes.IMAX : FieldSizes.IJMAX;
        const float* const af = b == 0 ? AreaFractionX : b == 1 ? AreaFractionY : AreaFractionZ;
        const float* const vel = b == 0 ? VelocityU : b == 1 ? VelocityV : VelocityW;
        const int32_t Q = GridToCell[o + sg * stride];
        const float open = sg > 0 ? af[P] : af[Q];
        const float wP = w[b][idx[b]], wQ = w[b][idx[b] + sg];
        const bool closed = CellState[Q] < 0 || open < 1.0e-6f;
        const float muF = closed ? muP : (muP * wQ + EffectiveViscosity[Q] * wP) / (wP + wQ);
        const float A = w[p][idx[p]] * w[q][idx[q]];
        D = 2.0f * muF * A / (wP + wQ);
        if (surfaceRule && SurfaceFlag[P] != 0 && FluidFraction[Q] < fe && open > 1.0e-6f && CellState[Q] > 0) D = 0.0f;
        const float flux = rho * A * open * vel[sg > 0 ? P : Q];
        return (sg > 0 ? std::max(0.0f, -flux) : std::max(0.0f, flux)) + D;
    }
};

// How a component's system is assembled, decided on the calling thread before the solve's
// region: components 2 and 3 copy component 1's neighbour coefficients (`copy`), component 1
// keeps them (`keep`); the feeding terms need the diffusion parts as well and are assembled in
// full.
struct Assembly {
    bool copy = false;
    float* keep = nullptr;
};

Assembly PrepareAssembly(int comp, bool feed) {
    const int32_t nfluid = FlowLists.FluidCellCount;
    const bool shared = gShared.on && !feed;
    Assembly how;
    if (shared && comp == 1) {
        if (gShared.coef.size() < 6 * (static_cast<size_t>(nfluid) + 1))
            gShared.coef.resize(6 * (static_cast<size_t>(std::max(nfluid, FieldSizes.NCELL)) + 1));
        gShared.stored = true;
        how.keep = gShared.coef.data();
    } else if (shared && gShared.stored) {
        how.copy = true;
    }
    return how;
}

// Called by every thread of the solve's region (its loops shared, a barrier at their end).
void Assemble(int comp, const float* phi, const float* phi0, bool feed, const Assembly& how) {
    const int a = comp - 1;
    const int32_t* g = GridToCell;
    const float dt = FlowSet.TimeStep, fe = EmptyFractionLimit;
    const MomentumSettings& m = MomentumSet;
    const float gc = comp >= 1 && comp <= 3 ? FlowStage.Gravity[a] : 0.0f;
    const bool surfaceRule = FlowSet.Filled == 0;
    const CoefSet coef;
    const int32_t nfluid = FlowLists.FluidCellCount;
    // Each thread's own pieces, then those the others have left (TeamShare): the cells cost
    // alike, but the threads do not always run alike.
    if (how.copy) {
        const float* saved = gShared.coef.data();
        ListPieces(nfluid, kCellPiece, FlowShares(),
                   [&](int32_t pieceFirst, int32_t pieceLast) __attribute__((always_inline)) {
            for (int32_t l = pieceFirst; l <= pieceLast; ++l) {
                const int32_t o = NodeOf(FluidCellI[l], FluidCellJ[l], FluidCellK[l]), P = g[o];
                const float rho = Density[o], V = m.CellVolume[P];
                const float* const c = saved + 6 * static_cast<size_t>(l);
                CoefWest[P] = c[0];
                CoefEast[P] = c[1];
                CoefSouth[P] = c[2];
                CoefNorth[P] = c[3];
                CoefBottom[P] = c[4];
                CoefTop[P] = c[5];
                CoefCentre[P] = rho * V / dt;
                CoefSource[P] = rho * V / dt * phi0[P] + gc * rho * V;
            }
        });
        return;
    }
    float* const keep = how.keep;
    ListPieces(nfluid, kCellPiece, FlowShares(),
               [&](int32_t pieceFirst, int32_t pieceLast) __attribute__((always_inline)) {
        for (int32_t l = pieceFirst; l <= pieceLast; ++l) {
            const int idx[3] = {FluidCellI[l], FluidCellJ[l], FluidCellK[l]};
            const int32_t o = NodeOf(idx[0], idx[1], idx[2]), P = g[o];
            const float rho = Density[o], muP = EffectiveViscosity[P], V = m.CellVolume[P];
            const float* w[3] = {CellWidthX, CellWidthY, CellWidthZ};
            float D[6];
            const Face face{idx, o, P, rho, muP, fe, surfaceRule};
            CoefWest[P] = face.Coefficient<0>(D[0]);
            CoefEast[P] = face.Coefficient<1>(D[1]);
            CoefSouth[P] = face.Coefficient<2>(D[2]);
            CoefNorth[P] = face.Coefficient<3>(D[3]);
            CoefBottom[P] = face.Coefficient<4>(D[4]);
            CoefTop[P] = face.Coefficient<5>(D[5]);
            if (keep)
                for (int dir = 0; dir < 6; ++dir)
                    keep[6 * static_cast<size_t>(l) + dir] = coef[dir][P];
            CoefCentre[P] = rho * V / dt;
            CoefSource[P] = rho * V / dt * phi0[P] + gc * rho * V;
            if (!feed || comp < 1 || comp > 3) continue;
            // Feeding flow: mush damping on the diagonal, density variation and buoyancy as sources.
            const int32_t L = EntityOfNode[o];
            const float rhoL = m.EntityDensity[L];
            const float fs = SolidFraction[P], sdas = m.DendriteArmSpacing;
            if (fs > 0.0f && sdas > 0.0f) {
                const float K = (1.0f - fs) * (1.0f - fs) * (1.0f - fs) /
                                (fs * fs * (180.0f / (sdas * sdas)) *
                                 (std::atan(100.0f * (fs - FlowStage.CriticalSolidFraction)) / kPi + 0.5f));
                CoefCentre[P] += V * (rho / rhoL) * muP / K;
            }
            float sRho = 0.0f;
            for (int dir = 0; dir < 6; ++dir) {
                const int b = dir / 2, sg = dir % 2 == 0 ? -1 : 1;
                const int32_t qn = o + sg * StrideOf(b), Q = g[qn];
                const float rs = EntityMaterial[EntityOfNode[qn]] == 1 ? Density[qn] : rho;
                float ps;
                if (b == a) {
                    ps = FaceVelocityOf(a)[sg > 0 ? P : Q];
                } else {
                    const float wP = w[b][idx[b]], wQ = w[b][idx[b] + sg];
                    ps = (phi[P] * wQ + phi[Q] * wP) / (wP + wQ);
                }
                sRho += D[dir] * ps * (rs - rho);
            }
            sRho /= rhoL;
            const float T = Temperature[o] + m.ReferenceTemperature;
            const float gb = m.BuoyancyGravity[a];
            float sT =
                -gb * rho * V * GuardedValue(m.ThermalExpansion[L], T) * (T - m.LiquidusTemperature[L]);
            const int32_t ncell = FieldSizes.NCELL;
            for (int s = 1; s <= FlowSet.SoluteCount; ++s)
                sT += -gb * rho * V * m.SoluteExpansionCoef[s] *
                      (SoluteConcentration[P + static_cast<size_t>(s - 1) * ncell] - m.SoluteReference[s]);
            CoefSource[P] += sRho + sT;
        }
    });
}

// What one component's sweeps came to, set by one thread of the solve's team.
struct Outcome {
    int sweeps = 0, latest = 0;
    bool met = false, diverged = false;
};

// Room for the block sums and the entries of every cell, so a growing melt allocates nothing
// further (on the calling thread, before the region).
void ReserveSolve() {
    const int32_t nfluid = FlowLists.FluidCellCount, ncell = FieldSizes.NCELL;
    const size_t half = static_cast<size_t>((std::max(nfluid, ncell) + momentum::kSumBlock - 1) / momentum::kSumBlock) + 1;
    if (gPartial.size() < 2 * half) gPartial.resize(2 * half);
    if (gEntries.capacity < static_cast<size_t>(std::max(nfluid, ncell)) + 1) {
        gEntries.capacity = static_cast<size_t>(std::max(nfluid, ncell)) + 1;
        gEntries.data.reset(new Entry[gEntries.capacity]);
    }
    if (gChanges.capacity < gEntries.capacity) {
        gChanges.capacity = gEntries.capacity;
        gChanges.data.reset(new float[gChanges.capacity]);
    }
    gChanges.counts.Reserve(half);
}

// One Jacobi update of an entry's cell from src into dst; returns the change.
inline float Relax(const Entry& e, const float* src, float* dst) {
    // The six terms written out (the same sums in the same order as the loop of the first
    // pass): the compiler keeps a loop of six otherwise.
    float acc = e.source;
    acc += e.coef[0] * src[e.nb[0]];
    acc += e.coef[1] * src[e.nb[1]];
    acc += e.coef[2] * src[e.nb[2]];
    acc += e.coef[3] * src[e.nb[3]];
    acc += e.coef[4] * src[e.nb[4]];
    acc += e.coef[5] * src[e.nb[5]];
    const float r = acc * e.centre - src[e.cell];
    dst[e.cell] = src[e.cell] + r;
    return r;
}

bool SolveTeamRuns() { return momentum::RunParallel(FlowLists.FluidCellCount) && FlowSet.UseOmpReduction != 0; }

// One component's assembly, boundary terms and sweeps, called by every thread of the solve's
// region (a barrier per sweep and one at the end): every thread adds the block sums in block
// order itself, so all take the same decision and the sums are those of one thread. Returns
// whether the solve diverged, as `out` will say once the region has ended.
bool SolveTeam(int comp, float* phi, const float* phi0, bool feed, const Assembly& how, Outcome& out) {
    const int32_t* g = GridToCell;
    const int32_t nfluid = FlowLists.FluidCellCount, ncell = FieldSizes.NCELL;
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t off[6] = {-1, 1, -imax, imax, -ijmax, ijmax};
    const int32_t blocks = (nfluid + momentum::kSumBlock - 1) / momentum::kSumBlock;
    // Two sets of block sums: a sweep writes one while a slower thread may still add the other.
    // Sized for every cell at once, so a growing melt allocates nothing further.
    const size_t half = static_cast<size_t>((std::max(nfluid, ncell) + momentum::kSumBlock - 1) / momentum::kSumBlock) + 1;
    double* const sums[2] = {gPartial.data(), gPartial.data() + half};
    const bool closedMean = comp >= 1 && comp <= 3;
    const int a = comp - 1;
    const float* af = closedMean ? AreaOf(a) : nullptr;
    const float* vel = closedMean ? FaceVelocityOf(a) : nullptr;
    const int M = FlowSet.FillingMaxIterations;
    const double tol = FlowStage.FillingTolerance;
    // Jacobi sweeps alternate between phi and WorkField: each reads one and writes the other, so
    // no copy is made per sweep. Both hold the same values outside the fluid cells.
    float* const buffer[2] = {phi, WorkField};
    Entry* const entries = gEntries.data.get();
    float* const changes = gChanges.data.get();
    std::atomic<int32_t>* const pieceCounts = gChanges.counts.done.data();
    const bool team = omp_get_num_threads() > 1;
    {
        Assemble(comp, phi, phi0, feed, how);
        PhiPreBound(comp);
        PassFor<false>(0, ncell, [&](int32_t c) { WorkField[c] = phi[c]; }, -1, 4096);
        // Initial residual (and the diagonal turned into its inverse), gathering the entries:
        // entry l - 1 of fluid cell l, its residual returned.
        const auto gather = [&](int32_t l) {
            const int32_t o = NodeOf(FluidCellI[l], FluidCellJ[l], FluidCellK[l]), P = g[o];
            Entry& e = entries[l - 1];
            e.cell = P;
            // Directions as CoefSet, written out: each value read once into the entry.
            const int32_t nb[6] = {g[o + off[0]], g[o + off[1]], g[o + off[2]],
                                   g[o + off[3]], g[o + off[4]], g[o + off[5]]};
            const float c[6] = {CoefWest[P], CoefEast[P], CoefSouth[P], CoefNorth[P], CoefBottom[P], CoefTop[P]};
            float d = 0.0f, acc = CoefSource[P];
            d += c[0];
            d += c[1];
            d += c[2];
            d += c[3];
            d += c[4];
            d += c[5];
            const float inv = 1.0f / (CoefCentre[P] + d + 1.0e-10f);
            CoefCentre[P] = inv;
            acc += c[0] * phi[nb[0]];
            acc += c[1] * phi[nb[1]];
            acc += c[2] * phi[nb[2]];
            acc += c[3] * phi[nb[3]];
            acc += c[4] * phi[nb[4]];
            acc += c[5] * phi[nb[5]];
            for (int dir = 0; dir < 6; ++dir) {
                e.nb[dir] = nb[dir];
                e.coef[dir] = c[dir];
            }
            e.source = CoefSource[P];
            e.centre = inv;
            return acc * inv - phi[P];
        };
        // Each block's sum of squares of change(l) over its entries l (from 0), in entry order,
        // into to[b]. A solve has a few blocks: a team takes them in pieces, keeping each
        // entry's change for its block's sum, so the sums keep their bits.
        const auto squareSums = [&](const auto& change, double* to) {
            const auto work = [&](int32_t lo, int32_t hi) {
                for (int32_t l = lo; l < hi; ++l)
                    changes[l] = change(l);
            };
            const auto sum = [&](int32_t b, int32_t first, int32_t last) {
                double s = 0.0;
                for (int32_t l = first; l < last; ++l)
                    s += static_cast<double>(changes[l]) * changes[l];
                to[b] = s;
            };
            if (team) {
                PiecesOfBlocks(nfluid, momentum::kSumBlock, kSweepPiece, pieceCounts, FlowShares(), work,
                               sum);
                return;
            }
            // On shared cores the item team takes the pieces, outside a region.
            if (RunItemTeam(nfluid)) {
                ItemPiecesOfBlocks(nfluid, momentum::kSumBlock, kSweepPiece, pieceCounts, work, sum);
                return;
            }
            for (int32_t b = 0; b < blocks; ++b) {
                double s = 0.0;
                const int32_t hi = std::min(nfluid, (b + 1) * momentum::kSumBlock);
                for (int32_t l = b * momentum::kSumBlock; l < hi; ++l) {
                    const float r = change(l);
                    s += static_cast<double>(r) * r;
                }
                to[b] = s;
            }
        };
        squareSums([&](int32_t l) { return gather(l + 1); }, sums[0]);
        double first = 0.0;
        for (int32_t b = 0; b < blocks; ++b) first += sums[0][b];
        int from = 0, done = 0;
        bool stop = !std::isfinite(first), conv = false;
        while (!stop && done < M) {
            ++done;
            const float* src = buffer[from];
            float* dst = buffer[1 - from];
            double* part = sums[done & 1];
            squareSums([&](int32_t l) { return Relax(entries[l], src, dst); }, part);
            double e = 0.0;
            for (int32_t b = 0; b < blocks; ++b) e += part[b];
            from = 1 - from;
            if (!std::isfinite(e)) stop = true;
            else if (e <= tol * first) {
                conv = true;
                break;
            }
        }
        // Every thread took the same decisions: one records them, and no thread waits for it
        // (they are read after the region; inside it each thread goes by its own `stop`).
#pragma omp single nowait
        {
            out.sweeps = done;
            out.latest = from;
            out.diverged = stop;
            out.met = conv;
        }
        // The result back in phi where the last sweep left it in WorkField; a cell closed on both
        // sides along the axis takes the mean of those two face velocities. No barrier after it:
        // what follows in the region is the next component's assembly, which reads neither this
        // component's velocities nor WorkField and writes nothing read here, and ends with a
        // barrier before the next solve touches WorkField and the entries; or the region's end.
        if (!stop) {
            const float* last = buffer[from];
            PassFor<false>(0, nfluid - 1, [&](int32_t l) {
                const Entry& e = entries[l];
                const int32_t P = e.cell;
                float v = last[P];
                if (closedMean) {
                    const int32_t Wc = e.nb[2 * a], Ec = e.nb[2 * a + 1];
                    const bool plus = CellState[Ec] < 0 || af[P] < 1.0e-6f, minus = CellState[Wc] < 0 || af[Wc] < 1.0e-6f;
                    if (plus && minus) v = (vel[Wc] + vel[P]) / 2.0f;
                }
                phi[P] = v;
            });
        }
        return stop;
    }
}

// After the region, on the calling thread: a diverged solve ends the run; the sweep count.
void FinishSolve(int comp, float* phi, bool feed, const Outcome& out) {
    const int32_t ncell = FieldSizes.NCELL;
    const int M = FlowSet.FillingMaxIterations;
    if (out.diverged) {
        if (out.latest == 1) std::memcpy(phi, WorkField, sizeof(float) * (static_cast<size_t>(ncell) + 1));
        SolveDivergedOnFluidCells(MomentumQuantity(comp), {phi, "velocity"}, {EffectiveViscosity, "viscosity"});
    }
    if (M < 1) MomentumIter.MomentumIterations += 1;
    else if (out.met) MomentumIter.MomentumIterations += out.sweeps;
    else {
        MomentumIter.MomentumIterations += M + 1;
        NoteUnconvergedSolve(feed ? "CalPhi_Feed" : "CalPhi");
    }
}

void Solve(int comp, float* phi, float* phi0, bool feed) {
    const Assembly how = PrepareAssembly(comp, feed);
    ReserveSolve();
    Outcome out;
#pragma omp parallel if (SolveTeamRuns())
    SolveTeam(comp, phi, phi0, feed, how, out);
    FinishSolve(comp, phi, feed, out);
}

}  // namespace

void CalPhi(int component, float* phi, float* phi0) { Solve(component, phi, phi0, false); }
void ShareMomentumCoefficients(bool on) {
    gShared.on = on;
    gShared.stored = false;
}
void CalPhi_Feed(int component, float* phi, float* phi0) { Solve(component, phi, phi0, true); }

void CalPhiComponents(bool feed, float* const phi[3], float* const phi0[3], void (*before)(), int32_t beforeCells) {
    Assembly how[3];
    for (int c = 0; c < 3; ++c) how[c] = PrepareAssembly(c + 1, feed);
    ReserveSolve();
    Outcome out[3];
    // The three solves in one region, in component order as three calls would take them; a
    // component that diverges ends the region, and the run, before the next.
    const bool team = momentum::RunParallel(std::max(FlowLists.FluidCellCount, beforeCells)) &&
                      FlowSet.UseOmpReduction != 0;
#pragma omp parallel if (team)
    {
        if (before) {
            before();
#pragma omp barrier
        }
        for (int c = 0; c < 3; ++c)
            if (SolveTeam(c + 1, phi[c], phi0[c], feed, how[c], out[c])) break;
    }
    for (int c = 0; c < 3; ++c) FinishSolve(c + 1, phi[c], feed, out[c]);
}

void PhiPreBound(int component) {
    const MomentumSettings& m = MomentumSet;
    const int32_t* g = GridToCell;
    const CoefSet coef;
    const int32_t nfluid = FlowLists.FluidCellCount;
    const bool known = component >= 1 && component <= 3;
    const int a = component - 1;
    float* cc[3] = {CellCenterU, CellCenterV, CellCenterW};

    // 1-5: per fluid cell, each feature only when switched on.
    const bool filters = known && m.FilterCount > 0, rotation = known && m.RotationOn == 1;
    const bool wallLaw = known && FlowStage.TurbulenceOn == 1, tension = known && FlowStage.SurfaceTensionOn == 1;
    const bool centrifugal = known && m.CentrifugalOn == 1;
    const bool misrun = m.MisrunOn == 1 && FlowSet.Filled == 0 && m.MisrunType == 2;
    if (filters || rotation || wallLaw || tension || centrifugal) {
        const float cmu4 = std::pow(m.TurbCmu, 0.25f);
        const float* force = a == 0 ? SurfaceTensionForceX : a == 1 ? SurfaceTensionForceY : SurfaceTensionForceZ;
#pragma omp for schedule(static)
        for (int32_t l = 1; l <= nfluid; ++l) {
            const int idx[3] = {FluidCellI[l], FluidCellJ[l], FluidCellK[l]};
            const int32_t o = NodeOf(idx[0], idx[1], idx[2]), P = g[o];
            const float rho = Density[o], V = m.CellVolume[P], muP = EffectiveViscosity[P];
            if (filters) {
                const int32_t L = EntityOfNode[o];
                const int32_t f = m.EntityFilterIndex ? m.EntityFilterIndex[L] : 0;
                if (EntityType[L] == 7 && f > 0 && m.Filters[f].Active) CoefCentre[P] += V * muP / m.Filters[f].Permeability[a];
            }
            const float u[3] = {cc[0][P], cc[1][P], cc[2][P]};
            const float x[3] = {m.CellCentreX ? m.CellCentreX[idx[0]] : 0.0f, m.CellCentreY ? m.CellCentreY[idx[1]] : 0.0f,
                                m.CellCentreZ ? m.CellCentreZ[idx[2]] : 0.0f};
            if (rotation) {
                const float r[3] = {x[0] - m.RotationCentre[0], x[1] - m.RotationCentre[1], x[2] - m.RotationCentre[2]};
                CoefSource[P] += rho * V * RotationAcceleration(a, m.AngularVelocity, u, r);
            }
            if (wallLaw) {
                // The log law only above y+ = 11.63 here.
                const float yp = YPlus[P];
                const bool log = yp > 11.63f;
                const float tau = log ? cmu4 * m.TurbKappa * rho * std::sqrt(TurbulentKineticEnergy[P]) / std::log(9.793f * yp) : 0.0f;
                const float* w[3] = {CellWidthX, CellWidthY, CellWidthZ};
                for (int dir = 0; dir < 6; ++dir) {
                    const int b = dir / 2;
                    if (b == a) continue;
                    const int32_t Q = g[o + (dir % 2 == 0 ? -1 : 1) * StrideOf(b)];
                    if (CellState[Q] >= 0) continue;
                    coef[dir][P] = 0.0f;
                    const float A = AreaNormal(b, idx);
                    CoefCentre[P] += log ? A * tau : A * muP / w[b][idx[b]];
                }
            }
            if (tension) CoefSource[P] += AreaNormal(a, idx) * force[P] * m.VolumeFraction[P];
            if (centrifugal && !(m.CentrifugalExclude == 1 && m.CentrifugalMark[P] > 0)) {
                const float r[3] = {x[0] - m.CentrifugalCentre[0], x[1] - m.CentrifugalCentre[1], x[2] - m.CentrifugalCentre[2]};
                CoefSource[P] += rho * V * RotationAcceleration(a, m.CentrifugalOmega, u, r);
            }
        }
    }

    // 6. Cells at a moving piston face: the coefficients across the axis and the source scaled by
    // the uncovered share of the cell.
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    if (Piston.PlungerCount > 0 && Piston.Moving == 1 && Piston.FaceDirection >= 1 && Piston.FaceDirection <= 6) {
#pragma omp single
      {
        const int axis = (Piston.FaceDirection - 1) / 2;
        for (int32_t e = 1; e <= Piston.ColumnCount; ++e) {
            const int32_t index = Piston.ColumnIndex[e];
            const int32_t node = Piston.ColumnBase[e] + (axis == 0 ? index : axis == 1 ? imax * (index - 1) : ijmax * (index - 1));
            if (EntityMaterial[EntityOfNode[node]] != 1) continue;
            const float w = Piston.CellWidth[index];
            const float f = (w - Piston.ColumnTravel[e]) / w;
            const int32_t P = g[node];
            for (int dir = 0; dir < 6; ++dir)
                if (dir / 2 != axis) coef[dir][P] *= f;
            CoefSource[P] *= f;
        }
      }
    }

    // 7. Misrun porous medium: Darcy and Forchheimer resistance of the mush while filling.
    if (misrun) {
        const float sdas2 = m.MisrunSdas * m.MisrunSdas, crit = m.GravityCriticalSolidFraction;
#pragma omp for schedule(static)
        for (int32_t l = 1; l <= nfluid; ++l) {
            const int32_t o = NodeOf(FluidCellI[l], FluidCellJ[l], FluidCellK[l]), P = g[o];
            const float fs = SolidFraction[P];
            if (fs <= 0.01f) continue;
            const float K = std::max(1.0e-10f, (1.0f - fs) * (1.0f - fs) * (1.0f - fs) * sdas2 /
                                                   (180.0f * fs * fs * (std::atan(100.0f * (fs - crit)) / kPi + 0.5f)));
            const float speed = std::sqrt(cc[0][P] * cc[0][P] + cc[1][P] * cc[1][P] + cc[2][P] * cc[2][P]);
            CoefCentre[P] += m.CellVolume[P] * (EffectiveViscosity[P] / K + m.ErgunCoef * Density[o] * speed / std::sqrt(K));
        }
    }

    // 8. Symmetry sides: no coupling toward the face, except at gate-inflow nodes.
    bool symmetry = false;
    for (int dir = 0; dir < 6; ++dir) symmetry = symmetry || FlowSet.FaceSymmetry[dir] == 1;
    if (!symmetry) return;
    const int dims[3] = {FieldSizes.IMAX, FieldSizes.JMAX, FieldSizes.KMAX};
#pragma omp single
    for (int dir = 0; dir < 6; ++dir) {
        if (FlowSet.FaceSymmetry[dir] != 1) continue;
        const int b = dir / 2;
        const int layer = dir % 2 == 0 ? 2 : dims[b] - 1;
        const int t1 = b == 0 ? 1 : 0, t2 = b == 2 ? 1 : 2;
        const int32_t* codes = FaceCodeOf(dir);
        for (int v = 1; v <= dims[t2]; ++v)
            for (int u = 1; u <= dims[t1]; ++u) {
                if (codes[u + dims[t1] * (v - 1)] == 4) continue;
                int id[3];
                id[b] = layer, id[t1] = u, id[t2] = v;
                coef[dir][g[NodeOf(id[0], id[1], id[2])]] = 0.0f;
            }
    }
}

}  // namespace tn::compute
