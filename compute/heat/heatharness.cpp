/*
 * Builds a small heat model whose data lives in the harness's own vectors, while the model's grid
 * and link structs hold raw pointers into them. The constructor lays out entities, material tables
 * and domain faces, then hands over to Rebuild, which derives cell numbers and node lists from the
 * entity map and binds the pointers. Rebuild also clears the per-cell fields and the interface
 * table, so SetHtc and SetTemperatures have to be called after it, not before. BenchBlock shows a
 * full set-up in working order.
 */
#include "compute/heat/heatharness.h"

#include "compute/heat/farmould.h"

#include "compute/heat/enthalpy.h"
#include "compute/heat/properties.h"

#include <string>

namespace tn::compute {

// Pads the given points with a guard at each end, so the real points sit at indices 1..count and
// the end values extend flat beyond them. Points {500, 700} with values {2.7, 2.4} become x =
// {-273, 500, 700, 1e10} and y = {2.7, 2.7, 2.4, 2.4}, with count 2. Both lists must be non-empty,
// since front() and back() are read, and of equal length to stay paired.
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
    // Nodes are numbered from 1, so each node array has one extra slot and index 0 is left over.
    const std::size_t nodes = static_cast<std::size_t>(g.NGRID) + 1;
    entityOfNode.assign(nodes, 0);
    for (int k = 1; k <= nk; ++k)
        for (int j = 1; j <= nj; ++j)
            for (int i = 1; i <= ni; ++i) {
                const bool outer = i == 1 || i == ni || j == 1 || j == nj || k == 1 || k == nk;
                const bool cast = i >= c0 && i <= c1 && j >= c0 && j <= c1 && k >= c0 && k <= c1;
                // The outer test comes first, so a cast range that reaches the grid edge is cut
                // back to the inner nodes: c0 = 1 gives the same block as c0 = 2.
                entityOfNode[g.Node(i, j, k)] = outer ? 0 : (cast ? 1 : 2);
            }
    for (auto* v : {&temperature, &capacity, &enthalpy, &oldTemperature, &density, &specificHeat,
                    &conductivity, &source, &diagonal, &htcX, &htcY, &htcZ, &htcXPlus, &htcYPlus, &htcZPlus})
        v->assign(nodes, 0.0f);
    active.assign(nodes, 0);
    dirMask.assign(nodes, 0);

    // The table gets its final size before references to its elements are taken; a later resize
    // could leave them dangling.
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
    // These are copies taken once. Rebuild does not refresh them, so a test that changes the
    // alloy's range in the entity table has to change them here as well.
    model.Sf.Liquidus = alloy.Liquidus;
    model.Sf.Solidus = alloy.Solidus;
    for (int s = 1; s <= 6; ++s)
        SetFace(s, 1);
    HeatScalars& sc = model.S;
    sc.RunMode = 4;
    sc.SolidificationOnly = 1;
    sc.HeatTolerance = 1e-6f;
    sc.HeatMaxIterations = 200;
    model.B.Faces = faces;
    Rebuild();
}

