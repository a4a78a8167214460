// Module fixtures over the secondary-physics test box (secondarybox_test.h): a core with its
// neighbourhood numbered as the core-gas set-up does, the erosion candidates next to mould
// cells, and the thermal-stress fields of a block with constant E, nu and alpha (tests and the
// benchmark only).
#pragma once

#include "compute/modules/secondarybox_test.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tn::compute::testkit {

constexpr float kRate = 4.25e10f, kEnergy = 32005.363f;

// The box with the nodes of `core` (i1, i2, j1, j2, k1, k2) in core entity 2, its neighbourhood
// numbered and listed as the core-gas set-up does, and the module pointed at arrays owned here.
struct CoreFixture {
    // The constructor changes this box by putting nodes in entity 2, and the box must outlive the
    // fixture.
    SecBox& b;
    // CoreGasModel.Settings points at this member and its other pointers at the vectors below, so
    // the fixture must stay where it was built for as long as the core-gas module is used.
    CoreGasSettings st;
    // Neighbourhood number of each node, counted from 1; 0 marks a node outside the neighbourhood.
    std::vector<int32_t> index;
    // Entry 0 is a spare, so the lists count from 1: first the core nodes, then the nodes that
    // border them on the plus side.
    std::vector<int16_t> li{0}, lj{0}, lk{0};
    // binder, rho and rhoOld are indexed by neighbourhood number, the other arrays by node number.
    std::vector<float> binder, rho, rhoOld, p, fx, fy, fz, melt, meltOld, iface;

