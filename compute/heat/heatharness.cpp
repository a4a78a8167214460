#include "compute/heat/heatharness.h"

namespace tn::compute {

PropertyTable MakeTable(std::vector<float> x, std::vector<float> y, float low) {
    PropertyTable t;
    t.dependency = 3;
    t.count = static_cast<int32_t>(x.size());
    t.x.push_back(low);
    t.y.push_back(y.front());
    t.x.insert(t.x.end(), x.begin(), x.end());
    t.y.insert(t.y.end(), y.begin(), y.end());
    t.x.push_back(1e10f);
    t.y.push_back(y.back());
    return t;
}

HeatHarness::HeatHarness(int ni, int nj, int nk, float h, int c0, int c1) {
    HeatGrid& g = model.G;
    g.IMAX = ni;
    g.JMAX = nj;
    g.KMAX = nk;
    g.IJMAX = ni * nj;
    g.NGRID = ni * nj * nk;
    dx.assign(static_cast<std::size_t>(ni) + 2, h);
    dy.assign(static_cast<std::size_t>(nj) + 2, h);
    dz.assign(static_cast<std::size_t>(nk) + 2, h);
    const std::size_t nodes = static_cast<std::size_t>(g.NGRID) + 1;
    gridToCell.assign(nodes, 0);
    entityOfNode.assign(nodes, 0);
    castI.assign(1, 0);
    castJ.assign(1, 0);
    castK.assign(1, 0);
    int32_t cells = 0;
    for (int k = 1; k <= nk; ++k)
        for (int j = 1; j <= nj; ++j)
            for (int i = 1; i <= ni; ++i) {
                const int32_t n = g.Node(i, j, k);
                const bool outer = i == 1 || i == ni || j == 1 || j == nj || k == 1 || k == nk;
                const bool cast = i >= c0 && i <= c1 && j >= c0 && j <= c1 && k >= c0 && k <= c1;
                entityOfNode[n] = outer ? 0 : (cast ? 1 : 2);
                if (cast && !outer) {
                    gridToCell[n] = ++cells;
                    castI.push_back(i);
                    castJ.push_back(j);
                    castK.push_back(k);
                }
            }
    g.NCELL = cells;
    g.NCAST = g.NCASTALL = cells;
    for (auto* v : {&temperature, &capacity, &enthalpy, &density, &specificHeat, &conductivity})
        v->assign(nodes, 0.0f);
    const std::size_t cellSlots = static_cast<std::size_t>(cells) + 1;
    for (auto* v : {&htcX, &htcY, &htcZ, &htcXPlus, &htcYPlus, &htcZPlus}) v->assign(nodes, 0.0f);
    wetFlag.assign(static_cast<std::size_t>(cells) + 1, 0);
    for (auto* v : {&viscosity, &solidFraction, &fluidFraction, &velU, &velV, &velW}) v->assign(cellSlots, 0.0f);

    model.Entities.resize(3);
    HeatEntity& air = model.Entities[0];
    air.Material = 0;
    air.Density = MakeTable({20.0f}, {0.0012f});
    air.SpecificHeat = MakeTable({20.0f}, {0.24f});
    air.Conductivity = MakeTable({20.0f}, {6e-5f});
    air.Viscosity = MakeTable({20.0f}, {1.8e-4f});
    HeatEntity& alloy = model.Entities[1];
    alloy.Material = 1;
    alloy.Density = MakeTable({500.0f, 700.0f}, {2.7f, 2.4f});
    alloy.SpecificHeat = MakeTable({20.0f, 1500.0f}, {0.23f, 0.23f});
    alloy.Conductivity = MakeTable({500.0f, 700.0f}, {0.3f, 0.2f});
    alloy.Viscosity = MakeTable({600.0f, 700.0f}, {0.02f, 0.01f});
    alloy.Liquidus = 615.0f;
    alloy.Solidus = 555.0f;
    alloy.LatentHeat = 95.0f;
    HeatEntity& mould = model.Entities[2];
    mould.Material = 2;
    mould.Density = MakeTable({20.0f}, {7.8f});
    mould.SpecificHeat = MakeTable({20.0f, 800.0f}, {0.11f, 0.14f});
    mould.Conductivity = MakeTable({20.0f}, {0.08f});
    mould.Viscosity = MakeTable({20.0f}, {0.0f});
    htc.assign(9, MakeTable({20.0f}, {0.0f}));
    model.Sf.Liquidus = alloy.Liquidus;
    model.Sf.Solidus = alloy.Solidus;
    Bind();
}

void HeatHarness::Bind() {
    HeatGrid& g = model.G;
    g.DX = dx.data();
    g.DY = dy.data();
    g.DZ = dz.data();
    g.GridToCell = gridToCell.data();
    g.EntityOfNode = entityOfNode.data();
    g.Temperature = temperature.data();
    g.EffectiveHeatCapacity = capacity.data();
    g.OldEnthalpy = enthalpy.data();
    g.Density = density.data();
    g.SpecificHeat = specificHeat.data();
    g.Conductivity = conductivity.data();
    g.Viscosity = viscosity.data();
    g.SolidFraction = solidFraction.data();
    g.FluidFraction = fluidFraction.data();
    g.VelocityU = velU.data();
    g.VelocityV = velV.data();
    g.VelocityW = velW.data();
    HeatLinks& l = model.L;
    l.FaceHtcX = htcX.data();
    l.FaceHtcY = htcY.data();
    l.FaceHtcZ = htcZ.data();
    l.FaceHtcXPlus = htcXPlus.data();
    l.FaceHtcYPlus = htcYPlus.data();
    l.FaceHtcZPlus = htcZPlus.data();
    l.WetFlag = wetFlag.data();
    l.Htc = htc.data();
    g.CastCellI = castI.data();
    g.CastCellJ = castJ.data();
    g.CastCellK = castK.data();
}

void HeatHarness::SetHtc(int a, int b, float h) {
    htc[static_cast<std::size_t>(a) * 3 + b] = MakeTable({20.0f}, {h});
    htc[static_cast<std::size_t>(b) * 3 + a] = MakeTable({20.0f}, {h});
}

void HeatHarness::SetTemperatures(float cast, float mould, float air) {
    const HeatGrid& g = model.G;
    const float tref = model.S.ReferenceTemperature;
    for (int32_t n = 1; n <= g.NGRID; ++n) {
        const int e = entityOfNode[n];
        temperature[n] = (e == 1 ? cast : e == 2 ? mould : air) - tref;
        if (gridToCell[n] != 0) {
            fluidFraction[gridToCell[n]] = 1.0f;
            wetFlag[gridToCell[n]] = 1;
            solidFraction[gridToCell[n]] = 0.0f;
        }
    }
}

}  // namespace tn::compute
