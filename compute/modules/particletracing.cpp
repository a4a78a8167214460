// Particle tracing: massless tracers released from fixed sources (the section of every open
// gate, the inflow faces of gate entities, the basin's outlet or its filled volume, an
// initially filled shot sleeve) in generations spread over a window of time or of the filled
// fraction; Part of the tracer block of the run loops, followed by the stream-74 record.
//
// Everything here runs on the solver thread.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include "platform/base/numfmt.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

// A count along an axis above this is no seeding a set-up means (a spacing of next to 0).
constexpr int32_t kMaxSeedCount = 100000;

// Length of the cells lo to hi, both included. f[i] is the upper face of cell i, so the span
// starts at the face below lo: with faces 0, 2, 4, 6, 8, 10, cells 3 to 5 give f[5] − f[2] = 6. lo
// must be at least 1.
float Extent(const float* f, int32_t lo, int32_t hi) {
    return f[hi] - f[lo - 1];
}

struct Extents {
    float x, y, z;
    float Largest() const { return std::max({x, y, z}); }
    float Smallest() const { return std::min({x, y, z}); }
};

Extents ExtentsOf(const SourceBox& b) {
    return {Extent(Sec.X, b.i1, b.i2), Extent(Sec.Y, b.j1, b.j2), Extent(Sec.Z, b.k1, b.k2)};
}

// Widens the box to take in one cell. An empty box is replaced outright, because its starting
// bounds would otherwise enter the min and max.
void Grow(SourceBox& b, int i, int j, int k) {
    if (b.Empty()) {
        b = SourceBox{i, i, j, j, k, k};
        return;
    }
    b.i1 = std::min(b.i1, i), b.i2 = std::max(b.i2, i);
    b.j1 = std::min(b.j1, j), b.j2 = std::max(b.j2, j);
    b.k1 = std::min(b.k1, k), b.k2 = std::max(b.k2, k);
}

bool CastNode(int32_t n) {
    return MaterialOfNode(n) == 1;
}

// Reads the fraction as it stands at the call, so a source cell that is dry at one release can
// pass at a later one.
bool WetCell(int32_t n) {
    return Sec.FluidFraction[Sec.GridToCell[n]] >= kWet;
}

// The cell of a fractional index position.
int32_t NodeOfPosition(float px, float py, float pz) {
    // Truncation drops the fraction and leaves the 1-based cell index on each axis, which is why
    // IndexPosition keeps its fractions inside 0.001 to 0.999. The clamp keeps a position off the
    // grid from giving a node below 0 or above NGRID.
    int32_t n = static_cast<int32_t>(px) + Sec.IMAX * (static_cast<int32_t>(py) - 1) +
                Sec.IJMAX * (static_cast<int32_t>(pz) - 1);
    return std::clamp(n, 0, Sec.NGRID);
}

// Whether a gate entity's cell (index q of its list) lies on an inflow face for its direction.
bool InflowCell(const SecGateEntity& r, std::size_t q) {
    const int idx[3] = {r.I[q], r.J[q], r.K[q]};
    const uint8_t code[3] = {r.CodeX[q], r.CodeY[q], r.CodeZ[q]};
    const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
    const int32_t n = Sec.Node(idx[0], idx[1], idx[2]);
    for (int a = 0; a < 3; ++a) {
        const float d = r.Direction[a];
        // An axis the gate does not point along has no inflow face; the negated test skips a NaN
        // component as well.
        if (!(std::fabs(d) > 1e-6f)) continue;
        // Bit 1 of the code goes with the neighbour on the higher-index side and a positive
        // direction, bit 2 with the lower side and a negative one. Either way the neighbour must
        // have a state above 0, so a face against any other cell does not count.
        if ((code[a] & 1) && d > 0.0f && Sec.CellState[Sec.GridToCell[n + stride[a]]] > 0) return true;
        if ((code[a] & 2) && d < 0.0f && Sec.CellState[Sec.GridToCell[n - stride[a]]] > 0) return true;
    }
    return false;
}

// Searches from record 1, so record 0 is not matched. The pointer leads into Sec.GateEntities and
// holds only while that vector is not resized; on nullptr SeedSection falls back to the entity's
// own cells.
const SecGateEntity* GateEntityOf(int32_t entity) {
    for (std::size_t r = 1; r < Sec.GateEntities.size(); ++r)
        if (Sec.GateEntities[r].Entity == entity) return &Sec.GateEntities[r];
    return nullptr;
}

