#include "view/analysis/criteria/fillfront.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "platform/base/fileio.h"

namespace {

bool Fail(std::string* error, const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
}

// The padded grid of the replay: solver index s on an axis maps to s - 1 (0 .. n + 1).
struct Padded {
    int nx, ny, nz; // interior counts
    int px, py, pz;
    explicit Padded(const AnalysisGrid& g)
        : nx(g.nx), ny(g.ny), nz(g.nz), px(g.nx + 2), py(g.ny + 2), pz(g.nz + 2) {}
    std::size_t Count() const { return static_cast<std::size_t>(px) * py * pz; }
    std::size_t P(int i, int j, int k) const { // padded indices 0 .. n + 1
        return static_cast<std::size_t>(i) +
               static_cast<std::size_t>(px) *
                   (static_cast<std::size_t>(j) + static_cast<std::size_t>(py) * k);
    }
    bool Interior(const FillFrontRecord& r) const {
        return r.i >= 2 && r.i <= nx + 1 && r.j >= 2 && r.j <= ny + 1 && r.k >= 2 && r.k <= nz + 1;
    }
    std::size_t Of(const FillFrontRecord& r) const { return P(r.i - 1, r.j - 1, r.k - 1); }
};

constexpr uint8_t kClosed = 255;

bool WriteFloats(const std::string& path, const std::vector<float>& v, std::string* error) {
    return tn::WriteFileAtomic(path, v.data(), v.size() * sizeof(float), error);
}

} // namespace

int DetectTextOrBinary(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    uint8_t b[255];
    const std::size_t got = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    if (got == 0) return -1;
    for (std::size_t i = 0; i < got; ++i)
        if (b[i] == 0 || b[i] > 127) return 2;
    return 1;
}

bool ReadFillFront(const std::string& path, std::vector<FillFrontRecord>& out, std::string* error) {
    out.clear();
    const int kind = DetectTextOrBinary(path);
    if (kind == 0) return Fail(error, "the fill-front file " + path + " cannot be opened");
    if (kind < 0) return Fail(error, "the fill-front file " + path + " is empty");
    if (kind == 2) {
        // Read in blocks straight into the records: a fill-front file of a large mesh holds
        // millions of them.
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) return Fail(error, "the fill-front file " + path + " cannot be opened");
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec && size > 6) out.reserve(static_cast<std::size_t>((size - 6) / 36));
        char version[6];
        bool ok = std::fread(version, 1, sizeof version, f) == sizeof version;
        // Whole records a block, 4096 at most; a small file gets a block one record longer
        // than itself, so one read finds its end.
        std::size_t records = 4096;
        if (!ec) records = std::min<std::size_t>(records, (size > 6 ? (size - 6) / 36 : 0) + 1);
        const std::size_t blockSize = 36 * records;
        const std::unique_ptr<uint8_t[]> block(new uint8_t[blockSize]);
        while (ok) {
            const std::size_t got = std::fread(block.get(), 1, blockSize, f);
            for (std::size_t p = 0; p + 36 <= got; p += 36) {
                FillFrontRecord r;
                int32_t v[4];
                std::memcpy(&r.time, block.get() + p, 4);
                std::memcpy(v, block.get() + p + 4, 16);
                r.i = v[0], r.j = v[1], r.k = v[2], r.flag = v[3];
                out.push_back(r);
            }
            if (got < blockSize) break; // the end, or a last record cut short
        }
        const bool failed = std::ferror(f) != 0;
        std::fclose(f);
        if (failed) return Fail(error, "the fill-front file " + path + " cannot be read");
        return true;
    }
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return Fail(error, "the fill-front file " + path + " cannot be opened");
    FillFrontRecord r;
    while (std::fscanf(f, "%f%d%d%d%d", &r.time, &r.i, &r.j, &r.k, &r.flag) == 5)
        out.push_back(r);
    std::fclose(f);
    return true;
}

std::string FillFrontSidePath(const std::string& tvfPath, const char* ext) {
    return (tvfPath.size() >= 4 ? tvfPath.substr(0, tvfPath.size() - 4) : tvfPath) + ext;
}