    // The core has to stay clear of the grid's edges, since the border search below steps by 1,
    // imax and imax·jmax without a range check.
    CoreFixture(SecBox& box, const int core[6], float binderDensity = 1e-3f) : b(box) {
        for (int k = core[4]; k <= core[5]; ++k)
            for (int j = core[2]; j <= core[3]; ++j)
                for (int i = core[0]; i <= core[1]; ++i)
                    b.Set(i, j, k, 2, -1);
        const std::size_t ne = b.entityMaterial.size();
        for (auto* v : {&st.Permeability, &st.Porosity, &st.GasViscosity, &st.GasConstant, &st.BinderDensity,
                        &st.DecompositionRate, &st.BindingEnergy, &st.CoreDensity, &st.BinderWeightFraction,
                        &st.Mobility})
            v->assign(ne, 0.0f);
        st.CoreFlag.assign(ne, 0);
        st.VentFlag.assign(ne, 0);
        st.CoreFlag[2] = 1;
        st.Permeability[2] = 1.515e-6f;
        st.Porosity[2] = 0.39f;
        st.GasViscosity[2] = 1.7e-4f;
        // 1.515e-6 / 1.7e-4 gives about 8.9e-3. It is stored apart from its two factors, so a test
        // that changes either one has to set it again.
        st.Mobility[2] = st.Permeability[2] / st.GasViscosity[2];
        st.GasConstant[2] = 4.94e6f;
        st.DecompositionRate[2] = kRate;
        st.BindingEnergy[2] = kEnergy;
        st.BinderDensity[2] = binderDensity;
        st.TimeWeight = 0.1f;
        st.RelaxationFactor = 0.5f;
        st.SolidShellCriticalFraction = 0.2f;
        st.EscapeGasAtContact = 1;
        st.On = 1;
        const auto isCore = [&](int32_t n) { return b.entityOfNode[static_cast<std::size_t>(n)] == 2; };
        const std::size_t n1 = static_cast<std::size_t>(b.ngrid) + 1;
        index.assign(n1, 0);
        int32_t count = 0;
        for (int k = 1; k <= b.kmax; ++k)
            for (int j = 1; j <= b.jmax; ++j)
                for (int i = 1; i <= b.imax; ++i) {
                    // A node belongs to the neighbourhood when it or one of the 26 nodes around it
                    // is core; a single core node away from the edges therefore numbers 27 nodes.
                    bool near = false;
                    for (int c = -1; c <= 1 && !near; ++c)
                        for (int bb = -1; bb <= 1 && !near; ++bb)
                            for (int a = -1; a <= 1 && !near; ++a) {
                                const int ii = i + a, jj = j + bb, kk = k + c;
                                if (ii < 1 || jj < 1 || kk < 1 || ii > b.imax || jj > b.jmax || kk > b.kmax)
                                    continue;
                                near = isCore(b.Node(ii, jj, kk));
                            }
                    if (near) index[static_cast<std::size_t>(b.Node(i, j, k))] = ++count;
                }
        std::vector<uint8_t> listed(n1, 0);
        b.ForInterior([&](int i, int j, int k) {
            if (!isCore(b.Node(i, j, k))) return;
            li.push_back(int16_t(i)), lj.push_back(int16_t(j)), lk.push_back(int16_t(k));
            listed[static_cast<std::size_t>(b.Node(i, j, k))] = 1;
        });
        // Taken before the border nodes are appended, so entries 1 to cores are the core part of
        // the list.
        const int32_t cores = static_cast<int32_t>(li.size()) - 1;
        // The ranges run one past the core because a node with core on its minus side can lie
        // there: with core i = 3..5, node i = 6 is added through its neighbour 5.
        for (int k = core[4]; k <= core[5] + 1; ++k)
            for (int j = core[2]; j <= core[3] + 1; ++j)
                for (int i = core[0]; i <= core[1] + 1; ++i) {
                    const int32_t n = b.Node(i, j, k);
                    if (listed[static_cast<std::size_t>(n)]) continue;
                    if (isCore(n - 1) || isCore(n - b.imax) || isCore(n - b.imax * b.jmax))
                        li.push_back(int16_t(i)), lj.push_back(int16_t(j)), lk.push_back(int16_t(k));
                }
        binder.assign(static_cast<std::size_t>(count) + 1, 0.0f);
        rho = rhoOld = binder;
        for (int32_t q = 1; q <= cores; ++q)
            binder[static_cast<std::size_t>(index[static_cast<std::size_t>(b.Node(li[q], lj[q], lk[q]))])] =
                binderDensity;
        for (auto* v : {&p, &fx, &fy, &fz, &melt, &meltOld, &iface})
            v->assign(n1, 0.0f);
        b.Bind();
        CoreGasState& cg = CoreGasModel;
        // Drops the pointers and counts that an earlier fixture left in the global state.
        cg = CoreGasState{};
        cg.Settings = &st;
        cg.enabled = 1;
        cg.coreNodeIndex = index.data();
        cg.neighbourhoodNodeCount = count;
        cg.listI = li.data(), cg.listJ = lj.data(), cg.listK = lk.data();
        cg.coreListCount = cores;
        cg.interfaceListCount = static_cast<int32_t>(li.size()) - 1;
        cg.binder = binder.data(), cg.gasDensity = rho.data(), cg.gasDensityOld = rhoOld.data();
        cg.coreGasPressure = p.data();
        cg.faceVelocityX = fx.data(), cg.faceVelocityY = fy.data(), cg.faceVelocityZ = fz.data();
        cg.meltGas = melt.data(), cg.meltGasOld = meltOld.data(), cg.interfaceGas = iface.data();
        InitCoreGasState();
        Sec.ReferencePressure = 1013250.0f;
        // Makes Kelvin() add -273 + 273 = 0, so a stored temperature of 900 is 900 K.
        Sec.ReferenceTemperature = -273.0f;
        Sec.MaxIterationsFlow = 50;
        Sec.ToleranceHeat = 1e-6f;
        Sec.GravityCriticalFs = 0.7f;
    }
    // A node outside the neighbourhood has index 0 and yields the spare slot, so a write there
    // reaches no numbered node and raises no error.
    float& Binder(int i, int j, int k) {
        return binder[static_cast<std::size_t>(index[static_cast<std::size_t>(b.Node(i, j, k))])];
    }
    float& Rho(int i, int j, int k) {
        return rho[static_cast<std::size_t>(index[static_cast<std::size_t>(b.Node(i, j, k))])];
    }
    // Every node at stored temperature t (kelvin with the default reference) since the step began.
    void Temperature(float t) {
        for (std::size_t n = 0; n < b.T.size(); ++n) {
            b.T[n] = t;
            b.heatCapacity[n] = 1.0f;
            // With a capacity of 1, content divided by capacity gives t again, so old and new
            // temperature agree.
            b.heatContent[n] = t;
        }
    }
};

// The erosion module over the box's cast cells next to an entity-2 (mould) cell.
struct ErosionFixture {
    MoldErosionSettings st;
    SandTracingSettings sand;
    // Holds positions in the cast cell list, not node numbers; entry 0 is a spare.
    std::vector<int32_t> candidates{0};
    std::vector<float> impact, released;