// Takes index positions (cell number plus fraction), not lengths. The ordinal is the record's
// 0-based place in the list, which holds as long as the list is only appended to or cleared whole.
void AddSource(float x, float y, float z, int32_t number) {
    TracerSet& set = ParticleSet;
    ParticleSourceRecord rec;
    rec.ordinal = static_cast<int32_t>(set.sources.size());
    rec.x = x, rec.y = y, rec.z = z;
    rec.source = number;
    set.sources.push_back(rec);
}

} // namespace

// Turns a coordinate into cell number plus fraction by bisection over the faces. With faces 0, 2,
// 4, 6, x = 3 lies in cell 2 and gives 2.5. At or below the first face (or for NaN) the result is
// 0.5, beyond the last n + 1.5, both outside cells 1 to n.
float IndexPosition(float x, const float* f, const float* w, int32_t n) {
    if (!(x > f[0])) return 0.5f;
    if (x > f[n]) return static_cast<float>(n) + 1.5f;
    // The first i with f[i − 1] < x ≤ f[i]; the faces increase.
    int32_t lo = 1, hi = n;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (x <= f[mid])
            hi = mid;
        else
            lo = mid + 1;
    }
    // A point exactly on a face belongs to the cell below it: x = 4 in faces 0, 2, 4, 6 has
    // fraction 1, which becomes 0.999, so the result 2.999 still truncates to cell 2 and not to
    // cell 3.
    const float frac = std::clamp((x - f[lo - 1]) / w[lo], 0.001f, 0.999f);
    return static_cast<float>(lo) + frac;
}

// Inverse of IndexPosition inside the grid, apart from its clamped fractions. p must be at least
// 1, as an integer part of 0 would read f[-1].
float PhysicalPosition(float p, const float* f, const float* w) {
    const int32_t i = static_cast<int32_t>(p);
    return f[i - 1] + (p - static_cast<float>(i)) * w[i];
}

// Replaces the whole set, sources and released positions included, so it has to run before
// InitParticles fills it. The limits may come in either order.
void SetupParticleSet(const ParticleSettings& st) {
    TracerSet& set = ParticleSet;
    set = TracerSet{};
    set.slotCount = st.Generations > 0 ? st.Generations : 50;
    set.slots.assign(static_cast<std::size_t>(set.slotCount), 0);
    set.fired = 0;
    set.outputInterval = st.WriteInterval;
    set.windowMode = st.Dependency == 1 ? 1 : 0;
    set.windowStart = std::min(st.LowerLimit, st.UpperLimit);
    set.windowEnd = std::max(st.LowerLimit, st.UpperLimit);
    // A setting of 2 or less means the default of 10. The smallest value kept is therefore 3,
    // whose 0.7 share truncates to 2, so neither number can be 0 when InitParticleSources divides
    // by it.
    set.perRelease = st.PerSectionGate <= 2 ? 10 : st.PerSectionGate;
    set.initialCount = static_cast<int32_t>(static_cast<float>(set.perRelease) * 0.7f);
    set.kind = 1;
    const float coef[4] = {0.5f, 0.75f, 0.0f, 1.0f};
    std::copy(coef, coef + 4, set.wallCoefficients);
}

// Fixed settings for a set of kind 2: 50 slots and one tracer per release. The window limits are
// not set here and keep the defaults of TracerSet.
void SetupGrainSet(TracerSet& set) {
    set = TracerSet{};
    set.slotCount = 50;
    set.slots.assign(50, 0);
    set.outputInterval = 2;
    set.windowMode = 0;
    set.perRelease = 1;
    set.initialCount = 1;
    set.kind = 2;
}

