#include "view/analysis/criteria/fillfront.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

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
        std::vector<uint8_t> bytes;
        if (!tn::ReadFileBytes(path, bytes, error)) return false;
        for (std::size_t p = 6; p + 36 <= bytes.size(); p += 36) {
            FillFrontRecord r;
            int32_t v[4];
            std::memcpy(&r.time, bytes.data() + p, 4);
            std::memcpy(v, bytes.data() + p + 4, 16);
            r.i = v[0], r.j = v[1], r.k = v[2], r.flag = v[3];
            out.push_back(r);
        }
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

int CalculateRetainedCavity(const AnalysisGrid& grid, const std::string& tvfPath, float criticalVolume,
                            const std::string& outPath, std::string* error) {
    std::vector<FillFrontRecord> records;
    if (!ReadFillFront(tvfPath, records, error)) return 0;
    const Padded P(grid);
    const std::size_t N = P.Count();
    std::vector<uint8_t> markerA(N, kClosed);
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
                if (grid.KindOf(grid.EntityAt(i, j, k)) == 1) markerA[P.P(i + 1, j + 1, k + 1)] = 0;
    // Region labels are int32: any number of empty regions at one instant; -1 is closed.
    std::vector<int32_t> markerB(N);
    std::vector<float> value1(N, 0.0f), value2(N, 0.0f);
    std::vector<float> V, S;
    std::vector<std::size_t> stack;
    const std::size_t sx = 1, sy = static_cast<std::size_t>(P.px), sz = static_cast<std::size_t>(P.px) * P.py;
    auto cellSize = [&](std::size_t p, float& dx, float& dy, float& dz) {
        const int i = static_cast<int>(p % P.px) - 1, j = static_cast<int>((p / P.px) % P.py) - 1,
                  k = static_cast<int>(p / sz) - 1;
        dx = grid.size[0][i], dy = grid.size[1][j], dz = grid.size[2][k];
    };
    auto labelAndKeep = [&]() {
        int32_t count = 0;
        for (std::size_t p = 0; p < N; ++p)
            markerB[p] = markerA[p] == 0 ? 0 : -1;
        // x outermost, then y, then z, over the interior.
        for (int i = 1; i <= P.nx; ++i)
            for (int j = 1; j <= P.ny; ++j)
                for (int k = 1; k <= P.nz; ++k) {
                    const std::size_t seed = P.P(i, j, k);
                    if (markerB[seed] != 0) continue;
                    const int32_t L = ++count;
                    markerB[seed] = L;
                    stack.assign(1, seed);
                    while (!stack.empty()) {
                        const std::size_t p = stack.back();
                        stack.pop_back();
                        for (const std::size_t q : {p - sx, p + sx, p - sy, p + sy, p - sz, p + sz})
                            if (markerB[q] == 0) {
                                markerB[q] = L;
                                stack.push_back(q);
                            }
                    }
                }
        V.assign(static_cast<std::size_t>(count) + 1, 0.0f);
        S.assign(static_cast<std::size_t>(count) + 1, 0.0f);
        for (std::size_t p = 0; p < N; ++p) {
            const int32_t L = markerB[p];
            if (L <= 0) continue;
            int f = 0;
            for (const std::size_t q : {p - sx, p + sx, p - sy, p + sy, p - sz, p + sz})
                f += markerB[q] != L;
            float dx, dy, dz;
            cellSize(p, dx, dy, dz);
            V[L] += (dy * dx * dz) / 1000.0f;
            S[L] += (dy * dx * dz * f) / ((dy + dx) + dz / 3.0f) / 100.0f;
        }
        for (std::size_t p = 0; p < N; ++p) {
            const int32_t L = markerB[p];
            if (L > 0 && V[L] > criticalVolume) {
                value1[p] = V[L];
                value2[p] = S[L];
            }
        }
    };
    float prev = -1.0f, cur = 0.0f;
    std::size_t next = 0;
    for (;;) {
        if (cur > prev) labelAndKeep();
        prev = cur;
        // Records outside the interior are not applied; the replay goes on past them.
        while (next < records.size() && !P.Interior(records[next]))
            ++next;
        if (next >= records.size()) break;
        const FillFrontRecord& r = records[next++];
        markerA[P.Of(r)] = r.flag != 0 ? kClosed : 0;
        cur = r.time;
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
                            const std::string& outPath, std::string* error) {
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
