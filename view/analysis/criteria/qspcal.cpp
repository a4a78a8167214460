#include "view/analysis/criteria/qspcal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/fileio.h"

CQSPCal::CQSPCal(GridArray values, GridArray fraction, float potential, int32_t inverse, float threshold,
                 const float* solidTime, float fillEndTime)
    : m_values(values), m_fraction(fraction), m_potential(potential), m_inverse(inverse),
      m_threshold(threshold), m_solidTime(solidTime), m_fillEndTime(fillEndTime) {}

float CQSPCal::Curve(float B, float g) {
    // A potential outside [0, 1] has no meaning on a share of volume; NaN reads 0.
    if (!(g >= 0.0f)) g = 0.0f;
    if (g > 1.0f) g = 1.0f;
    const float h = 1.0f - g;
    const float pi = 3.141592f;
    double P;
    if (g > B) {
        P = g + h * std::cos(static_cast<double>(B * pi) / (2.0 * g));
    } else if (h == 0.0f) {
        // g = 1 and B = 1: the sine branch would divide 0 by 0; the end of the curve is 0.
        P = 0.0;
    } else {
        P = g - g * std::sin(static_cast<double>((B - g) * pi) / (2.0 * h));
    }
    return static_cast<float>(P);
}

bool CQSPCal::Run(GridArray out, const AnalysisGrid& grid, const std::vector<int32_t>& entityFlags) {
    if (out == nullptr || m_values == nullptr || m_fraction == nullptr) return false;
    m_candidates.clear();
    m_totalVolume = 0.0f;
    m_excludedVolume = 0.0f;
    const int nx = grid.nx, ny = grid.ny, nz = grid.nz;
    // Entity order, then the cells of each entity in grid order (x fastest).
    const std::size_t entityCount = grid.kind.size();
    std::vector<std::vector<int32_t>> cellsOf(entityCount);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int32_t e = grid.EntityAt(i, j, k);
                if (e > 0 && grid.KindOf(e) == 1)
                    cellsOf[e].push_back(static_cast<int32_t>(grid.Flat(i, j, k)));
            }
    for (std::size_t e = 1; e < entityCount; ++e) {
        const bool shown = e < entityFlags.size() && entityFlags[e] == 1;
        for (const int32_t flat : cellsOf[e]) {
            const int i = flat % nx, j = (flat / nx) % ny, k = flat / (nx * ny);
            if (!(m_fraction[i][j][k].f >= m_threshold)) continue;
            const float vol = grid.size[1][j] * grid.size[0][i] * grid.size[2][k];
            m_totalVolume += vol;
            const bool solidAfterFill = m_solidTime == nullptr || m_solidTime[flat] > m_fillEndTime;
            if (shown && solidAfterFill)
                m_candidates.push_back({i, j, k});
            else
                m_excludedVolume += vol;
        }
    }
    // Ascending by criterion; NaN values last; equal values keep the collection order.
    GridArray v = m_values;
    std::stable_sort(m_candidates.begin(), m_candidates.end(), [v](const Candidate& a, const Candidate& b) {
        const float x = v[a.i][a.j][a.k].f, y = v[b.i][b.j][b.k].f;
        if (std::isnan(x)) return false;
        if (std::isnan(y)) return true;
        return x < y;
    });
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                out[i][j][k].f = -1.0f;
    float S = 0.0f;
    for (const Candidate& c : m_candidates) {
        S += grid.size[1][c.j] * grid.size[0][c.i] * grid.size[2][c.k];
        const float B = m_inverse == 1 ? 1.0f - (S + m_excludedVolume) / m_totalVolume : S / m_totalVolume;
        out[c.i][c.j][c.k].f = Curve(B, m_potential);
    }
    return true;
}

namespace {
template <class T> void Put(std::vector<uint8_t>& b, T v) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
}
template <class T> T Get(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}
} // namespace

bool ReadSavedQspResult(const std::string& path, int nx, int ny, int nz, QspSettings& settings, GridArray out,
                        std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    if (out == nullptr || nx <= 0 || ny <= 0 || nz <= 0) return fail("no result grid is open");
    std::vector<uint8_t> bytes;
    if (!tn::ReadFileBytes(path, bytes, error)) return false;
    const std::size_t cells =
        static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz);
    const std::size_t want = 16 + 4 * cells + 12;
    if (bytes.size() != want)
        return fail("the saved result holds " + std::to_string(bytes.size()) +
                    " bytes; the open mesh needs " + std::to_string(want));
    const float g = Get<float>(bytes.data() + 4);
    if (!(g >= 0.0f && g <= 1.0f)) return fail("the saved defect potential lies outside 0 to 1");
    settings.qspCriterion = Get<int32_t>(bytes.data());
    settings.defectPotential = g;
    settings.qspInverse = Get<int32_t>(bytes.data() + 8);
    settings.criticalVolumeFraction = Get<float>(bytes.data() + 12);
    const uint8_t* p = bytes.data() + 16;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k, p += 4)
                out[i][j][k].f = Get<float>(p);
    settings.volumeShrinkage = Get<float>(p);
    settings.feedingRatio = Get<float>(p + 4);
    settings.squeezingRatio = Get<float>(p + 8);
    settings.loadSavedResult = 0;
    return true;
}

bool WriteSavedQspResult(const std::string& path, int nx, int ny, int nz, const QspSettings& s,
                         GridArray values, std::string* error) {
    if (values == nullptr) return false;
    std::vector<uint8_t> b;
    b.reserve(28 + 4 * static_cast<std::size_t>(nx) * ny * nz);
    Put(b, s.qspCriterion);
    Put(b, s.defectPotential);
    Put(b, s.qspInverse);
    Put(b, s.criticalVolumeFraction);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                Put(b, values[i][j][k].f);
    Put(b, s.volumeShrinkage);
    Put(b, s.feedingRatio);
    Put(b, s.squeezingRatio);
    return tn::WriteFileAtomic(path, b.data(), b.size(), error);
}