// Box of a gate on one of the six grid sides: directions 1 and 2 are low and high x, 3 and 4 y, 5
// and 6 z. A gate number or direction out of range returns the default box.
SourceBox GateFaceBox(int g) {
    SourceBox b;
    if (g < 1 || static_cast<std::size_t>(g) >= Sec.Gates.size()) return b;
    const SecGate& gate = Sec.Gates[static_cast<std::size_t>(g)];
    const int face = gate.Direction;
    if (face < 1 || face > 6) return b;
    // The extent holds 0-based indices, low pair first, and the grid counts from 1. Direction 4
    // with extent 4, 2, 9, 6 gives i 5 to 10, k 3 to 7 and j = JMAX.
    const int a1 = static_cast<int>(gate.Extent[0]) + 1, a2 = static_cast<int>(gate.Extent[2]) + 1;
    const int b1 = static_cast<int>(gate.Extent[1]) + 1, b2 = static_cast<int>(gate.Extent[3]) + 1;
    // The two in-face axes in the order x, y, z; the box lies in the boundary layer.
    if (face <= 2) {
        const int i = face == 1 ? 1 : Sec.IMAX;
        b = SourceBox{i, i, a1, a2, b1, b2};
    } else if (face <= 4) {
        const int j = face == 3 ? 1 : Sec.JMAX;
        b = SourceBox{a1, a2, j, j, b1, b2};
    } else {
        const int k = face == 5 ? 1 : Sec.KMAX;
        b = SourceBox{a1, a2, b1, b2, k, k};
    }
    // Indices outside the grid are never addressed.
    b.i1 = std::max(b.i1, 1), b.i2 = std::min(b.i2, Sec.IMAX);
    b.j1 = std::max(b.j1, 1), b.j2 = std::min(b.j2, Sec.JMAX);
    b.k1 = std::max(b.k1, 1), b.k2 = std::min(b.k2, Sec.KMAX);
    return b;
}

// Lays a regular pattern of points over the two longer sides of the box and keeps those whose cell
// belongs to the source: a marked cell when entity is above 0, otherwise any cast node. The box is
// only a bound, so this test is what keeps out points beside the source.
void SeedSection(const SourceBox& box, int32_t number, float spacing, int32_t entity) {
    if (box.Empty()) return;
    SecWork.EnsureCells(Sec.NCELL);
    int32_t* mark = SecWork.CellWorkInt2.data();
    if (entity > 0) {
        // The marks live in a shared work array, so old values must be cleared before use. An
        // entity of type 16 with a record marks just its inflow cells, any other entity all its
        // cells in the box.
        std::fill(mark, mark + Slots(Sec.NCELL), 0);
        const SecGateEntity* rec = GateEntityOf(entity);
        if (entity <= Sec.EntityCount && Sec.EntityType[entity] == 16 && rec != nullptr) {
            for (std::size_t q = 0; q < rec->I.size(); ++q)
                if (InflowCell(*rec, q)) mark[Sec.CellOf(rec->I[q], rec->J[q], rec->K[q])] = 1;
        } else {
            for (int k = box.k1; k <= box.k2; ++k)
                for (int j = box.j1; j <= box.j2; ++j)
                    for (int i = box.i1; i <= box.i2; ++i) {
                        const int32_t n = Sec.Node(i, j, k);
                        if (Sec.EntityOfNode[n] == entity) mark[Sec.GridToCell[n]] = 1;
                    }
        }
    }
    const Extents e = ExtentsOf(box);
    const float smallest = e.Smallest();
    // The thinnest axis is taken as the normal of the section. On a tie z wins over y and y over
    // x.
    const int thin = std::fabs(smallest - e.z) < 1e-10f ? 2 : std::fabs(smallest - e.y) < 1e-10f ? 1 : 0;
    const float ext[3] = {e.x, e.y, e.z};
    const float* faces[3] = {Sec.X, Sec.Y, Sec.Z};
    const float* widths[3] = {Sec.DX, Sec.DY, Sec.DZ};
    const int32_t counts[3] = {Sec.IMAX, Sec.JMAX, Sec.KMAX};
    const int lo[3] = {box.i1, box.j1, box.k1}, hi[3] = {box.i2, box.j2, box.k2};
    // The two section axes: the outer loop the later one (z, then y), the inner the earlier.
    const int inner = thin == 0 ? 1 : 0;
    const int outer = thin == 2 ? 1 : 2;
    int32_t count[3] = {0, 0, 0};
    for (const int a : {inner, outer}) {
        // Rounds the side to a whole number of spacings: side 25 at spacing 10 gives 3.0 and so 3
        // points, side 4 gives 0.9 and ends the seeding. A spacing of 0 makes c infinite and is
        // caught by the upper limit.
        const float c = ext[a] / spacing + 0.5f;
        if (!(c >= 1.0f)) return; // a zero count adds nothing
        if (c > static_cast<float>(kMaxSeedCount)) {
            LogLine(FormatC("Warning: particle source %d is left out: %g particles along its side are too many.", number,
                            static_cast<double>(c)));
            return;
        }
        count[a] = static_cast<int32_t>(c);
    }
    for (int32_t mo = 1; mo <= count[outer]; ++mo) {
        // Points sit in the middle of equal parts, clear of the box edges: a side of 30 with 3
        // points gives 5, 15 and 25 from the lower face.
        const float xo = faces[outer][lo[outer] - 1] + ext[outer] / float(count[outer]) * (float(mo) - 0.5f);
        const float po = IndexPosition(xo, faces[outer], widths[outer], counts[outer]);
        for (int32_t mi = 1; mi <= count[inner]; ++mi) {
            const float xi = faces[inner][lo[inner] - 1] + ext[inner] / float(count[inner]) * (float(mi) - 0.5f);
            const float pi = IndexPosition(xi, faces[inner], widths[inner], counts[inner]);
            // A section may be several cells thick where the source is stepped or slanted, so each
            // layer is tried at its centre and one pattern point can yield more than one source.
            for (int L = lo[thin]; L <= hi[thin]; ++L) {
                float p[3];
                p[inner] = pi, p[outer] = po, p[thin] = float(L) + 0.5f;
                const int32_t n = NodeOfPosition(p[0], p[1], p[2]);
                const bool take = entity > 0 ? mark[Sec.GridToCell[n]] > 0 : CastNode(n);
                if (take) AddSource(p[0], p[1], p[2], number);
            }
        }
    }
}