float TotalCastVolume(const AnalysisGrid& g) {
    float v = 0.0f;
    for (int k = 0; k < g.nz; ++k)
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i)
                if (g.KindOf(g.EntityAt(i, j, k)) == 1) v += g.size[1][j] * g.size[0][i] * g.size[2][k];
    return v;
}

CavityMeasure::CavityMeasure(const AnalysisGrid& g) {
    // The unit is the smallest ulp of any share a cell can contribute; the sums then need
    // (largest exponent - unit) + log2(cells) bits, and when that would pass the 127 of the
    // integer the unit grows (the tiniest shares then lose their lowest bits, the same way
    // wherever they are summed).
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    auto see = [&](float v) {
        if (!(v > 0.0f) || !std::isfinite(v)) return;
        int e;
        std::frexp(v, &e);
        lo = std::min(lo, e - 24);
        hi = std::max(hi, e);
    };
    for (int k = 0; k < g.nz; ++k)
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i) {
                const float dx = g.size[0][i], dy = g.size[1][j], dz = g.size[2][k];
                see(VolumeShare(dx, dy, dz));
                for (int f = 1; f <= 6; ++f)
                    see(SurfaceShare(dx, dy, dz, f));
            }
    if (lo > hi) return;
    int cellBits = 1;
    while (cellBits < 62 && (std::size_t{1} << cellBits) < g.CellCount() + 2)
        ++cellBits;
    scale_ = std::max(lo, hi + cellBits + 2 - 126);
}

CavityMeasure::Sum CavityMeasure::Fixed(float share) const {
    if (!(share > 0.0f) || !std::isfinite(share)) return 0;
    int e;
    const float m = std::frexp(share, &e);
    const Sum mant = static_cast<Sum>(static_cast<int64_t>(std::ldexp(m, 24)));
    const int shift = e - 24 - scale_;
    if (shift >= 0) return mant << std::min(shift, 100);
    return -shift >= 64 ? 0 : mant >> -shift;
}

float CavityMeasure::Round(Sum total) const {
    return std::ldexp(static_cast<float>(total), scale_);
}

namespace {

// The retained-cavity replay, run backwards in time. Forwards, each labelling instant gives
// every empty cell the volume and surface of its region when that region is larger than the
// critical volume, so a cell ends with the values of the last such instant. Backwards, that
// is the first instant met, after which the cell is settled. Undoing a filling record opens a
// cell, which only joins regions (union-find); undoing an emptying record closes one, and
// only the region around it can split: searches from its open neighbours, run in lockstep,
// either meet (no split) or one runs out and its cells are the piece that left. Region sums
// are exact (CavityMeasure), so they come out as a fresh labelling would give them.
class CavityReplay {
public:
    CavityReplay(const AnalysisGrid& grid, const Padded& P, std::vector<uint8_t>& marker, float critical,
                 std::vector<float>& value1, std::vector<float>& value2)
        : grid_(grid), P_(P), M_(grid), marker_(marker), critical_(critical), value1_(value1),
          value2_(value2) {
        const std::size_t N = P.Count();
        nodeOf_.assign(N, -1);
        assigned_.assign(N, 0);
        step_[0] = 1, step_[1] = static_cast<std::ptrdiff_t>(P.px),
        step_[2] = static_cast<std::ptrdiff_t>(P.px) * P.py;
        Rebuild();
    }

    // Labels the current state: every unsettled empty cell of a region above the critical
    // volume takes the region's values. Only regions changed since the last instant can hold
    // such a cell.
    void Instant() {
        ++instant_;
        for (const int32_t t : touched_) {
            const int32_t r = Find(t);
            Comp& c = comps_[compOf_[r]];
            if (c.seenAt == instant_) continue;
            c.seenAt = instant_;
            const float V = M_.Round(c.vol);
            if (!(V > critical_)) continue;
            const float S = M_.Round(c.surf);
            for (int32_t e = c.head; e >= 0; e = entNext_[e]) {
                const std::size_t q = entCell_[e];
                if (assigned_[q] || marker_[q] != 0 || Find(nodeOf_[q]) != r) continue;
                value1_[q] = V, value2_[q] = S, assigned_[q] = 1;
            }
            c.head = c.tail = -1;
        }
        touched_.clear();
    }

