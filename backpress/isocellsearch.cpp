#include "backpress/isocellsearch.h"

#include "backpress/airmesh.h"
#include "platform/base/fileio.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tn::air {

namespace {

constexpr double kSmallestStep = 1e-10;                        // s
constexpr double kTwoGammaOverGammaLess1 = 16.285714285714295; // gamma 1.14
constexpr double kGammaLess1OverGamma = 0.12280701754385957;
constexpr double kOutletAirDensity = 7.45e-4; // g/cm³ at the vent pressure
constexpr double kLowestPressure = 10.0;
constexpr double kHighestPressure = 1.01325e8; // 100 atmospheres
constexpr std::size_t kInitialRegions = 65400;

bool IsRegion(uint32_t label) {
    return label != 0 && label <= kOutletLabel;
}

} // namespace

float InterpolateTable(const float* times, const float* pressures, int64_t n, float t, float current) {
    if (n <= 0) return current;
    if (n == 1 || !(t > times[0])) return pressures[0];
    if (t > times[n - 1]) return pressures[n - 1];
    // First point whose time is not below t: 1 .. n - 1, since times[0] < t <= times[n - 1].
    int64_t i = std::lower_bound(times, times + n, t) - times;
    i = std::clamp<int64_t>(i, 1, n - 1);
    return (t - times[i - 1]) / (times[i] - times[i - 1] + 1e-10f) * (pressures[i] - pressures[i - 1]) +
           pressures[i - 1];
}

double OutflowSpeed(double p, double po) {
    const double rho = kOutletAirDensity * std::pow(p / po, 1.14);
    const double w = p * kTwoGammaOverGammaLess1 / rho * (1.0 - std::pow(po / p, kGammaLess1OverGamma));
    return w > 0.0 ? std::sqrt(w) : 0.0; // air never flows into a region
}

CIsoCellSearch::CIsoCellSearch() = default;
CIsoCellSearch::~CIsoCellSearch() = default;

void CIsoCellSearch::EnsureRegions(std::size_t n) {
    if (n < m_a.size()) return;
    const std::size_t size = std::max(2 * m_a.size(), n + 1);
    m_a.resize(size);
    m_b.resize(size);
}

void CIsoCellSearch::Initialize(const CMesh& mesh) {
    m_nx = mesh.nx;
    m_ny = mesh.ny;
    m_nz = mesh.nz;
    m_dx = mesh.size[0];
    m_dy = mesh.size[1];
    m_dz = mesh.size[2];
    m_sx = std::size_t(m_nx) + 2;
    m_sxy = m_sx * (std::size_t(m_ny) + 2);
    m_total = m_sxy * (std::size_t(m_nz) + 2);
    m_label.assign(m_total, kOtherLabel);
    m_visited.assign(m_total, 0);
    m_pressure.assign(m_total, 0.0f);
    m_work.assign(m_total, 0);
    m_cast.clear();
    m_cast.reserve(mesh.castCells.size());
    double volume = 0;
    for (const CastCell& c : mesh.castCells) {
        const std::size_t p = Padded(c.x, c.y, c.z);
        m_cast.push_back(uint32_t(p));
        m_label[p] = 1;
        volume += CellVolume(c.x, c.y, c.z);
    }
    // Room for as many regions as the cavity can fall into, up to a first bound; more regions
    // grow the tables (rarely: each needs a cell of its own). A second Initialize starts clean.
    const std::size_t room = std::min(m_cast.size() + 2, kInitialRegions);
    m_a.assign(room, AirRegion{});
    m_b.assign(room, AirRegion{});
    m_a[1].volume = volume;
    m_a[1].pressure = kAtmosphere;
    m_regionCount = 2;
    Step(0.0);
}