// Fills a volume instead of a section, with points along all three axes. Cells are tested for cast
// and wet because the box round a filled region can also hold dry or foreign cells.
void SeedBox(const SourceBox& box, int32_t number, float spacing) {
    if (box.Empty()) return;
    const Extents e = ExtentsOf(box);
    const float ext[3] = {e.x, e.y, e.z};
    int32_t count[3];
    for (int a = 0; a < 3; ++a) {
        const float c = ext[a] / spacing + 0.5f;
        if (c > static_cast<float>(kMaxSeedCount)) {
            LogLine(FormatC("Warning: particle source %d is left out: %g particles along its side are too many.", number,
                            static_cast<double>(c)));
            return;
        }
        count[a] = c >= 1.0f ? static_cast<int32_t>(c) : 0;
    }
    // A count of 0 along x or y leaves its loop empty, so the divisions by the counts below are
    // not reached with 0.
    if (count[2] < 1) return;
    for (int32_t kz = 1; kz <= count[2]; ++kz)
        for (int32_t ky = 1; ky <= count[1]; ++ky)
            for (int32_t kx = 1; kx <= count[0]; ++kx) {
                const float x = Sec.X[box.i1 - 1] + e.x / float(count[0]) * (float(kx) - 0.5f);
                const float y = Sec.Y[box.j1 - 1] + e.y / float(count[1]) * (float(ky) - 0.5f);
                const float z = Sec.Z[box.k1 - 1] + e.z / float(count[2]) * (float(kz) - 0.5f);
                const float px = IndexPosition(x, Sec.X, Sec.DX, Sec.IMAX);
                const float py = IndexPosition(y, Sec.Y, Sec.DY, Sec.JMAX);
                const float pz = IndexPosition(z, Sec.Z, Sec.DZ, Sec.KMAX);
                const int32_t n = NodeOfPosition(px, py, pz);
                if (CastNode(n) && WetCell(n)) AddSource(px, py, pz, number);
            }
}

