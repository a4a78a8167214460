// Test harness of the secondary physics: a grid of nx·ny·nz interior cells plus the ghost
// layer, built in code, with every array the modules read owned here and the module records
// pointed at them. Every node is a flow cell (cell = node); interior nodes are cast (entity 1,
// material 1, cell state 1), ghost nodes closed (entity 0, state −1). The widths are graded
// differently along x, y and z unless the test gives its own, so a width or stride taken from
// the wrong axis shows.
#pragma once

#include "compute/modules/secondary.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tn::compute::testkit {

struct SecBox {
    int nx, ny, nz, imax, jmax, kmax, ngrid;
    std::vector<float> dx, dy, dz, x, y, z, xc, yc, zc;
    std::vector<int32_t> gridToCell, entityOfNode;
    std::vector<int32_t> entityMaterial{0, 1, 2, 2, 1, 5}, entityType{0, 1, 0, 0, 16, 5};
    std::vector<EntityPropertyRecord> entities;
    std::vector<int16_t> state;
    std::vector<float> F, Fold, SF, SFold, vol, U, V, W, UC, VC, WC, fluxX, fluxY, fluxZ, ax, ay, az, openVolume,
        pressure, visc, cellTold;
    std::vector<int8_t> flag;
    std::vector<float> T, density, heatContent, heatCapacity;
    std::vector<int16_t> castI, castJ, castK, openI, openJ, openK, wetI, wetJ, wetK, surfI, surfJ, surfK;
    std::vector<int32_t> faceCode[6];