void CIsoCellSearch::MarkPartingLineCells(const CMesh& mesh) {
    static const int offsets[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int k = 0; k < m_nz; ++k)
        for (int j = 0; j < m_ny; ++j)
            for (int i = 0; i < m_nx; ++i) {
                const int32_t own = mesh.EntityAt(i, j, k);
                if (mesh.IsCast(own)) continue;
                for (const auto& o : offsets) {
                    const int a = i + o[0], b = j + o[1], c = k + o[2];
                    if (!InGrid(a, b, c)) continue;
                    const int32_t other = mesh.EntityAt(a, b, c);
                    if (!mesh.IsCast(other) && other != own) {
                        m_label[Padded(i, j, k)] = kPartingLabel;
                        break;
                    }
                }
            }
}

void CIsoCellSearch::LabelOutlet(int id, int direction, int b1, int b2, int e1, int e2) {
    if (id < 1 || id > kOutletCount || direction < 0 || direction > 5) return;
    int lo[3], hi[3];
    const int axis = direction / 2;
    const int n[3] = {m_nx, m_ny, m_nz};
    const int face = direction % 2 == 0 ? -1 : n[axis];
    // The first in-plane range runs along the lower-ranked of the other two axes.
    const int first = axis == 0 ? 1 : 0, second = axis == 2 ? 1 : 2;
    lo[axis] = hi[axis] = face;
    lo[first] = b1, hi[first] = e1;
    lo[second] = b2, hi[second] = e2;
    // Only what lies in the padded grid is labelled; the ranges are not trusted.
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::max(lo[a], -1);
        hi[a] = std::min(hi[a], n[a]);
    }
    for (int k = lo[2]; k <= hi[2]; ++k)
        for (int j = lo[1]; j <= hi[1]; ++j)
            for (int i = lo[0]; i <= hi[0]; ++i)
                m_label[Padded(i, j, k)] = kOutletLabel + uint32_t(id);
}

void CIsoCellSearch::ApplyEvent(int i, int j, int k, bool filled) {
    if (!InGrid(i, j, k)) return;
    const std::size_t p = Padded(i, j, k);
    const uint32_t label = m_label[p];
    const float v = CellVolume(i, j, k);
    if (filled) {
        // Mould, outlet and parting cells are no cavity: their events change nothing.
        if (IsRegion(label) && label < m_regionCount) {
            m_a[label].volumeChange -= v;
            m_label[p] = 0;
        }
        return;
    }
    if (label != 0) return;
    // The air that refills an emptied cell comes from the nearest region within two cells.
    for (int reach = 1; reach <= 2; ++reach)
        for (int a = -reach; a <= reach; ++a)
            for (int b = -reach; b <= reach; ++b)
                for (int c = -reach; c <= reach; ++c) {
                    if (!InGrid(i + a, j + b, k + c)) continue;
                    const uint32_t found = m_label[Padded(i + a, j + b, k + c)];
                    if (IsRegion(found) && found < m_regionCount) {
                        m_a[found].volumeChange += v;
                        m_label[p] = found;
                        return;
                    }
                }
}

void CIsoCellSearch::SetOutletPressures(float t) {
    for (AirOutlet& o : outlets)
        if (o.enabled != 0 && o.mode == 1)
            o.currentPressure = InterpolateTable(o.times, o.pressures, o.pointCount, t, o.currentPressure);
}

void CIsoCellSearch::Step(double dt) {
    if (dt > kSmallestStep) {
        for (uint32_t r = 1; r < m_regionCount; ++r) {
            AirRegion& g = m_a[r];
            const double p = g.pressure;
            // Vented volume: the speed (cm/s) through the area taken to cm² (/100) for dt gives
            // cm³, taken back to the mesh's mm³ (x 1000).
            if (g.contact & 1)
                for (int o = 0; o < kOutletCount; ++o)
                    if (outlets[o].enabled != 0)
                        g.volumeChange += OutflowSpeed(p, double(outlets[o].currentPressure)) *
                                          (g.outletArea[o] / 100.0) * 1000.0 * dt;
            if (partingEnabled != 0 && (g.contact & 2))
                g.volumeChange += OutflowSpeed(p, kAtmosphere) *
                                  (double(gapThickness) * g.partingLength / 100.0) * 1000.0 * dt;
            // Isothermal: p V stays constant while the air of volume V takes V + dV. Air pressed
            // to nothing reads the highest pressure, not the lowest.
            const double room = g.volume + g.volumeChange;
            double next = room > 0.0 ? g.volume / room * p : kHighestPressure;
            if (!(next >= kLowestPressure)) next = std::isnan(next) ? p : kLowestPressure;
            if (next > kHighestPressure) next = kHighestPressure;
            g.pressure = next;
        }
    }
    Relabel();
}

