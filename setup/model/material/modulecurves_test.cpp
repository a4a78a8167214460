#include "setup/model/material/modulecurves.h"

#include "kelvra/module/kelvramod.h"
#include "setup/model/material/materialinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using tn::setup::ApplyModuleCurves;

namespace {

CMatPropData curve(int type, const char* name, std::vector<CurvePoint> points, int selected = 1) {
    CMatPropData c;
    c.yType = type;
    c.xType = TDT_T_C;
    c.selected = selected;
    std::snprintf(c.name, sizeof c.name, "%s", name);
    c.points = std::move(points);
    return c;
}

// A table as the module hands it over for AlSi7Mg0.3: the one-point temperatures store their x.
std::vector<CMatPropData> sound() {
    return {curve(TDT_D_TOTAL, "D-TOTAL", {{27, 2664.5f}, {555, 2550}, {700, 2382}}),
            curve(TDT_CP_WT, "CP-WT", {{27, 888.9f}, {700, 1160}}),
            curve(TDT_LIQUIDUS, "Liquidus Temperature", {{614.8f, 1}}),
            curve(TDT_SOLIDUS, "Solidus Temperature", {{553.8f, 0}}),
            curve(TDT_LATENT_HEAT, "Latent Heat", {{553.8f, 449103}}),
            curve(TDT_DYNAMIC_VISCOSITY, "Dynamic viscosity", {{553.8f, 1.9e-3f}, {700, 1.24e-3f}})};
}

CMaterialInfo a356() {
    CMaterialInfo m;
    m.name = "AlSi7Mg0.3 (A356)";
    m.assigned = 1;
    m.curves[0] = {{25, 2670}, {800, 2380}};
    m.curves[1] = {{25, 905}, {800, 1180}};
    m.curves[2] = {{25, 151}, {800, 95}};
    m.curves[3] = {{1e10f, 615}};
    m.curves[4] = {{1e10f, 555}};
    m.curves[5] = {{1e10f, 389000}};
    m.curves[6] = {{615, 1.4e-3f}, {800, 1e-3f}};
    return m;
}

} // namespace

TEST(ModuleCurves, ASoundTableIsTakenAndTheTemperaturesKeepTheirX) {
    CMaterialInfo m = a356();
    std::vector<CMatPropData> curves = sound();
    curves.push_back(curve(TDT_TC_TOTAL, "TC-TOTAL", {{27, 151}, {700, 90}}));
    curves.push_back(curve(TDT_TC_SPHEROIDAL, "TC-SPHEROIDAL", {{27, 40}}));
    curves.push_back(curve(TDT_LATENT_HEAT, "two points", {{550, 1}, {560, 2}})); // not one value
    const auto applied = ApplyModuleCurves(m, curves);
    EXPECT_EQ(applied.refusal, "");
    EXPECT_EQ(applied.properties, (std::vector<int>{0, 1, 3, 4, 5, 6, 2}));
    EXPECT_EQ(applied.dropped, std::vector<std::string>{"TC-SPHEROIDAL"});
    EXPECT_FLOAT_EQ(m.curves[3].front().y, 614.8f);
    EXPECT_FLOAT_EQ(m.curves[4].front().y, 553.8f);
    EXPECT_FLOAT_EQ(m.curves[5].front().y, 449103.0f);
    EXPECT_FLOAT_EQ(m.curves[6].back().y, 1.24e-3f);
    EXPECT_EQ(m.curves[0].size(), 3u);
}