    void Open(std::size_t x) {
        marker_[x] = 0;
        int32_t roots[6];
        int nroots = 0;
        for (int d = 0; d < 6; ++d) {
            const std::size_t y = Nb(x, d);
            if (marker_[y] != 0) continue;
            const int32_t r = Find(nodeOf_[y]);
            const int f = ClosedFaces(y); // x is open already
            comps_[compOf_[r]].surf += Surface(y, f) - Surface(y, f + 1);
            bool dup = false;
            for (int k = 0; k < nroots; ++k)
                dup = dup || roots[k] == r;
            if (!dup) roots[nroots++] = r;
        }
        const int32_t node = NewNode();
        nodeOf_[x] = node;
        int32_t root = node;
        if (nroots == 0) {
            compOf_[node] = NewComp();
        } else {
            int best = 0;
            for (int k = 1; k < nroots; ++k)
                if (comps_[compOf_[roots[k]]].cells > comps_[compOf_[roots[best]]].cells) best = k;
            root = roots[best];
            parent_[node] = root;
            for (int k = 0; k < nroots; ++k)
                if (k != best) Absorb(root, roots[k]);
        }
        Comp& c = comps_[compOf_[root]];
        c.vol += Volume(x), c.surf += Surface(x, ClosedFaces(x)), ++c.cells;
        if (!assigned_[x]) Push(c, x);
        Touch(root);
    }

    void Close(std::size_t x) {
        const int32_t r = Find(nodeOf_[x]);
        {
            Comp& c = comps_[compOf_[r]];
            c.vol -= Volume(x), c.surf -= Surface(x, ClosedFaces(x)), --c.cells;
        }
        marker_[x] = kClosed;
        nodeOf_[x] = -1; // its node stays in the tree as a waypoint
        std::size_t open[6];
        int nopen = 0;
        for (int d = 0; d < 6; ++d) {
            const std::size_t y = Nb(x, d);
            if (marker_[y] != 0) continue;
            const int f = ClosedFaces(y); // x counts as closed now
            comps_[compOf_[r]].surf += Surface(y, f) - Surface(y, f - 1);
            open[nopen++] = y;
        }
        Touch(r);
        if (nopen >= 2) SplitAround(r, open, nopen);
        if (parent_.size() > 2 * P_.Count() + 64) Rebuild();
    }

private:
    struct Comp {
        CavityMeasure::Sum vol = 0, surf = 0;
        int64_t cells = 0;
        int32_t head = -1, tail = -1; // cells that may still be unsettled (some stale)
        int64_t seenAt = 0;
        int64_t touchedAt = -1;
    };

    std::size_t Nb(std::size_t p, int d) const {
        return d & 1 ? p + static_cast<std::size_t>(step_[d >> 1])
                     : p - static_cast<std::size_t>(step_[d >> 1]);
    }
    int ClosedFaces(std::size_t p) const {
        int f = 0;
        for (int d = 0; d < 6; ++d)
            f += marker_[Nb(p, d)] != 0;
        return f;
    }
    void Sizes(std::size_t p, float& dx, float& dy, float& dz) const {
        const std::size_t px = static_cast<std::size_t>(P_.px), py = static_cast<std::size_t>(P_.py);
        dx = grid_.size[0][p % px - 1], dy = grid_.size[1][(p / px) % py - 1],
        dz = grid_.size[2][p / (px * py) - 1];
    }
    CavityMeasure::Sum Volume(std::size_t p) const {
        float dx, dy, dz;
        Sizes(p, dx, dy, dz);
        return M_.Fixed(CavityMeasure::VolumeShare(dx, dy, dz));
    }
    CavityMeasure::Sum Surface(std::size_t p, int f) const {
        float dx, dy, dz;
        Sizes(p, dx, dy, dz);
        return M_.Fixed(CavityMeasure::SurfaceShare(dx, dy, dz, f));
    }

