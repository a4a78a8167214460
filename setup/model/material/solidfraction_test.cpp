// The catalogue's solid-fraction curve of the cast materials and the side file that carries it.
#include "setup/model/material/solidfraction.h"

#include "setup/model/material/materialdbtest.h"
#include "setup/model/material/materialinfo.h"

#include <gtest/gtest.h>

namespace {

// 195 (AC4CH) and 196 have curves, 196's another; 197 has none.
constexpr const char* kCurves = R"(
INSERT INTO TB_PRP VALUES (14, 'Solid Fraction');
INSERT INTO TB_MAT VALUES (196, 1, 1, 0, '', '', 0), (197, 1, 1, 0, '', '', 0);
INSERT INTO TB_NM VALUES (5, 196, 1, 'AlSi12'), (6, 197, 1, 'AlCu4');
INSERT INTO TB_DAT (MAT_ID, PRP_ID, GRP_X, GRP_Y) VALUES
  (195, 14, 615, 0), (195, 14, 576, 0.5), (195, 14, 575, 0.8), (195, 14, 555, 1),
  (196, 14, 582, 0), (196, 14, 577, 0.3), (196, 14, 574, 1);
)";

TEST(CastSolidFraction, TheCastMaterialsCommonCurveOrNoneWhenTheyDiffer) {
    setuptest::MaterialDb db("solidfraction", "own.tdb", kCurves);
    auto load = [&](int32_t id) {
        CMaterialInfo m;
        EXPECT_TRUE(m.MIAI_GetConnection(id, "Commercial Name", db.path())) << id;
        return m;
    };
    const CMaterialInfo a = load(195), b = load(196), none = load(197), unassigned;
    CMaterialInfo ownLiquidus = load(195);
    ownLiquidus.setConstantProperty(CMaterialInfo::kLiquidusCurve, 620.0f);
    const SolidFractionCurve curveA = {{555, 1}, {575, 0.8f}, {576, 0.5f}, {615, 0}};
    EXPECT_EQ(ReadSolidFractionCurve(a), curveA);
    const struct {
        const char* what;
        std::vector<const CMaterialInfo*> cast;
        SolidFractionCurve expected;
        bool said;
    } cases[] = {
        {"one material", {&a}, curveA, false},
        {"the same material twice, an entity without one", {&a, &unassigned, &a}, curveA, false},
        {"a material without a curve", {&none}, {}, false},
        {"one with and one without", {&a, &none}, {}, true},
        {"two curves", {&b, &a}, {}, true},
        {"the liquidus the user's own", {&ownLiquidus}, {}, false},
    };
    for (const auto& c : cases) {
        std::string note;
        EXPECT_EQ(CastSolidFraction(c.cast, &note), c.expected) << c.what;
        EXPECT_EQ(!note.empty(), c.said) << c.what << ": " << note;
    }
}

TEST(CastSolidFraction, TheSideFileHoldsThePointsInsideTheRangeByRisingFractionAndSaysWhoWroteIt) {
    const std::string text = SolidFractionFileText({{555, 1}, {575, 0.8f}, {576, 0.5f}, {615, 0}}, "S1");
    EXPECT_EQ(text, "Enable 1\nModel 3\nTable 3 2\n3 2\n576.000 0.50000\n575.000 0.80000\nWritten by tnsetup\n"
                    "Save Stamp S1\n");
    EXPECT_TRUE(IsWrittenSolidFractionFile(text));
    EXPECT_FALSE(IsWrittenSolidFractionFile("Enable 1\nModel 1\nMelting 660\n"));
    EXPECT_FALSE(IsWrittenSolidFractionFile("Enable 1 Written by tnsetup\n"));
}

} // namespace