// Rebuilds the source list from the current grid state and returns its length. The perRelease and
// initialCount of the set must be in place, and the fill fractions too, since the basin and sleeve
// volumes are found from wet cells.
int32_t InitParticleSources() {
    TracerSet& set = ParticleSet;
    set.sources.clear();
    int32_t next = 1;
    // Gates: the source number is the gate number.
    {
        const int gates = static_cast<int>(Sec.Gates.size()) - 1;
        std::vector<SourceBox> boxes(static_cast<std::size_t>(std::max(gates, 0)) + 1);
        float smin = 1e10f;
        bool any = false;
        for (int g = 1; g <= gates; ++g) {
            const SecGate& gate = Sec.Gates[static_cast<std::size_t>(g)];
            if (gate.Open != 1) continue;
            const SourceBox face = GateFaceBox(g);
            if (face.Empty()) continue;
            SourceBox& b = boxes[static_cast<std::size_t>(g)];
            for (int k = face.k1; k <= face.k2; ++k)
                for (int j = face.j1; j <= face.j2; ++j)
                    for (int i = face.i1; i <= face.i2; ++i) {
                        if (!CastNode(Sec.Node(i, j, k))) continue;
                        // In a round gate a cell counts by its centre, so cells beyond the radius
                        // do not widen the box.
                        if (gate.Circle == 1) {
                            const float dx = Sec.XC[i] - gate.Centre[0], dy = Sec.YC[j] - gate.Centre[1],
                                        dz = Sec.ZC[k] - gate.Centre[2];
                            if (std::sqrt(dx * dx + dy * dy + dz * dz) > gate.Radius) continue;
                        }
                        Grow(b, i, j, k);
                    }
            if (b.Empty()) continue;
            any = true;
            // All gates share one spacing, taken from the gate with the shortest longest side.
            // With longest sides 20 and 60 and 10 per release the spacing is 2, giving 10 and 30
            // points, so density is equal across gates.
            smin = std::min(smin, ExtentsOf(b).Largest());
        }
        if (any) {
            for (int g = 1; g <= gates; ++g)
                if (!boxes[static_cast<std::size_t>(g)].Empty())
                    SeedSection(boxes[static_cast<std::size_t>(g)], g, smin / float(set.perRelease), 0);
            // Later sources are numbered after all gates, closed ones included. If no gate had a
            // box, numbering still starts at 1.
            next = gates + 1;
        }
    }
    // Gate entities: their inflow faces.
    {
        const std::size_t records = Sec.GateEntities.size();
        std::vector<SourceBox> boxes(records);
        float smin = 1e10f;
        for (std::size_t r = 1; r < records; ++r) {
            const SecGateEntity& rec = Sec.GateEntities[r];
            if (rec.Active == 0) continue;
            for (std::size_t q = 0; q < rec.I.size(); ++q)
                if (InflowCell(rec, q)) Grow(boxes[r], rec.I[q], rec.J[q], rec.K[q]);
            if (!boxes[r].Empty()) smin = std::min(smin, ExtentsOf(boxes[r]).Largest());
        }
        for (std::size_t r = 1; r < records; ++r)
            if (!boxes[r].Empty()) SeedSection(boxes[r], next++, smin / float(set.perRelease), Sec.GateEntities[r].Entity);
    }
    // The pouring basin.
    if (Sec.BasinCount > 0) {
        SourceBox b;
        // Offsets to the six face neighbours; the loops leave out the outermost layer so that each
        // neighbour stays on the grid.
        const int32_t step[6] = {1, -1, Sec.IMAX, -Sec.IMAX, Sec.IJMAX, -Sec.IJMAX};
        for (int k = 2; k <= Sec.KMAX - 1; ++k)
            for (int j = 2; j <= Sec.JMAX - 1; ++j)
                for (int i = 2; i <= Sec.IMAX - 1; ++i) {
                    const int32_t n = Sec.Node(i, j, k);
                    const int32_t e = Sec.EntityOfNode[n];
                    if (Sec.BasinControlType == 1) {
                        if (e != Sec.BasinEntity) continue;
                        // For control type 1 an outlet cell is a basin cell that touches a cast
                        // node of another entity.
                        bool outlet = false;
                        for (int d = 0; d < 6 && !outlet; ++d) {
                            const int32_t nb = n + step[d];
                            outlet = Sec.EntityOfNode[nb] != e && MaterialOfNode(nb) == 1;
                        }
                        if (outlet) Grow(b, i, j, k);
                    } else if (Sec.BasinControlType == 2) {
                        // For control type 2 the wet cells of type 5 entities bound the filled
                        // volume.
                        if (Sec.EntityType[e] == 5 && WetCell(n)) Grow(b, i, j, k);
                    }
                }
        if (!b.Empty()) {
            if (Sec.BasinControlType == 1)
                SeedSection(b, next++, ExtentsOf(b).Largest() / float(set.perRelease), Sec.BasinEntity);
            else if (Sec.BasinControlType == 2)
                SeedBox(b, next++, ExtentsOf(b).Smallest() / float(set.initialCount));
        }
    }
    // An initially filled shot sleeve.
    if (Sec.PlungerCount > 0 && Sec.PlungerMode == 1) {
        SourceBox b;
        for (int k = 2; k <= Sec.KMAX - 1; ++k)
            for (int j = 2; j <= Sec.JMAX - 1; ++j)
                for (int i = 2; i <= Sec.IMAX - 1; ++i) {
                    const int32_t n = Sec.Node(i, j, k);
                    if (CastNode(n) && WetCell(n)) Grow(b, i, j, k);
                }
        // The shortest side is divided into initialCount parts, and the same spacing serves the
        // other axes: sides 14 and 40 with a count of 7 give spacing 2 and 7 and 20 points.
        if (!b.Empty()) SeedBox(b, next++, ExtentsOf(b).Smallest() / float(set.initialCount));
    }
    return static_cast<int32_t>(set.sources.size());
}