// One unsound curve refuses the whole application, naming the material, the curve and the
// point, and the record stays as it was: before, such curves reached the solver, whose run
// diverged on them.
TEST(ModuleCurves, AnUnsoundCurveRefusesTheWholeApplication) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int type;
        std::vector<CurvePoint> points;
        const char* refusal;
    };
    const Case cases[] = {
        {"a zero density",
         TDT_D_TOTAL,
         {{27, 2664.5f}, {600, 0}},
         "Material \"AlSi7Mg0.3 (A356)\": Density, point 2 (600 C): 0 kg/m3 is not above 0 kg/m3"},
        {"two points at one temperature",
         TDT_D_TOTAL,
         {{27, 2664}, {576.999f, 2500}, {576.999f, 2450}},
         "Material \"AlSi7Mg0.3 (A356)\": Density, point 3 (576.999 C): its temperature is not above the "
         "point "
         "before (576.999 C): two points at one temperature, or out of order"},
        {"a heat capacity that is latent heat",
         TDT_CP_WT,
         {{27, 889}, {571.999f, 77990}},
         "Material \"AlSi7Mg0.3 (A356)\": Specific Heat, point 2 (571.999 C): 77990 J/(kg K) is more than "
         "any "
         "material holds (at most 20000)"},
        {"no number",
         TDT_CP_WT,
         {{27, 889}, {300, nan}},
         "Material \"AlSi7Mg0.3 (A356)\": Specific Heat, point 2 (300 C): the value is not a finite number"},
        {"the solidus above the liquidus",
         TDT_SOLIDUS,
         {{620, 0}},
         "Material \"AlSi7Mg0.3 (A356)\": the solidus 620 C lies above the liquidus 614.8 C"},
        {"latent heat without a freezing range",
         TDT_SOLIDUS,
         {{614.8f, 0}},
         "Material \"AlSi7Mg0.3 (A356)\": the solidus equals the liquidus (614.8 C) while the latent heat is "
         "449103 J/kg: the heat model releases latent heat over a freezing range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMaterialInfo m = a356();
        const CMaterialInfo before = m;
        std::vector<CMatPropData> curves = sound();
        for (CMatPropData& k : curves)
            if (k.yType == c.type) k.points = c.points;
        const auto applied = ApplyModuleCurves(m, curves);
        EXPECT_EQ(applied.refusal, c.refusal);
        EXPECT_TRUE(applied.properties.empty());
        for (std::size_t i = 0; i < m.curves.size(); ++i) {
            ASSERT_EQ(m.curves[i].size(), before.curves[i].size()) << i;
            for (std::size_t k = 0; k < m.curves[i].size(); ++k)
                EXPECT_EQ(m.curves[i][k].y, before.curves[i][k].y) << i;
        }
        EXPECT_EQ(m.userSet, before.userSet);
    }
    // A curve not chosen is not checked: it is not applied.
    CMaterialInfo m = a356();
    std::vector<CMatPropData> curves = sound();
    curves.push_back(curve(TDT_CP_WT, "not chosen", {{27, nan}}, 0));
    EXPECT_EQ(ApplyModuleCurves(m, curves).refusal, "");
}

// A record given to entities whole (a database's material, a curve edited by hand) meets the
// solver's check: a mould only by its heat curves, a casting by all of them.
TEST(ModuleCurves, ARecordIsCheckedAsTheSolverChecksItsEntity) {
    struct Case {
        const char* what;
        int index;
        std::vector<Float2> points;
        bool cast;
        const char* refusal;
    };
    const Case cases[] = {
        {"sound", 0, {{25, 2670}, {800, 2380}}, true, ""},
        {"a density out of order",
         0,
         {{25, 2670}, {800, 2380}, {700, 2400}},
         false,
         "Material \"AlSi7Mg0.3 (A356)\": Density, point 3 (700 C): its temperature is not above the point "
         "before "
         "(800 C): two points at one temperature, or out of order"},
        {"a conductivity of 0 in a mould",
         2,
         {{25, 151}, {800, 0}},
         false,
         "Material \"AlSi7Mg0.3 (A356)\": Thermal Conductivity, point 2 (800 C): 0 W/(m K) is not above 0 "
         "W/(m K)"},
        {"a mould's viscosity is not used", 6, {{615, -1}}, false, ""},
        {"a casting's viscosity below 0",
         6,
         {{615, 1.4e-3f}, {800, -1}},
         true,
         "Material \"AlSi7Mg0.3 (A356)\": Dynamic Viscosity, point 2 (800 C): -1 kg/(m s) is negative"},
        {"a casting's solidus above its liquidus",
         4,
         {{1e10f, 620}},
         true,
         "Material \"AlSi7Mg0.3 (A356)\": the solidus 620 C lies above the liquidus 615 C"},
        {"an empty curve is no value", 1, {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMaterialInfo m = a356();
        m.curves[std::size_t(c.index)] = c.points;
        EXPECT_EQ(tn::setup::CheckMaterialRecord(m, c.cast), c.refusal);
    }
}
