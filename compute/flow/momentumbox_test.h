// Test harness of the momentum kernels: the flow box plus the fields and settings only the
// momentum stage reads (turbulence fields, surface-tension forces, Old and saved velocities,
// effective viscosity, cell volumes and centres, a σ table per entity).
#pragma once

#include "compute/flow/flowbox_test.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/momentum.h"

#include <cmath>
#include <vector>

namespace tn::compute::testkit {

struct MomentumBox : FlowBox {
    std::vector<float> eddy, yplus, tke, stx, sty, stz, uold, vold, wold, ucs, vcs, wcs, heat, volume, volFrac;
    std::vector<float> xc, yc, zc;
    std::vector<float> sigmaT{-273.0f, 1000.0f, 1.0e10f}, sigmaV{1500.0f, 1500.0f, 1500.0f};
    std::vector<float> betaT{-273.0f, 600.0f, 1.0e10f}, betaV{1.0e-4f, 1.0e-4f, 1.0e-4f};
    std::vector<GuardedTable> sigma, beta;
    std::vector<float> entityDensity, liquidus;

    MomentumBox(int nx, int ny, int nz, float h = 1.0f, int solutes = 0) : FlowBox(nx, ny, nz, h, solutes) {
        const auto cells = [&](float v) { return std::vector<float>(ngrid + 1, v); };
        eddy = yplus = tke = stx = sty = stz = uold = vold = wold = ucs = vcs = wcs = heat = cells(0.0f);
        volFrac = cells(1.0f);
        volume = cells(0.0f);
        std::fill(dens.begin(), dens.end(), 7.0f);
        std::fill(visc.begin(), visc.end(), 0.05f);
        const size_t entities = entityMaterial.size();
        sigma.assign(entities, GuardedTable{1, sigmaT.data(), sigmaV.data()});
        beta.assign(entities, GuardedTable{1, betaT.data(), betaV.data()});
        entityDensity.assign(entities, 7.0f);
        liquidus.assign(entities, 600.0f);
        MomentumSet = MomentumSettings{};
        MomentumIter = MomentumCounters{};
        FlowStage = FlowStageState{};
        FlowHooks = FlowStageHooks{};
        GateCells = GateCellTable{};
        FlowStage.Gravity[0] = FlowStage.Gravity[1] = 0.0f;
        FlowStage.Gravity[2] = -980.0f;
        FlowSet.TimeStep = 1.0e-3f;
        BindMomentum();
    }
    ~MomentumBox() {
        MomentumSet = MomentumSettings{};
        MomentumIter = MomentumCounters{};
        FlowStage = FlowStageState{};
        FlowHooks = FlowStageHooks{};
        GateCells = GateCellTable{};
    }

    // Cell volumes and centres from the widths (call again after changing them).
    void Geometry() {
        SetLaplace();
        xc.assign(imax + 1, 0.0f);
        yc.assign(jmax + 1, 0.0f);
        zc.assign(kmax + 1, 0.0f);
        auto centres = [](const std::vector<float>& d, std::vector<float>& x) {
            x[1] = -d[1] / 2.0f;
            for (size_t i = 2; i < d.size(); ++i) x[i] = x[i - 1] + (d[i - 1] + d[i]) / 2.0f;
        };
        centres(dx, xc);
        centres(dy, yc);
        centres(dz, zc);
        for (int k = 1; k <= kmax; ++k)
            for (int j = 1; j <= jmax; ++j)
                for (int i = 1; i <= imax; ++i) volume[Cell(i, j, k)] = dx[i] * dy[j] * dz[k];
        MomentumSet.CellCentreX = xc.data();
        MomentumSet.CellCentreY = yc.data();
        MomentumSet.CellCentreZ = zc.data();
    }

    void BindMomentum() {
        TurbulentViscosity = eddy.data();
        YPlus = yplus.data();
        TurbulentKineticEnergy = tke.data();
        SurfaceTensionForceX = stx.data();
        SurfaceTensionForceY = sty.data();
        SurfaceTensionForceZ = stz.data();
        VelocityUOld = uold.data();
        VelocityVOld = vold.data();
        VelocityWOld = wold.data();
        CellCenterSavedU = ucs.data();
        CellCenterSavedV = vcs.data();
        CellCenterSavedW = wcs.data();
        HeatContent = heat.data();
        EffectiveViscosity = heat.data();
        VelocityCopyU = coefSource.data();
        VelocityCopyV = coefEast.data();
        VelocityCopyW = coefWest.data();
        MomentumSet.CellVolume = volume.data();
        MomentumSet.VolumeFraction = volFrac.data();
        MomentumSet.SurfaceTensionTable = sigma.data();
        MomentumSet.ThermalExpansion = beta.data();
        MomentumSet.EntityDensity = entityDensity.data();
        MomentumSet.LiquidusTemperature = liquidus.data();
        Geometry();
    }

    // Every cell and its faces at velocity (u, v, w), face and cell-centred.
    void Uniform(float u, float v, float w) {
        std::fill(U.begin(), U.end(), u);
        std::fill(V.begin(), V.end(), v);
        std::fill(W.begin(), W.end(), w);
        std::fill(uc.begin(), uc.end(), u);
        std::fill(vc.begin(), vc.end(), v);
        std::fill(wc.begin(), wc.end(), w);
    }
};

}  // namespace tn::compute::testkit
