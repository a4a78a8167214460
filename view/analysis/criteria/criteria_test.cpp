/*
 * Checks the defect criteria end to end on grids small enough to work out by hand: the gated
 * product of up to three result fields, the text describing a defect command, the QSP curve with
 * the volume ranking that feeds it, and the saved QSP result on disk. Output grids start from a
 * value that no expected result uses, so a cell left unwritten fails its check. Cells left out of
 * a result are expected to hold -1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "view/analysis/criteria/processaction.h"
#include "view/analysis/criteria/qspcal.h"
#include "view/analysis/testutil.h"
#include "view/results/resulttypes.h"

namespace {

// Owns one x by y by z float field for the length of a test. The extents are kept because the
// release call needs nx and ny again.
struct Grid3 {
    int nx, ny, nz;
    GridArray a;
    Grid3(int x, int y, int z, float v) : nx(x), ny(y), nz(z), a(Alloc3DInt(x, y, z)) {
        Fill3DFloat(a, v, x, y, z);
    }
    ~Grid3() { Release3DInt(a, nx, ny); }
};

TEST(CombinedDefect, InputsArgsAndGate) {
    CProcessActionCombinedDefect action;
    Grid3 A(2, 1, 1, 4.0f), B(2, 1, 1, 9.0f), out(2, 1, 1, 7.0f);
    EXPECT_TRUE(action.AddInput(A.a));
    EXPECT_TRUE(action.AddInput(B.a));
    EXPECT_TRUE(action.AddInput(nullptr)); // C absent counts as an input slot
    EXPECT_FALSE(action.AddInput(A.a));
    EXPECT_EQ(action.InputCount(), 3);
    action.SetGridSize(2, 1, 1);
    // The gate passes at the threshold itself: 0.49 leaves its cell at -1, while 0.5 gets a
    // computed value.
    const float gate[2] = {0.49f, 0.5f};
    action.SetThreshold(0.5f);
    CSolderingArgs wrong;
    EXPECT_FALSE(action.RunOnField(out.a, wrong));
    CombinedDefectArgs args; // no gate yet
    // The argument type is right this time, but the run must still refuse until SetGateData has
    // been called.
    EXPECT_FALSE(action.RunOnField(out.a, args));
    action.SetGateData(gate);
    // Exponents of one half turn the inputs 4 and 9 into 2 and 3, so the expected product is a
    // round number.
    args.expA = 0.5f;
    args.expB = 0.5f;
    args.expD = 2.0f;
    args.paramK = 3.0f;
    ASSERT_TRUE(action.RunOnField(out.a, args));
    EXPECT_EQ(out.a[0][0][0].f, -1.0f);
    EXPECT_FLOAT_EQ(out.a[1][0][0].f, 3.0f * 36.0f); // ((2 * 3))^2 * 3
}

TEST(CombinedDefect, Descriptions) {
    CResultTypeHelper::GetInstance().Initialize();
    const CResultTypeHelper& t = CResultTypeHelper::GetInstance();
    CombinedDefectArgs a;
    a.name = "Porosity set";
    a.resultA = 1;
    a.resultB = 2;
    a.resultC = -1;
    a.expA = 0.5f;
    a.paramK = 2.0f;
    // A result index of -1 prints as None, and the exponents not set here appear with their
    // default of 1.
    EXPECT_EQ(DescribeDefectParameters(7, a, -1, 0), t.GetFinalResultName(1) + " + " +
                                                         t.GetFinalResultName(2) +
                                                         " + None, a=0.5, b=1, c=1, d=1, K=2");
    EXPECT_EQ(DescribeDefectParameters(8, a, 7, 0.25f),
              "Defect Parameter = " + t.GetFinalResultName(7) + "(Porosity set),    Defect potential = 0.25");
    // A command number without a description gives an empty string.
    EXPECT_EQ(DescribeDefectParameters(9, a, 7, 0.25f), "");
    // Records start with the values a first command relies on.
    EXPECT_EQ(CombinedDefectArgs().resultC, -1);
    EXPECT_EQ(CombinedDefectArgs().expD, 1.0f);
    EXPECT_EQ(CLeakArgs().solderingMedium, kLeakAir);
}

TEST(QspCurve, EdgeValues) {
    const struct {
        float B, g, want;
    } cases[] = {
        {0.5f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 0.0f}, // g = 1, B = 1 would be 0/0
        {0.3f, 0.0f, 0.0f}, {0.0f, 0.4f, 1.0f}, {1.0f, 1.7f, 0.0f}, // a potential above 1 is taken as 1
    };
    for (const auto& c : cases) {
        const float v = CQSPCal::Curve(c.B, c.g);
        EXPECT_FALSE(std::isnan(v)) << c.B << " " << c.g;
        EXPECT_NEAR(v, c.want, 2e-6f) << c.B << " " << c.g;
    }
}

TEST(QspCal, TwoEqualCellsAndExclusions) {
    // Cells along x: cast (shown), cast (shown), cast below the critical fraction, mould,
    // cast that solidified before the end of filling.
    AnalysisGrid g = AnalysisGrid::FromNodes({0, 1, 2, 3, 4, 5}, {0, 2}, {0, 3});
    // Kind is looked up by entity number, so entity 1 is cast (kind 1) and entity 2, the fourth
    // cell, is not.
    g.kind = {0, 1, 2};
    g.entity = {1, 1, 1, 2, 1};
    Grid3 values(5, 1, 1, 0.0f), fraction(5, 1, 1, 1.0f), out(5, 1, 1, 9.0f);
    values.a[0][0][0].f = 2.0f;
    values.a[1][0][0].f = 1.0f;
    fraction.a[2][0][0].f = 0.2f;
    const float solid[5] = {5.0f, 5.0f, 5.0f, 5.0f, 1.0f};
    CQSPCal cal(values.a, fraction.a, 0.5f, 0, 0.5f, solid, 2.0f);
    ASSERT_TRUE(cal.Run(out.a, g, {0, 1, 1}));
    // Each cell measures 1 x 2 x 3 = 6. Four cells are cast, so 18 covers three of them and the
    // excluded 6 is one.
    EXPECT_FLOAT_EQ(cal.TotalVolume(), 18.0f);
    EXPECT_FLOAT_EQ(cal.ExcludedVolume(), 6.0f);
    // The lower value ranks first: cell 1 sits at 6/18 = 1/3 and cell 0 at 12/18 = 2/3, so the
    // divisor is the total of 18, not the 12 of the two ranked cells.
    EXPECT_NEAR(out.a[1][0][0].f, CQSPCal::Curve(1.0f / 3.0f, 0.5f), 1e-6f);
    EXPECT_NEAR(out.a[0][0][0].f, CQSPCal::Curve(2.0f / 3.0f, 0.5f), 1e-6f);
    for (int i : {2, 3, 4})
        EXPECT_EQ(out.a[i][0][0].f, -1.0f) << i;
    // Solidifying exactly at the end of filling is excluded; just after it, ranked.
    const float atEnd[5] = {2.0f, 2.0f, 5.0f, 5.0f, 2.0001f};
    CQSPCal cal2(values.a, fraction.a, 0.5f, 0, 0.5f, atEnd, 2.0f);
    // The output is reused on purpose: cell 0 held a curve value and cell 4 held -1, so both
    // checks below need this run to overwrite them.
    cal2.Run(out.a, g, {0, 1, 1});
    EXPECT_EQ(out.a[0][0][0].f, -1.0f);
    EXPECT_NE(out.a[4][0][0].f, -1.0f);
}

TEST(SavedQspResult, RoundTripLayoutAndRefusals) {
    const auto dir = analysistest::Scratch();
    const std::string p = (dir / "r.prd").string();
    Grid3 v(2, 3, 4, 0.0f), back(2, 3, 4, -5.0f);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k)
                v.a[i][j][k].f = 100.0f * i + 10.0f * j + k;
    QspSettings s;
    s.qspCriterion = 7;
    s.defectPotential = 0.25f;
    s.qspInverse = 1;
    s.criticalVolumeFraction = 0.4f;
    s.volumeShrinkage = 0.06f;
    s.feedingRatio = 0.7f;
    s.squeezingRatio = 0.9f;
    ASSERT_TRUE(WriteSavedQspResult(p, 2, 3, 4, s, v.a));
    const auto bytes = analysistest::ReadBytes(p);
    // A 16-byte header, 2 x 3 x 4 = 24 floats and a 12-byte tail make 124 bytes. The assertion
    // also guards the copy from offset 20 below.
    ASSERT_EQ(bytes.size(), 16u + 4u * 24u + 12u);
    float second;
    std::memcpy(&second, bytes.data() + 20, 4);
    EXPECT_EQ(second, 1.0f); // k fastest
    QspSettings r;
    // Set beforehand to show that a successful read clears it.
    r.loadSavedResult = 1;
    ASSERT_TRUE(ReadSavedQspResult(p, 2, 3, 4, r, back.a));
    EXPECT_EQ(r.qspCriterion, 7);
    EXPECT_EQ(r.qspInverse, 1);
    EXPECT_EQ(r.squeezingRatio, 0.9f);
    EXPECT_EQ(r.loadSavedResult, 0);
    EXPECT_EQ(back.a[1][2][3].f, 123.0f);

    std::string why;
    QspSettings untouched;
    // The grid has only 4 cells along z, so the refusal has to come before any value is stored.
    // The settings must stay at their defaults too.
    EXPECT_FALSE(ReadSavedQspResult(p, 2, 3, 5, untouched, back.a, &why)); // another mesh
    EXPECT_NE(why.find("open mesh"), std::string::npos);
    EXPECT_EQ(untouched.qspCriterion, -1);
    s.defectPotential = 1.5f;
    // Writing accepts a defect potential of 1.5; the range is enforced on reading.
    ASSERT_TRUE(WriteSavedQspResult(p, 2, 3, 4, s, v.a));
    EXPECT_FALSE(ReadSavedQspResult(p, 2, 3, 4, untouched, back.a, &why));
    EXPECT_FALSE(ReadSavedQspResult((dir / "none.prd").string(), 2, 3, 4, untouched, back.a));
}

} // namespace