// The node fields sized by the constructor (temperature, capacity and the like) are neither
// resized nor cleared here, so the grid dimensions must stay as constructed.
void HeatHarness::Rebuild() {
    HeatGrid& g = model.G;
    const int ni = g.IMAX, nj = g.JMAX, nk = g.KMAX;
    const std::size_t nodes = static_cast<std::size_t>(g.NGRID) + 1;
    gridToCell.assign(nodes, 0);
    // A dummy entry in slot 0 makes the lists 1-based: the first push_back lands at index 1, and a
    // list's length is size() - 1.
    for (auto* v : {&castI, &castJ, &castK})
        v->assign(1, 0);
    for (auto* v : {&redI, &redJ, &redK, &blackI, &blackJ, &blackK})
        v->assign(1, 0);
    int32_t cells = 0;
    for (int k = 1; k <= nk; ++k)
        for (int j = 1; j <= nj; ++j)
            for (int i = 1; i <= ni; ++i) {
                const int32_t n = g.Node(i, j, k);
                const bool outer = i == 1 || i == ni || j == 1 || j == nj || k == 1 || k == nk;
                const int32_t e = entityOfNode[n];
                const int32_t mat = model.Entities[static_cast<std::size_t>(e)].Material;
                if (outer) continue;
                // Cast nodes are numbered before the test below, which only decides who enters the
                // red and black lists.
                if (mat == 1) {
                    gridToCell[n] = ++cells;
                    castI.push_back(static_cast<int16_t>(i));
                    castJ.push_back(static_cast<int16_t>(j));
                    castK.push_back(static_cast<int16_t>(k));
                }
                if (e == 0 || mat == 5) continue;
                // Colour is the parity of i + j + k, so the six neighbours of a node all have the
                // other colour: (2, 2, 2) sums to 6 and is red, (3, 2, 2) sums to 7 and is black.
                // One colour can then be updated while reading only values of the other.
                auto& li = (i + j + k) % 2 == 0 ? redI : blackI;
                auto& lj = (i + j + k) % 2 == 0 ? redJ : blackJ;
                auto& lk = (i + j + k) % 2 == 0 ? redK : blackK;
                li.push_back(i);
                lj.push_back(j);
                lk.push_back(k);
            }
    // Taken between the two passes, so cells 1..NCAST are exactly the interior ones; the outer
    // cells appended below count only towards NCELL and NCASTALL.
    g.NCAST = cells;
    // Outer nodes of cast material (gate and outlet faces) get flow cells after the inner ones.
    for (int k = 1; k <= nk; ++k)
        for (int j = 1; j <= nj; ++j)
            for (int i = 1; i <= ni; ++i) {
                const int32_t n = g.Node(i, j, k);
                const bool outer = i == 1 || i == ni || j == 1 || j == nj || k == 1 || k == nk;
                if (!outer || model.Entities[static_cast<std::size_t>(entityOfNode[n])].Material != 1)
                    continue;
                gridToCell[n] = ++cells;
                castI.push_back(static_cast<int16_t>(i));
                castJ.push_back(static_cast<int16_t>(j));
                castK.push_back(static_cast<int16_t>(k));
            }
    g.NCELL = g.NCASTALL = cells;
    g.NREDNODE = static_cast<int32_t>(redI.size()) - 1;
    g.NBLACKNODE = static_cast<int32_t>(blackI.size()) - 1;
    const std::size_t cellSlots = static_cast<std::size_t>(cells) + 1;
    for (auto* v : {&viscosity, &solidFraction, &fluidFraction, &velU, &velV, &velW, &cellTemperature,
                    &massSolid, &coefW, &coefE, &coefS, &coefN, &coefB, &coefT})
        v->assign(cellSlots, 0.0f);
    wetFlag.assign(cellSlots, 0);
    cellState.assign(cellSlots, 1);
    // Cell 0 is what gridToCell gives for a node that is not cast. Its slot lets such lookups stay
    // in bounds, and its state differs from the 1 of real cells.
    cellState[0] = 0;
    fluidI.assign(cellSlots, 0);
    fluidJ.assign(cellSlots, 0);
    fluidK.assign(cellSlots, 0);
    const std::size_t ne = model.Entities.size();
    // Sized from the current entity count, so added entities get their rows, but coefficients set
    // earlier through SetHtc are lost.
    htc.assign(ne * ne, MakeTable({20.0f}, {0.0f}));
    liquidusDensity.assign(ne, 2.4f);

    // Lengths are measured from the face between nodes 1 and 2. mesh[q] is the upper face of node
    // q and c[q] its centre, half of each adjoining width apart. With all widths 0.2, mesh[1..3] =
    // 0, 0.2, 0.4 and c[1..3] = -0.1, 0.1, 0.3; the outer node's centre is negative.
    auto coords = [](const std::vector<float>& w, int n, std::vector<float>& c, std::vector<float>& mesh) {
        c.assign(static_cast<std::size_t>(n) + 2, 0.0f);
        mesh.assign(static_cast<std::size_t>(n) + 2, 0.0f);
        mesh[1] = 0.0f;
        for (int q = 2; q <= n; ++q)
            mesh[static_cast<std::size_t>(q)] =
                mesh[static_cast<std::size_t>(q) - 1] + w[static_cast<std::size_t>(q)];
        c[2] = w[2] / 2.0f;
        for (int q = 3; q <= n; ++q)
            c[static_cast<std::size_t>(q)] =
                c[static_cast<std::size_t>(q) - 1] +
                (w[static_cast<std::size_t>(q) - 1] + w[static_cast<std::size_t>(q)]) / 2.0f;
        c[1] = -w[1] / 2.0f;
    };
    coords(dx, ni, xc, xmesh);
    coords(dy, nj, yc, ymesh);
    coords(dz, nk, zc, zmesh);

    // Binding comes after every push_back and assign, because a reallocation would leave the model
    // with stale pointers. The same holds later: code that resizes one of these vectors must call
    // Rebuild before the model is used.
    g.DX = dx.data();
    g.DY = dy.data();
    g.DZ = dz.data();
    g.XC = xc.data();
    g.YC = yc.data();
    g.ZC = zc.data();
    g.XMesh = xmesh.data();
    g.YMesh = ymesh.data();
    g.ZMesh = zmesh.data();
    g.GridToCell = gridToCell.data();
    g.EntityOfNode = entityOfNode.data();
    g.Temperature = temperature.data();
    g.EffectiveHeatCapacity = capacity.data();
    g.OldEnthalpy = enthalpy.data();
    g.OldTemperature = oldTemperature.data();
    g.Density = density.data();
    g.SpecificHeat = specificHeat.data();
    g.Conductivity = conductivity.data();
    g.HeatSource = source.data();
    g.HeatDiagonal = diagonal.data();
    g.HeatActive = active.data();
    g.Viscosity = viscosity.data();
    g.SolidFraction = solidFraction.data();
    g.FluidFraction = fluidFraction.data();
    g.CellTemperature = cellTemperature.data();
    g.MassSolidFraction = massSolid.data();
    g.CellState = cellState.data();
    g.VelocityU = velU.data();
    g.VelocityV = velV.data();
    g.VelocityW = velW.data();
    g.CoefWest = coefW.data();
    g.CoefEast = coefE.data();
    g.CoefSouth = coefS.data();
    g.CoefNorth = coefN.data();
    g.CoefBottom = coefB.data();
    g.CoefTop = coefT.data();
    g.CastCellI = castI.data();
    g.CastCellJ = castJ.data();
    g.CastCellK = castK.data();
    g.FluidNodeI = fluidI.data();
    g.FluidNodeJ = fluidJ.data();
    g.FluidNodeK = fluidK.data();
    g.RedNodeI = redI.data();
    g.RedNodeJ = redJ.data();
    g.RedNodeK = redK.data();
    g.BlackNodeI = blackI.data();
    g.BlackNodeJ = blackJ.data();
    g.BlackNodeK = blackK.data();
    g.LiquidusDensity = liquidusDensity.data();
    HeatLinks& l = model.L;
    l.FaceHtcX = htcX.data();
    l.FaceHtcY = htcY.data();
    l.FaceHtcZ = htcZ.data();
    l.FaceHtcXPlus = htcXPlus.data();
    l.FaceHtcYPlus = htcYPlus.data();
    l.FaceHtcZPlus = htcZPlus.data();
    l.WetFlag = wetFlag.data();
    l.Htc = htc.data();
    model.Dir.Mask = dirMask.data();
    RefreshFluidList();
}