    int32_t Find(int32_t n) {
        while (parent_[n] != n) {
            parent_[n] = parent_[parent_[n]];
            n = parent_[n];
        }
        return n;
    }
    int32_t NewNode() {
        const int32_t n = static_cast<int32_t>(parent_.size());
        parent_.push_back(n);
        compOf_.push_back(-1);
        return n;
    }
    int32_t NewComp() {
        comps_.emplace_back();
        return static_cast<int32_t>(comps_.size() - 1);
    }
    void Push(Comp& c, std::size_t cell) {
        const int32_t e = static_cast<int32_t>(entCell_.size());
        entCell_.push_back(cell);
        entNext_.push_back(-1);
        if (c.tail >= 0)
            entNext_[c.tail] = e;
        else
            c.head = e;
        c.tail = e;
    }
    void Touch(int32_t root) {
        Comp& c = comps_[compOf_[root]];
        if (c.touchedAt == instant_) return;
        c.touchedAt = instant_;
        touched_.push_back(root);
    }
    // Joins the region of root `other` into that of `root`.
    void Absorb(int32_t root, int32_t other) {
        Comp& a = comps_[compOf_[root]];
        Comp& b = comps_[compOf_[other]];
        a.vol += b.vol, a.surf += b.surf, a.cells += b.cells;
        if (b.head >= 0) {
            if (a.tail >= 0)
                entNext_[a.tail] = b.head;
            else
                a.head = b.head;
            a.tail = b.tail;
        }
        b = Comp();
        parent_[other] = root;
    }

    // The open neighbours of a cell just closed, all of region `root`: any piece that is no
    // longer connected to the rest becomes a region of its own.
    void SplitAround(int32_t root, const std::size_t* start, int k) {
        if (seen_.empty()) seen_.assign(marker_.size(), 0u);
        if (++epoch_ >= (1u << 28)) {
            std::fill(seen_.begin(), seen_.end(), 0u);
            epoch_ = 1;
        }
        int group[6], groups = k;
        bool retired[6] = {};
        for (int s = 0; s < k; ++s) {
            group[s] = s;
            queue_[s].assign(1, start[s]);
            head_[s] = 0;
            seen_[start[s]] = epoch_ << 3 | static_cast<uint32_t>(s);
        }
        auto gfind = [&](int s) {
            while (group[s] != s)
                s = group[s];
            return s;
        };
        while (groups > 1) {
            for (int s = 0; s < k && groups > 1; ++s) {
                if (retired[gfind(s)] || head_[s] >= queue_[s].size()) continue;
                const std::size_t p = queue_[s][head_[s]++];
                for (int d = 0; d < 6 && groups > 1; ++d) {
                    const std::size_t q = Nb(p, d);
                    if (marker_[q] != 0) continue;
                    if (seen_[q] >> 3 == epoch_) {
                        const int a = gfind(s), b = gfind(static_cast<int>(seen_[q] & 7u));
                        if (a != b) group[b] = a, --groups;
                        continue;
                    }
                    seen_[q] = epoch_ << 3 | static_cast<uint32_t>(s);
                    queue_[s].push_back(q);
                }
            }
            // A group whose searches have all run out holds a whole piece on its own.
            for (int g = 0; g < k && groups > 1; ++g) {
                if (gfind(g) != g || retired[g]) continue;
                bool done = true;
                for (int s = 0; s < k; ++s)
                    done = done && (gfind(s) != g || head_[s] >= queue_[s].size());
                if (!done) continue;
                retired[g] = true;
                --groups;
                SplitOff(root, g, group, k);
            }
        }
    }
    void SplitOff(int32_t root, int g, const int* group, int k) {
        const int32_t newRoot = NewNode();
        const int32_t ci = NewComp();
        compOf_[newRoot] = ci;
        Comp piece;
        for (int s = 0; s < k; ++s) {
            int t = s;
            while (group[t] != t)
                t = group[t];
            if (t != g) continue;
            for (const std::size_t q : queue_[s]) {
                const int32_t n = NewNode();
                parent_[n] = newRoot;
                nodeOf_[q] = n;
                piece.vol += Volume(q), piece.surf += Surface(q, ClosedFaces(q)), ++piece.cells;
                if (!assigned_[q]) Push(piece, q);
            }
        }
        Comp& rest = comps_[compOf_[root]];
        rest.vol -= piece.vol, rest.surf -= piece.surf, rest.cells -= piece.cells;
        comps_[ci] = piece;
        Touch(newRoot);
    }