// From the second cycle on, the slots and released tracers of the cycle before are cleared, or its
// used slots would block every new release. Run mode 4 leaves before the sources and stream
// counters are touched.
void InitParticles() {
    TracerSet& set = ParticleSet;
    if (Sec.CycleNumber >= 2) {
        if (set.slotCount > 0) {
            set.slots.assign(static_cast<std::size_t>(set.slotCount), 0);
            set.fired = 0;
        }
        set.positions.clear();
        set.grains.clear();
    }
    if (Sec.RunMode == 4) return;
    InitParticleSources();
    TracerStreams.ParticleStreamPosition = 0;
    TracerStreams.ParticleStreamDataSize = 0;
}

// Releases at most one generation per call and returns the number of tracers added. The window is
// cut into slotCount equal slots, and the first call that falls in a slot uses it up.
int32_t TraceParticlesStep() {
    TracerSet& set = ParticleSet;
    if (set.fired == 1) return 0;
    float m;
    if (set.windowMode == 1) {
        const bool poured = (Sec.PlungerCount > 0 && Sec.PlungerMode == 2) || (Sec.BasinCount > 0 && Sec.BasinControlType == 3);
        // The small term keeps a cavity volume of 0 from dividing by zero.
        m = poured ? Sec.PouredVolume / (1e-10f + Sec.CavityVolume) : Sec.FillingRate;
    } else {
        m = Sec.CurrentTime;
    }
    if (m < set.windowStart || m >= set.windowEnd) return 0;
    // With a window of 0 to 10 and 50 slots, m = 3.3 gives slot 16. Should the next step land at
    // 3.9, slot 19 is used and 17 and 18 are passed over, not caught up.
    const int32_t slot =
        static_cast<int32_t>((m - set.windowStart) / (1e-10f - set.windowStart + set.windowEnd) * float(set.slotCount));
    bool due = slot >= 0 && slot < set.slotCount && static_cast<std::size_t>(slot) < set.slots.size() &&
               set.slots[static_cast<std::size_t>(slot)] == 0;
    // An initially filled sleeve or basin releases once, at the first call inside the window;
    // fired then ends every later call at the top.
    if (set.fired == 0 && ((Sec.PlungerCount > 0 && Sec.PlungerMode == 1) || (Sec.BasinCount > 0 && Sec.BasinControlType == 2))) {
        set.fired = 1;
        due = true;
    }
    if (!due) return 0;
    int32_t released = 0;
    for (const ParticleSourceRecord& s : set.sources) {
        const int32_t n = NodeOfPosition(s.x, s.y, s.z);
        // A dry source is left out of this generation only. The slot is marked below even if
        // nothing was released, so it is not tried again.
        if (!WetCell(n)) continue;
        set.positions.insert(set.positions.end(), {s.x, s.y, s.z});
        ++released;
        ++TracerStreams.ParticleReleaseTotal;
    }
    if (slot >= 0 && slot < set.slotCount && static_cast<std::size_t>(slot) < set.slots.size())
        set.slots[static_cast<std::size_t>(slot)] = 1;
    DebugLine(FormatC("== Time=%10fsec. : %2d Particles at %10f %%, %10d step, total=%d\n", double(Sec.CurrentTime),
                      released, double(100.0f * Sec.FillingRate), slot, TracerStreams.ParticleReleaseTotal));
    return released;
}

} // namespace tn::compute