    // Uniform widths h when h > 0, else widths graded per axis (x 0.5 growing, y 0.3, z 0.2).
    SecBox(int nx_, int ny_, int nz_, float h = 0.0f)
        : nx(nx_), ny(ny_), nz(nz_), imax(nx_ + 2), jmax(ny_ + 2), kmax(nz_ + 2), ngrid(imax * jmax * kmax) {
        const auto widths = [&](int n, float base, float grow) {
            std::vector<float> w(static_cast<std::size_t>(n) + 1, 0.0f);
            for (int i = 1; i <= n; ++i) w[static_cast<std::size_t>(i)] = h > 0.0f ? h : base * (1.0f + grow * float(i));
            return w;
        };
        dx = widths(imax, 0.5f, 0.10f);
        dy = widths(jmax, 0.3f, 0.05f);
        dz = widths(kmax, 0.2f, 0.15f);
        const auto faces = [](const std::vector<float>& w, std::vector<float>& f, std::vector<float>& c) {
            f.assign(w.size(), 0.0f);
            c.assign(w.size(), 0.0f);
            for (std::size_t i = 1; i < w.size(); ++i) {
                f[i] = f[i - 1] + w[i];
                c[i] = f[i - 1] + 0.5f * w[i];
            }
        };
        faces(dx, x, xc);
        faces(dy, y, yc);
        faces(dz, z, zc);
        const std::size_t n1 = static_cast<std::size_t>(ngrid) + 1;
        gridToCell.resize(n1);
        for (std::size_t n = 0; n < n1; ++n) gridToCell[n] = static_cast<int32_t>(n);
        entityOfNode.assign(n1, 0);
        state.assign(n1, -1);
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j)
                for (int i = 2; i < imax; ++i) {
                    entityOfNode[static_cast<std::size_t>(Node(i, j, k))] = 1;
                    state[static_cast<std::size_t>(Node(i, j, k))] = 1;
                }
        for (auto* a : {&F, &Fold, &SF, &SFold, &U, &V, &W, &UC, &VC, &WC, &fluxX, &fluxY, &fluxZ, &pressure, &cellTold,
                        &T, &density, &heatContent, &heatCapacity})
            a->assign(n1, 0.0f);
        for (auto* a : {&ax, &ay, &az, &openVolume}) a->assign(n1, 1.0f);
        visc.assign(n1, 0.01f);
        flag.assign(n1, 8);
        vol.assign(n1, 0.0f);
        for (int k = 1; k <= kmax; ++k)
            for (int j = 1; j <= jmax; ++j)
                for (int i = 1; i <= imax; ++i)
                    vol[static_cast<std::size_t>(Node(i, j, k))] = dx[static_cast<std::size_t>(i)] * dy[static_cast<std::size_t>(j)] * dz[static_cast<std::size_t>(k)];
        faceCode[0].assign(static_cast<std::size_t>(jmax * kmax) + 1, 0);
        faceCode[1] = faceCode[0];
        faceCode[2].assign(static_cast<std::size_t>(imax * kmax) + 1, 0);
        faceCode[3] = faceCode[2];
        faceCode[4].assign(static_cast<std::size_t>(imax * jmax) + 1, 0);
        faceCode[5] = faceCode[4];
        entities.resize(entityMaterial.size());
        Sec = SecondaryView{};
        Bind();
    }
    ~SecBox() { Sec = SecondaryView{}; }
    SecBox(const SecBox&) = delete;
    SecBox& operator=(const SecBox&) = delete;

    int32_t Node(int i, int j, int k) const { return i + imax * (j - 1) + imax * jmax * (k - 1); }
    int32_t Cell(int i, int j, int k) const { return gridToCell[static_cast<std::size_t>(Node(i, j, k))]; }
    std::size_t C(int i, int j, int k) const { return static_cast<std::size_t>(Cell(i, j, k)); }

    // Puts node (i, j, k) in `entity` with cell state `cellState`.
    void Set(int i, int j, int k, int entity, int16_t cellState) {
        entityOfNode[static_cast<std::size_t>(Node(i, j, k))] = entity;
        state[C(i, j, k)] = cellState;
    }
    void ForInterior(const std::function<void(int, int, int)>& f) const {
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j)
                for (int i = 2; i < imax; ++i) f(i, j, k);
    }
    void FillAll(float fraction) {
        ForInterior([&](int i, int j, int k) {
            if (entityMaterial[static_cast<std::size_t>(entityOfNode[static_cast<std::size_t>(Node(i, j, k))])] == 1)
                F[C(i, j, k)] = Fold[C(i, j, k)] = fraction;
        });
    }
    // A constant density table (one point) of entity e.
    void SetDensity(int e, float rho) {
        PropertyTable t;
        t.count = 1;
        t.x = {-273.0f, 0.0f, 1e10f};
        t.y = {rho, rho, rho};
        entities[static_cast<std::size_t>(e)].Density = t;
    }

    // Lists in k-j-i order from the states and fractions; then the views.
    void Bind() {
        for (auto* l : {&castI, &castJ, &castK, &openI, &openJ, &openK, &wetI, &wetJ, &wetK, &surfI, &surfJ, &surfK})
            l->assign(1, 0);
        ForInterior([&](int i, int j, int k) {
            const std::size_t n = static_cast<std::size_t>(Node(i, j, k));
            if (entityMaterial[static_cast<std::size_t>(entityOfNode[n])] != 1) return;
            const auto push = [&](std::vector<int16_t>& a, std::vector<int16_t>& b, std::vector<int16_t>& c) {
                a.push_back(int16_t(i)), b.push_back(int16_t(j)), c.push_back(int16_t(k));
            };
            push(castI, castJ, castK);
            if (state[n] < 0) return;
            push(openI, openJ, openK);
            if (F[n] >= 1e-4f) push(wetI, wetJ, wetK);
            if (F[n] >= 1e-4f && F[n] < 0.9999f) push(surfI, surfJ, surfK);
        });
        SecondaryView& s = Sec;
        s.IMAX = imax, s.JMAX = jmax, s.KMAX = kmax, s.IJMAX = imax * jmax, s.NGRID = ngrid, s.NCELL = ngrid;
        s.X = x.data(), s.Y = y.data(), s.Z = z.data();
        s.DX = dx.data(), s.DY = dy.data(), s.DZ = dz.data();
        s.XC = xc.data(), s.YC = yc.data(), s.ZC = zc.data();
        s.GridToCell = gridToCell.data();
        s.EntityOfNode = entityOfNode.data();
        s.EntityMaterial = entityMaterial.data();
        s.EntityType = entityType.data();
        s.EntityCount = static_cast<int32_t>(entityMaterial.size()) - 1;
        s.Entities = &entities;
        s.CellState = state.data();
        s.FluidFraction = F.data();
        s.FluidFractionOld = Fold.data();
        s.SolidFraction = SF.data();
        s.SolidFractionOld = SFold.data();
        s.CellVolume = vol.data();
        s.SurfaceFlag = flag.data();
        s.U = U.data(), s.V = V.data(), s.W = W.data();
        s.UC = UC.data(), s.VC = VC.data(), s.WC = WC.data();
        s.FluxX = fluxX.data(), s.FluxY = fluxY.data(), s.FluxZ = fluxZ.data();
        s.OpenAreaX = ax.data(), s.OpenAreaY = ay.data(), s.OpenAreaZ = az.data();
        s.OpenVolume = openVolume.data();
        s.FlowPressure = pressure.data();
        s.Viscosity = visc.data();
        s.CellTemperatureOld = cellTold.data();
        s.Temperature = T.data();
        s.Density = density.data();
        s.HeatContent = heatContent.data();
        s.HeatCapacity = heatCapacity.data();
        const auto list = [](std::vector<int16_t>& a, std::vector<int16_t>& b, std::vector<int16_t>& c) {
            return CellListView{a.data(), b.data(), c.data(), static_cast<int32_t>(a.size()) - 1};
        };
        s.CastCellList = list(castI, castJ, castK);
        s.OpenCellList = list(openI, openJ, openK);
        s.WetCellList = list(wetI, wetJ, wetK);
        s.SurfaceCellList = list(surfI, surfJ, surfK);
        for (int f = 0; f < 6; ++f) s.DomainFaceCode[f] = faceCode[f].data();
        if (s.TimeStep == 0.0f) s.TimeStep = 0.01f;
    }
};

} // namespace tn::compute::testkit