    // Regions labelled afresh from the markers; also compacts the tree when splits have left
    // too many waypoints in it.
    void Rebuild() {
        parent_.clear(), compOf_.clear(), comps_.clear(), entCell_.clear(), entNext_.clear(),
            touched_.clear();
        std::fill(nodeOf_.begin(), nodeOf_.end(), -1);
        std::vector<std::size_t> stack;
        for (std::size_t p = 0; p < marker_.size(); ++p) {
            if (marker_[p] != 0 || nodeOf_[p] >= 0) continue;
            const int32_t root = NewNode();
            const int32_t ci = NewComp();
            compOf_[root] = ci;
            nodeOf_[p] = root;
            stack.assign(1, p);
            Comp c;
            while (!stack.empty()) {
                const std::size_t q = stack.back();
                stack.pop_back();
                c.vol += Volume(q), c.surf += Surface(q, ClosedFaces(q)), ++c.cells;
                if (!assigned_[q]) Push(c, q);
                for (int d = 0; d < 6; ++d) {
                    const std::size_t n = Nb(q, d);
                    if (marker_[n] != 0 || nodeOf_[n] >= 0) continue;
                    const int32_t node = NewNode();
                    parent_[node] = root;
                    nodeOf_[n] = node;
                    stack.push_back(n);
                }
            }
            comps_[ci] = c;
            Touch(root);
        }
    }

    const AnalysisGrid& grid_;
    const Padded& P_;
    const CavityMeasure M_;
    std::vector<uint8_t>& marker_;
    const float critical_;
    std::vector<float>& value1_;
    std::vector<float>& value2_;
    std::ptrdiff_t step_[3];

    std::vector<int32_t> nodeOf_; // per padded cell: its node while open, else -1
    std::vector<uint8_t> assigned_;
    std::vector<int32_t> parent_, compOf_;
    std::vector<Comp> comps_;
    std::vector<std::size_t> entCell_;
    std::vector<int32_t> entNext_;
    std::vector<int32_t> touched_;
    int64_t instant_ = 0;

    std::vector<uint32_t> seen_;
    uint32_t epoch_ = 0;
    std::vector<std::size_t> queue_[6];
    std::size_t head_[6] = {};
};

} // namespace

int CalculateRetainedCavity(const AnalysisGrid& grid, const std::string& tvfPath, float criticalVolume,
                            const std::string& outPath, std::string* error,
                            const FillFrontProgress& progress) {
    const Padded P(grid);
    const std::size_t N = P.Count();
    // Tree nodes are int32 and the replay may hold about twice as many as cells.
    if (N > (std::size_t{1} << 29)) return Fail(error, "the mesh has too many cells for the replay");
    std::vector<FillFrontRecord> records;
    if (!ReadFillFront(tvfPath, records, error)) return 0;
    std::vector<uint8_t> marker(N, kClosed);
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
                if (grid.KindOf(grid.EntityAt(i, j, k)) == 1) marker[P.P(i + 1, j + 1, k + 1)] = 0;
    // Forwards: the state each record replaced, and whether the regions are labelled after it
    // (its time later than the previous record's; records outside the interior are skipped and
    // do not count). The initial state is always labelled.
    struct Step {
        std::size_t p;
        uint8_t before;
        bool label;
    };
    std::vector<Step> steps;
    steps.reserve(records.size());
    float prev = 0.0f;
    for (const FillFrontRecord& r : records) {
        if (!P.Interior(r)) continue;
        const std::size_t p = P.Of(r);
        steps.push_back({p, marker[p], r.time > prev});
        marker[p] = r.flag != 0 ? kClosed : 0;
        prev = r.time;
    }
    records.clear();
    records.shrink_to_fit();
    std::vector<float> value1(N, 0.0f), value2(N, 0.0f);
    {
        CavityReplay replay(grid, P, marker, criticalVolume, value1, value2);
        for (std::size_t n = steps.size(); n-- > 0;) {
            if (progress && n % 16384 == 0) progress(steps.size() - n, steps.size());
            const Step& s = steps[n];
            if (s.label) replay.Instant();
            if (s.before == marker[s.p]) continue;
            if (s.before == 0)
                replay.Open(s.p);
            else
                replay.Close(s.p);
        }
        replay.Instant();
    }
    std::vector<float> out;
    out.reserve(2 * grid.CellCount());
    for (const std::vector<float>* src : {&value1, &value2})
        for (int k = 1; k <= P.nz; ++k)
            for (int j = 1; j <= P.ny; ++j)
                for (int i = 1; i <= P.nx; ++i)
                    out.push_back((*src)[P.P(i, j, k)]);
    return WriteFloats(outPath, out, error) ? 1 : 0;
}