void CIsoCellSearch::Relabel() {
    const std::size_t used = std::min<std::size_t>(m_regionCount, m_a.size());
    std::copy(m_a.begin(), m_a.begin() + std::ptrdiff_t(used), m_b.begin());
    std::fill(m_a.begin(), m_a.begin() + std::ptrdiff_t(used), AirRegion{});
    for (uint32_t c : m_cast)
        m_visited[c] = 0;
    uint32_t n = 1;
    for (uint32_t c : m_cast)
        if (m_label[c] != 0 && m_visited[c] == 0 && n < kOutletLabel) {
            EnsureRegions(n);
            FloodRegion(c, n);
            ++n;
        }
    m_regionCount = n;
    for (uint32_t c : m_cast) {
        const uint32_t l = m_label[c];
        if (l != 0) m_pressure[c] = float(m_a[l].pressure);
    }
}

void CIsoCellSearch::FloodRegion(uint32_t start, uint32_t r) {
    if (m_visited[start] != 0 || r == 0 || m_label[start] == 0) return;
    AirRegion g;
    double weighted = 0;
    const std::ptrdiff_t step[6] = {
        1, -1, std::ptrdiff_t(m_sx), -std::ptrdiff_t(m_sx), std::ptrdiff_t(m_sxy), -std::ptrdiff_t(m_sxy)};
    m_visited[start] = 1;
    m_work[0] = start;
    std::size_t head = 0, tail = 1;
    while (head < tail) {
        const uint32_t c = m_work[head++];
        const int k = int(c / m_sxy) - 1;
        const std::size_t rest = c % m_sxy;
        const int j = int(rest / m_sx) - 1;
        const int i = int(rest % m_sx) - 1;
        const float dx = m_dx[std::size_t(i)], dy = m_dy[std::size_t(j)], dz = m_dz[std::size_t(k)];
        const float extent[3] = {dx, dy, dz};
        const float area[3] = {dy * dz, dx * dz, dx * dy};
        for (int s = 0; s < 6; ++s) {
            const uint32_t nb = uint32_t(std::ptrdiff_t(c) + step[s]);
            const uint32_t l = m_label[nb];
            if (m_visited[nb] != 0 || l == 0 || l == kOtherLabel) continue;
            if (l == kPartingLabel) {
                g.contact |= 2;
                g.partingLength += extent[s / 2];
            } else if (l <= kOutletLabel) {
                m_visited[nb] = 1;
                m_work[tail++] = nb;
            } else {
                g.contact |= 1;
                g.outletArea[l - kOutletLabel - 1] += area[s / 2];
            }
        }
        const float v = dy * dx * dz;
        ++g.cellCount;
        g.volume += v;
        const uint32_t old = m_label[c];
        if (old < m_b.size()) weighted += double(v) * m_b[old].pressure;
        m_label[c] = r;
    }
    g.pressure = weighted / g.volume;
    m_a[r] = g;
}

int CIsoCellSearch::WriteResult(const std::string& path) const {
    std::vector<float> out;
    out.reserve(std::size_t(m_nx) * std::size_t(m_ny) * std::size_t(m_nz));
    for (int k = 0; k < m_nz; ++k)
        for (int j = 0; j < m_ny; ++j)
            for (int i = 0; i < m_nx; ++i)
                out.push_back(m_pressure[Padded(i, j, k)]);
    return tn::WriteFileAtomic(tn::PathFromText(path), out.data(), out.size() * sizeof(float)) ? 1 : 0;
}

} // namespace tn::air
