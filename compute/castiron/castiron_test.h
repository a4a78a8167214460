// A heat harness with the Cast Iron Module's per-cell arrays: cast iron (constant ρ, cp, k) in
// a mould, the record at its defaults and set up for the harness's reference temperature.
#pragma once

#include "compute/castiron/castiron.h"
#include "compute/castiron/castironmodules.h"
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/properties.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tn::compute::testkit {

// Sizes the module's fourteen per-cell arrays to ncell cells (all 0) and binds them.
inline void BindIronFields(CastIronState& st, std::array<std::vector<float>, 14>& fields, int32_t ncell) {
    const size_t cells = size_t(ncell) + 1;
    for (auto& v : fields)
        v.assign(cells, 0.0f);
    CastIronFields& f = st.F;
    float** p[14] = {&f.StableEutecticProgress,
                     &f.MetastableEutecticProgress,
                     &f.GraphiteGrowthProgress,
                     &f.EutectoidProgress,
                     &f.StableEutecticProgressOld,
                     &f.MetastableEutecticProgressOld,
                     &f.GraphiteGrowthProgressOld,
                     &f.EutectoidProgressOld,
                     &f.StableEutecticStart,
                     &f.MetastableEutecticStart,
                     &f.EutectoidStart,
                     &f.CoolingRate850,
                     &f.InclusionDiameter,
                     &f.MeltEntryTime};
    for (int q = 0; q < 14; ++q)
        *p[q] = fields[size_t(q)].data();
}

struct IronBox {
    HeatHarness h;
    CastIronState st;
    std::array<std::vector<float>, 14> fields;
    std::vector<float> grainRadius, grainDensity;

    IronBox(int n, float width, int c0, int c1) : h(n, n, n, width, c0, c1) {
        HeatModel& m = h.model;
        HeatEntity& iron = m.Entities[1];
        iron.Density = MakeTable({20.0f}, {7.0f});
        iron.SpecificHeat = MakeTable({20.0f}, {0.2f});
        iron.Conductivity = MakeTable({20.0f}, {0.08f});
        iron.Liquidus = 1200.0f;
        iron.Solidus = 1100.0f;
        iron.LatentHeat = 0.0f;
        m.Sf.Liquidus = iron.Liquidus;
        m.Sf.Solidus = iron.Solidus;
        HeatEntity& mould = m.Entities[2];
        mould.SpecificHeat = MakeTable({20.0f}, {0.11f});
        std::string log;
        SetupEnthalpyCurves(m, log);
        m.S.ReferenceTemperature = -273.0f;
        Bind();
        SetupCastIronParameters(st, m.S.ReferenceTemperature, m.G.NCELL);
    }

    // Sizes and binds the per-cell arrays to the harness's cell count.
    void Bind() {
        BindIronFields(st, fields, h.model.G.NCELL);
        const size_t cells = size_t(h.model.G.NCELL) + 1;
        grainRadius.assign(cells, 0.0f);
        grainDensity.assign(cells, 0.0f);
        st.Mtsk.GrainRadius = grainRadius.data();
        st.Mtsk.GrainDensity = grainDensity.data();
    }

    // Σ ρ·cp·T·V over the interior nodes other than air.
    double Heat() const {
        const HeatGrid& g = h.model.G;
        double sum = 0.0;
        for (int k = 2; k < g.KMAX; ++k)
            for (int j = 2; j < g.JMAX; ++j)
                for (int i = 2; i < g.IMAX; ++i) {
                    const int32_t n = g.Node(i, j, k);
                    if (g.EntityOfNode[n] == 0) continue;
                    sum += double(g.Density[n]) * g.SpecificHeat[n] * g.Temperature[n] * g.DX[i] * g.DY[j] *
                           g.DZ[k];
                }
        return sum;
    }
};

} // namespace tn::compute::testkit