int CalculateSurfaceFolding(const AnalysisGrid& grid, const std::string& tvfPath,
                            const std::vector<float>& fillingTime, float criticalTime,
                            const std::string& outPath, std::string* error,
                            const FillFrontProgress& progress) {
    if (fillingTime.size() < grid.CellCount())
        return Fail(error, "the filling-time field does not cover the mesh");
    std::vector<FillFrontRecord> records;
    if (!ReadFillFront(tvfPath, records, error)) return 0;
    const Padded P(grid);
    const std::size_t N = P.Count();
    std::vector<uint8_t> markerA(N, 200);
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
                if (grid.KindOf(grid.EntityAt(i, j, k)) == 1) markerA[P.P(i + 1, j + 1, k + 1)] = kClosed;
    std::vector<float> value1(N, 0.0f);
    auto apply = [&](const FillFrontRecord& r) { markerA[P.Of(r)] = r.flag != 0 ? 0 : kClosed; };
    // Face-connected groups of filled cells in the 3x3x3 block around p (p included).
    auto countFilled = [&](std::size_t p) {
        const int pi = static_cast<int>(p % P.px), pj = static_cast<int>((p / P.px) % P.py),
                  pk = static_cast<int>(p / (static_cast<std::size_t>(P.px) * P.py));
        uint8_t block[27];
        for (int c = 0; c < 27; ++c) {
            const int i = pi + c % 3 - 1, j = pj + (c / 3) % 3 - 1, k = pk + c / 9 - 1;
            if (i < 0 || j < 0 || k < 0 || i >= P.px || j >= P.py || k >= P.pz) {
                block[c] = kClosed;
                continue;
            }
            const std::size_t q = P.P(i, j, k);
            block[c] = value1[q] > 0.0f ? kClosed : markerA[q];
        }
        int groups = 0;
        int stack[27];
        for (int c = 0; c < 27; ++c) {
            if (block[c] != 0) continue;
            ++groups;
            int top = 0;
            stack[top++] = c;
            block[c] = 1;
            while (top > 0) {
                const int d = stack[--top];
                const int x = d % 3, y = (d / 3) % 3, z = d / 9;
                const int nb[6][3] = {{x - 1, y, z}, {x + 1, y, z}, {x, y - 1, z},
                                      {x, y + 1, z}, {x, y, z - 1}, {x, y, z + 1}};
                for (const auto& n : nb) {
                    if (n[0] < 0 || n[0] > 2 || n[1] < 0 || n[1] > 2 || n[2] < 0 || n[2] > 2) continue;
                    const int e = n[0] + 3 * n[1] + 9 * n[2];
                    if (block[e] == 0) {
                        block[e] = 1;
                        stack[top++] = e;
                    }
                }
            }
        }
        return groups;
    };
    std::size_t next = 0;
    auto nextRecord = [&](FillFrontRecord& r) {
        while (next < records.size() && !P.Interior(records[next]))
            ++next;
        if (next >= records.size()) return false;
        r = records[next++];
        return true;
    };
    FillFrontRecord r;
    if (nextRecord(r)) {
        const float first = r.time;
        apply(r);
        while (nextRecord(r)) {
            apply(r);
            if (r.time != first) break;
        }
        while (nextRecord(r)) {
            if (progress && next % 16384 == 0) progress(next, records.size());
            const std::size_t p = P.Of(r);
            const float t = fillingTime[grid.Flat(r.i - 2, r.j - 2, r.k - 2)];
            const int u = criticalTime < t ? countFilled(p) : 0;
            apply(r);
            if (u > 1 && r.flag != 0 && countFilled(p) < u) value1[p] = 1.0f;
        }
    }
    std::vector<float> out;
    out.reserve(grid.CellCount());
    for (int k = 1; k <= P.nz; ++k)
        for (int j = 1; j <= P.ny; ++j)
            for (int i = 1; i <= P.nx; ++i)
                out.push_back(value1[P.P(i, j, k)]);
    return WriteFloats(outPath, out, error) ? 1 : 0;
}