// Packs the cast cells at or above the wet threshold to the front of the fluid arrays, in
// cast-list order. Only indices 1..NFLUIDNODE are valid afterwards; entries beyond keep old
// values. Call it after changing fluid fractions by hand. Outer cast cells are not considered, as
// the loop ends at NCAST.
void HeatHarness::RefreshFluidList() {
    HeatGrid& g = model.G;
    int32_t q = 0;
    for (int32_t l = 1; l <= g.NCAST; ++l) {
        const int32_t n = g.Node(castI[static_cast<std::size_t>(l)], castJ[static_cast<std::size_t>(l)],
                                 castK[static_cast<std::size_t>(l)]);
        if (fluidFraction[static_cast<std::size_t>(gridToCell[n])] < model.S.WetThreshold) continue;
        ++q;
        fluidI[static_cast<std::size_t>(q)] = castI[static_cast<std::size_t>(l)];
        fluidJ[static_cast<std::size_t>(q)] = castJ[static_cast<std::size_t>(l)];
        fluidK[static_cast<std::size_t>(q)] = castK[static_cast<std::size_t>(l)];
    }
    g.NFLUIDNODE = q;
}

void HeatHarness::SetHtc(int a, int b, float h) {
    const std::size_t ne = model.Entities.size();
    // The table is row-major, entity a times the entity count plus b: with three entities the pair
    // (1, 2) fills slots 5 and 7. Elements are replaced in place, so the pointer bound in Rebuild
    // stays valid.
    htc[static_cast<std::size_t>(a) * ne + static_cast<std::size_t>(b)] = MakeTable({20.0f}, {h});
    htc[static_cast<std::size_t>(b) * ne + static_cast<std::size_t>(a)] = MakeTable({20.0f}, {h});
}