    explicit ErosionFixture(SecBox& b) {
        // BH^Kmatn = 1, no temperature dependency, s^1, Cme 1, θ alone.
        const float p[9] = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
        std::copy(p, p + 9, st.Params);
        b.Bind();
        const CellListView& cl = Sec.CastCellList;
        for (int32_t q = 1; q <= cl.Count; ++q) {
            const int32_t n = Sec.Node(cl.I[q], cl.J[q], cl.K[q]);
            // Looks at the six face neighbours. What counts is a material number of 2 or more,
            // whichever entity the neighbour belongs to.
            for (const int32_t d : {1, -1, b.imax, -b.imax, b.imax * b.jmax, -b.imax * b.jmax})
                if (b.entityMaterial[static_cast<std::size_t>(
                        b.entityOfNode[static_cast<std::size_t>(n + d)])] >= 2) {
                    candidates.push_back(q);
                    // One such face is enough; without the break a corner cell with three of them
                    // would be listed three times.
                    break;
                }
        }
        impact.assign(b.F.size(), 0.0f);
        released.assign(b.F.size(), 0.0f);
        MoldErosion = MoldErosionState{};
        MoldErosion.Settings = &st;
        MoldErosion.ErosionCandidates = candidates.data();
        MoldErosion.ErosionCandidateCount = static_cast<int32_t>(candidates.size()) - 1;
        MoldErosion.ErosionImpact = impact.data();
        MoldErosion.SandReleasedImpact = released.data();
        MoldErosion.Sand = &sand;
        SetupGrainSet(SandSet);
    }
};

// Thermal stress on a cast block of 4·3·3 cells: E, ν and α constant, a uniform ΔT.
struct StressFixture {
    ThermalStressSettings st;
    // One array per pointer in the constructor's table p and in the same order; the accessors at
    // the end rely on 9 to 12 being the stresses.
    std::vector<float> f[13];
    SecBox& b;
    // The free thermal strain is alpha·dT = 2e-5 · -10 = -2e-4.
    const float E = 7e11f, nu = 0.3f, alpha = 2e-5f, dT = -10.0f;

    explicit StressFixture(SecBox& box) : b(box) {
        // The point sits in slot 1, as property tables count from 1; the slots on both sides
        // repeat v, so interpolating between them still gives v.
        const auto constant = [](float v) {
            PropertyTable t;
            t.count = 1;
            t.x = {-273.0f, 0.0f, 1e10f};
            t.y = {v, v, v};
            return t;
        };
        st.On = 1;
        st.Elasticity = constant(E);
        st.PoissonRatio = constant(nu);
        b.entities[1].ThermalExpansion = constant(alpha);
        for (auto& a : f)
            a.assign(b.F.size(), 0.0f);
        ThermalStressState& ts = ThermalStress;
        ts = ThermalStressState{};
        ts.Settings = &st;
        float** p[13] = {&ts.DisplacementIncU, &ts.DisplacementIncV, &ts.DisplacementIncW, &ts.DisplacementX,
                         &ts.DisplacementY,    &ts.DisplacementZ,    &ts.YoungModulus,     &ts.PoissonRatio,
                         &ts.ExpansionCoeff,   &ts.StressXX,         &ts.StressYY,         &ts.StressZZ,
                         &ts.VonMisesStress};
        for (int q = 0; q < 13; ++q)
            *p[q] = f[q].data();
        // The new temperature is 990 against an old one of 1000 everywhere, which is the uniform
        // change dT.
        std::fill(b.T.begin(), b.T.end(), 1000.0f + dT);
        std::fill(b.cellTold.begin(), b.cellTold.end(), 1000.0f);
        // Sec is process-wide, so both limits outlast this fixture until something sets them
        // again.
        Sec.IterationLimit = 400;
        Sec.FillingTolerance = 1e-7f;
    }
    float Sxx(int i, int j, int k) const { return f[9][b.C(i, j, k)]; }
    float Syy(int i, int j, int k) const { return f[10][b.C(i, j, k)]; }
    float Szz(int i, int j, int k) const { return f[11][b.C(i, j, k)]; }
    float Mises(int i, int j, int k) const { return f[12][b.C(i, j, k)]; }
};

} // namespace tn::compute::testkit