void HeatHarness::SetFace(int side, int type, float value) {
    DomainFace& f = faces[side - 1];
    f.Symmetric = 0;
    f.ThermalType = type;
    // Low guard just under zero instead of -273: the table's x becomes {-1e-10, 0, 1e10}, with the
    // same value throughout. The dependency set by MakeTable is then overridden.
    f.Thermal = MakeTable({0.0f}, {value}, -1e-10f);
    f.Thermal.dependency = 0;
}

void HeatHarness::SetTemperatures(float cast, float mould, float air) {
    StartFarMould(model.W); // a new thermal state: nothing held from an earlier one
    const HeatGrid& g = model.G;
    const float tref = model.S.ReferenceTemperature;
    for (int32_t n = 1; n <= g.NGRID; ++n) {
        const int e = entityOfNode[static_cast<std::size_t>(n)];
        const int mat = model.Entities[static_cast<std::size_t>(e)].Material;
        // Temperatures are stored relative to the reference temperature. Material 1 is tested
        // first, and any entity that is neither cast nor entity 0 gets the mould value.
        temperature[static_cast<std::size_t>(n)] = (mat == 1 ? cast : e == 0 ? air : mould) - tref;
        const int32_t c = gridToCell[static_cast<std::size_t>(n)];
        // Covers outer cast cells too. The solid fraction is zeroed whatever the cast temperature,
        // even one below the solidus.
        if (c != 0) {
            fluidFraction[static_cast<std::size_t>(c)] = 1.0f;
            wetFlag[static_cast<std::size_t>(c)] = 1;
            solidFraction[static_cast<std::size_t>(c)] = 0.0f;
        }
    }
    // The fractions have just changed, so the list built by Rebuild from zeroed ones no longer
    // matches.
    RefreshFluidList();
}

// Uses the effective capacity times the stored temperature, so the result is relative to the
// reference temperature and is zero until the capacities have been filled. Summing in double keeps
// small changes visible in a large total.
double HeatHarness::TotalHeat() const {
    const HeatGrid& g = model.G;
    double sum = 0.0;
    for (int k = 2; k < g.KMAX; ++k)
        for (int j = 2; j < g.JMAX; ++j)
            for (int i = 2; i < g.IMAX; ++i) {
                const int32_t n = g.Node(i, j, k);
                if (entityOfNode[static_cast<std::size_t>(n)] == 0) continue;
                sum += static_cast<double>(capacity[static_cast<std::size_t>(n)]) *
                       temperature[static_cast<std::size_t>(n)] * dx[static_cast<std::size_t>(i)] *
                       dy[static_cast<std::size_t>(j)] * dz[static_cast<std::size_t>(k)];
            }
    return sum;
}

std::unique_ptr<HeatHarness> BenchBlock(int n) {
    // Integer division sets the range: n = 16 puts the cast at nodes 4..12, leaving mould at 2..3
    // on the low side and 13..15 on the high side. The harness cannot be copied, and holding it by
    // unique_ptr keeps its address fixed for the pointers inside the model.
    auto h = std::make_unique<HeatHarness>(n, n, n, 0.2f, n / 4, 3 * n / 4);
    std::string log;
    SetupEnthalpyCurves(h->model, log);
    h->SetHtc(1, 2, 0.1f);
    h->SetTemperatures(700.0f, 200.0f, 20.0f);
    SetIniProperties(h->model);
    HeatScalars& s = h->model.S;
    s.TimeStep = 0.05f;
    // Replaces the constructor's 1e-6 and 200, so that the iteration cap rather than convergence
    // sets the amount of work being timed.
    s.HeatTolerance = 0.0f;
    s.HeatMaxIterations = 20;
    return h;
}

} // namespace tn::compute
