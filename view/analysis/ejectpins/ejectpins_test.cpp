#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/io/xmlelem.h"
#include "view/analysis/ejectpins/ejectpins.h"
#include "view/analysis/testutil.h"

namespace {

using analysistest::Scratch;
using analysistest::WriteText;

CEjectPin* Pin(CEjectPinSet& s, float x, float y, float z, float d, float L, const char* name = "p") {
    CEjectPin* p = s.AddPin();
    p->m_position[0] = x, p->m_position[1] = y, p->m_position[2] = z;
    p->m_radius = d * 0.5f;
    p->m_length = L;
    p->m_name = name;
    return p;
}

TEST(EjectPinForces, SquareSharesAndMoments) {
    // Ejecting along -Y: the plane is x, z. Four equal pins on a square around the cylinder.
    CEjectPinSet s;
    for (auto [x, z] : {std::pair{-10.0f, -10.0f}, {10.0f, -10.0f}, {10.0f, 10.0f}, {-10.0f, 10.0f}})
        Pin(s, x, 50.0f, z, 8.0f, 100.0f);
    ASSERT_TRUE(s.DistributeForce());
    for (const auto& p : s.Pins())
        EXPECT_NEAR(p->m_force, 1250.0f, 1e-2f);
    // Centre off the middle and pins of different stiffness: the forces balance F and its
    // moments about the centre.
    s.m_ejectCenter[0] = 3.0f;
    s.m_ejectCenter[2] = -2.0f;
    s.Pins()[1]->m_radius = 6.0f;
    s.Pins()[3]->m_length = 60.0f;
    std::string warning;
    ASSERT_TRUE(s.DistributeForce(&warning));
    EXPECT_TRUE(warning.empty());
    double sum = 0, mx = 0, mz = 0;
    for (const auto& p : s.Pins()) {
        sum += p->m_force;
        mx += p->m_force * (p->m_position[0] - 3.0);
        mz += p->m_force * (p->m_position[2] + 2.0);
    }
    EXPECT_NEAR(sum, 5000.0, 0.05);
    EXPECT_NEAR(mx, 0.0, 0.5);
    EXPECT_NEAR(mz, 0.0, 0.5);
}

TEST(EjectPinForces, SafetyFactorsByHand) {
    const float E = 22000.0f, allow = 49.0f;
    const struct {
        float d, L;
        bool buckling;
    } cases[] = {{20.0f, 30.0f, false}, {4.0f, 400.0f, true}};
    for (const auto& c : cases) {
        CEjectPinSet s;
        s.m_ejectForce = 300.0f;
        Pin(s, 0, 0, 0, c.d, c.L);
        Pin(s, 10, 0, 0, c.d, c.L);
        Pin(s, 0, 0, 10, c.d, c.L);
        s.m_ejectCenter[0] = 10.0f / 3.0f;
        s.m_ejectCenter[2] = 10.0f / 3.0f;
        s.DistributeForce();
        const double f = 100.0, A = M_PI * c.d * c.d / 4.0, sigma = f / A;
        const double lambda = c.L / (0.25 * c.d);
        const double sigmaCr = E * M_PI * M_PI / (1.5 * lambda * lambda);
        const double want = std::min(allow / sigma, sigmaCr / sigma);
        EXPECT_EQ(sigmaCr < allow, c.buckling);
        for (const auto& p : s.Pins()) {
            EXPECT_NEAR(p->m_force, 100.0f, 1e-2f);
            EXPECT_NEAR(p->m_safetyFactor, want, want * 1e-4) << c.d;
        }
    }
}

TEST(EjectPinForces, DegenerateSets) {
    CEjectPinSet s;
    EXPECT_TRUE(s.DistributeForce()); // empty
    // Pins on one line cannot take the moment: equal shares and a warning (not garbage).
    Pin(s, 0, 0, 0, 8, 100);
    Pin(s, 10, 0, 0, 8, 100);
    Pin(s, 20, 0, 0, 8, 100);
    s.m_ejectCenter[2] = 7.0f;
    std::string warning;
    s.DistributeForce(&warning);
    EXPECT_FALSE(warning.empty());
    for (const auto& p : s.Pins()) {
        EXPECT_FLOAT_EQ(p->m_force, 5000.0f / 3.0f);
        EXPECT_TRUE(std::isfinite(p->m_safetyFactor));
    }
    // A pin without length carries nothing (no infinite stiffness); the others share F.
    s.Pins()[0]->m_length = 0.0f;
    s.DistributeForce(&warning);
    EXPECT_EQ(s.Pins()[0]->m_force, 0.0f);
    EXPECT_EQ(s.Pins()[0]->m_safetyFactor, 0.0f);
    EXPECT_FLOAT_EQ(s.Pins()[1]->m_force + s.Pins()[2]->m_force, 5000.0f);
    // Pulled, not pushed: the cylinder far outside the pin group.
    CEjectPinSet t;
    Pin(t, 0, 0, 0, 8, 100);
    Pin(t, 10, 0, 0, 8, 100);
    Pin(t, 0, 0, 10, 8, 100);
    t.m_ejectCenter[0] = 100.0f;
    t.DistributeForce();
    EXPECT_LT(t.Pins()[0]->m_force, 0.0f); // -9 F: the pin away from the cylinder pulls
    EXPECT_LT(t.Pins()[0]->m_safetyFactor, 0.0f);
    EXPECT_NEAR(t.Pins()[1]->m_force, 50000.0f, 1.0f);
    float singular[9] = {1, 2, 3, 2, 4, 6, 1, 1, 1};
    EXPECT_FALSE(Invert3x3(singular));
    EXPECT_EQ(singular[4], 4.0f);
}

TEST(EjectPinSet, NumberingAndSelection) {
    CEjectPinSet s;
    CEjectPin* a = s.AddPin();
    CEjectPin* b = s.AddPin();
    s.AddPin();
    EXPECT_TRUE(s.RemovePin(b));
    EXPECT_FALSE(s.RemovePin(nullptr));
    EXPECT_EQ(s.Pins()[1]->m_index, 2);
    EXPECT_EQ(s.AddPin()->m_index, 2); // the count, which an existing pin may carry
    s.SetSelection(a);
    EXPECT_EQ(a->m_selected, 1);
    s.SetSelection(nullptr);
    for (const auto& p : s.Pins())
        EXPECT_EQ(p->m_selected, 0);
}

TEST(EjectPinCells, ColumnsAlongTheEjectingAxis) {
    // 3 x 4 x 2, graded; cast (1) in y >= 1 except column (2, *, 1), mould (2) elsewhere.
    AnalysisGrid g = analysistest::Graded(3, 4, 2);
    g.kind = {0, 1, 2};
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 3; ++i)
                g.entity[g.Flat(i, j, k)] = j >= 1 && !(i == 2 && k == 1) ? 1 : 2;
    GridArray out = Alloc3DInt(3, 4, 2);
    Fill3DFloat(out, 9.0f, 3, 4, 2);
    CEjectPinSet s;
    Pin(s, g.Center(0, 0), 0, g.Center(0, 2), 8, 100)->m_safetyFactor = 1.5f;
    Pin(s, g.Center(0, 0), 0, g.Center(0, 2), 8, 100)->m_safetyFactor = 2.5f; // same column, later wins
    Pin(s, g.Center(2, 0), 0, g.Center(1, 2), 8, 100)->m_safetyFactor = 7.0f; // no cast in its column
    Pin(s, -100.0f, 0, 1.0f, 8, 100)->m_safetyFactor = 8.0f;                  // outside
    ASSERT_TRUE(s.MarkPinCells(g, out));
    EXPECT_EQ(out[0][3][0].f, 2.5f); // -Y: the highest cast cell
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 2; ++k)
                sum += out[i][j][k].f;
    EXPECT_EQ(sum, 2.5f);
    s.m_ejectDirection = 3; // +Y: the lowest cast cell
    s.MarkPinCells(g, out);
    EXPECT_EQ(out[0][1][0].f, 2.5f);
    // Along Z the column runs in z through the pin's x and y.
    s.Clear();
    s.m_ejectDirection = 4;
    Pin(s, g.Center(1, 0), g.Center(2, 1), 0, 8, 100)->m_safetyFactor = 3.0f;
    s.MarkPinCells(g, out);
    EXPECT_EQ(out[1][2][1].f, 3.0f);
    EXPECT_FALSE(s.MarkPinCells(g, nullptr));
    Release3DInt(out, 3, 4);
}

TEST(EjectPinFile, RoundTripAndBackup) {
    const auto dir = Scratch();
    const std::string p = (dir / "cast.ejp").string();
    CEjectPinSet s;
    s.m_ejectForce = 1234.5f;
    s.m_ejectDirection = 5;
    s.m_ejectCenter[1] = -2.25f;
    Pin(s, 1.5f, 2, 3, 6, 80, "Pin <one> & \"two\"")->m_force = 10.0f;
    Pin(s, 4, 5, 6, 8, 90, "second");
    s.RemovePin(s.Pins()[0].get());
    Pin(s, 7, 8, 9, 10, 100, "third");
    ASSERT_TRUE(s.WriteXml(p));
    EXPECT_FALSE(std::filesystem::exists(dir / "cast.ejpbak"));
    std::unique_ptr<CElem> root(CElem::Load(p)); // an independent parse of the file
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetChildren().size(), 3u);
    EXPECT_EQ(root->GetChildren()[2]->FindAttribute("ID")->GetValue(), tn::Variant::fromText("2"));
    CEjectPinSet r;
    ASSERT_TRUE(r.ReadXml(p));
    EXPECT_EQ(r.m_ejectForce, 1234.5f);
    EXPECT_EQ(r.m_ejectDirection, 5);
    EXPECT_EQ(r.m_ejectCenter[1], -2.25f);
    ASSERT_EQ(r.Pins().size(), 2u);
    EXPECT_EQ(r.Pins()[0]->m_index, 0); // renumbered in list order
    EXPECT_EQ(r.Pins()[1]->m_index, 1);
    EXPECT_EQ(r.Pins()[1]->m_name, "third");
    EXPECT_EQ(r.Pins()[1]->m_radius, 5.0f);
    // A second save keeps the first file as the backup; a third keeps that older backup.
    ASSERT_TRUE(s.WriteXml(p));
    const auto first = analysistest::ReadBytes(dir / "cast.ejpbak");
    s.m_ejectForce = 1.0f;
    ASSERT_TRUE(s.WriteXml(p));
    ASSERT_TRUE(s.WriteXml(p));
    EXPECT_EQ(analysistest::ReadBytes(dir / "cast.ejpbak"), first);
    // A save that cannot be written says so.
    EXPECT_FALSE(s.WriteXml((dir / "no" / "such" / "x.ejp").string()));
    // The project's own file, not another project's whose name begins alike.
    WriteText(dir / "castle.ejp", "<TARNOVALIS/>");
    EXPECT_EQ(CEjectPinSet::FindPinFile(dir.string(), "cast"), p);
    EXPECT_EQ(CEjectPinSet::FindPinFile(dir.string(), "cas"), "");
}

// A pin the cylinder does not load has an infinite safety factor; the file saved with it must
// open again, and a CSV number that is not finite is refused rather than saved.
TEST(EjectPinFile, UnloadedPinAndNonFiniteImportRoundTrip) {
    const auto dir = Scratch();
    const std::string p = (dir / "a.ejp").string();
    CEjectPinSet s;
    Pin(s, 0, 0, 0, 6, 40);
    Pin(s, 10, 0, 5, 6, 40)->m_safetyFactor = std::numeric_limits<float>::infinity();
    Pin(s, 20, 0, 5, 6, 40)->m_safetyFactor = -std::numeric_limits<float>::infinity();
    ASSERT_TRUE(s.WriteXml(p));
    CEjectPinSet r;
    std::string why;
    ASSERT_TRUE(r.ReadXml(p, &why)) << why;
    ASSERT_EQ(r.Pins().size(), 3u);
    EXPECT_EQ(r.Pins()[1]->m_safetyFactor, std::numeric_limits<float>::infinity());
    EXPECT_EQ(r.Pins()[2]->m_safetyFactor, -std::numeric_limits<float>::infinity());
    for (const char* line : {"p,inf,0,0,6,40", "p,0,nan,0,6,40", "p,0,0,0,inf,40", "p,0,0,0,6,-inf"}) {
        WriteText(dir / "pins.csv", std::string("a,1,2,3,6,40,x\n") + line + ",x\n");
        CEjectPinSet c;
        c.AddPin()->m_name = "kept";
        EXPECT_FALSE(c.ImportCsv((dir / "pins.csv").string(), &why)) << line;
        EXPECT_NE(why.find("line 2"), std::string::npos) << why;
        ASSERT_EQ(c.Pins().size(), 1u);
    }
}

TEST(EjectPinFile, ReadingRules) {
    const auto dir = Scratch();
    const std::string p = (dir / "a.ejp").string();
    const struct {
        const char* name;
        const char* body;
        bool ok;
        std::size_t pins;
        float force, z1, d1;
        int index0;
    } cases[] = {
        {"machine only, no attributes", "<EJECTION/>", true, 0, 5000.0f, 0, 0, 0},
        {"no machine element", "<EJECT_PIN ID=\"4\" POSITION=\"1 2 3\" DIAMETER=\"6\"/>", true, 1, 77.0f, 0,
         0, 3},
        {"inherited values", "<EJECT_PIN POSITION=\"1 2 3\" DIAMETER=\"6\"/><EJECT_PIN POSITION=\"5 6\"/>",
         true, 2, 77.0f, 3, 6, -1},
        {"a number that does not convert", "<EJECT_PIN DIAMETER=\"6\"/><EJECT_PIN LENGTH=\"long\"/>", false,
         0, 77.0f, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(p, std::string("<TARNOVALIS VERSION=\"1\">") + c.body + "</TARNOVALIS>");
        CEjectPinSet s;
        s.m_ejectForce = 77.0f;
        std::string why;
        EXPECT_EQ(s.ReadXml(p, &why), c.ok) << why;
        ASSERT_EQ(s.Pins().size(), c.pins);
        EXPECT_EQ(s.m_ejectForce, c.force);
        if (c.pins > 0) {
            EXPECT_EQ(s.Pins()[0]->m_index, c.index0);
        }
        if (c.pins > 1) {
            EXPECT_EQ(s.Pins()[1]->m_position[0], 5.0f);
            EXPECT_EQ(s.Pins()[1]->m_position[2], c.z1);
            EXPECT_EQ(2.0f * s.Pins()[1]->m_radius, c.d1);
        }
    }
    WriteText(p, "<tarnovalis/>");
    CEjectPinSet s;
    EXPECT_FALSE(s.ReadXml(p));
    EXPECT_FALSE(s.ReadXml((dir / "none.ejp").string()));
}

TEST(EjectPinCsv, Import) {
    const auto dir = Scratch();
    const std::string p = (dir / "pins.csv").string();
    const struct {
        const char* name;
        const char* text;
        bool ok;
        float x, length;
    } cases[] = {
        {"plain, CR LF", "A,1,2,3,12mm,80,x\r\n\r\nB,4,5,6,10,90,x\r\n", true, 1, 80},
        {"empty second field", "A,,1,2,3,4,5,6\n", true, 1, 5},
        {"no leading number", "A,abc,2,3,4,5,x\n", true, 0, 5},
        {"third line short", "A,1,2,3,4,5,x\nB,1,2,3,4,5,x\nC,1,2,3,4,5\n", false, 0, 0},
        {"no line", "\n\n", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(p, c.text);
        CEjectPinSet s;
        Pin(s, 9, 9, 9, 1, 1, "kept");
        std::string why;
        EXPECT_EQ(s.ReplaceWithCsv(p, &why), c.ok);
        if (!c.ok) {
            // A failed import keeps the pins the set had.
            ASSERT_EQ(s.Pins().size(), 1u);
            EXPECT_EQ(s.Pins()[0]->m_name, "kept");
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_EQ(s.Pins()[0]->m_name, "A");
        EXPECT_EQ(s.Pins()[0]->m_position[0], c.x);
        EXPECT_EQ(s.Pins()[0]->m_length, c.length);
    }
    WriteText(p, "A,1,2,3,12mm,80,x\r\nB,4,5,6,10,90,x\r\n");
    CEjectPinSet s;
    ASSERT_TRUE(s.ImportCsv(p));
    ASSERT_EQ(s.Pins().size(), 2u);
    EXPECT_EQ(s.Pins()[0]->m_radius, 6.0f);
    EXPECT_EQ(s.Pins()[1]->m_index, 1);
    EXPECT_EQ(s.Pins()[1]->m_force, 0.0f);
}

TEST(ContactArea, TwoBoxesSharingAFace) {
    // Entity 1 in x < 2, entity 2 in x >= 2 of a 4 x 2 x 3 graded grid; entity 257 would match
    // entity 1 in its low byte.
    AnalysisGrid g = analysistest::Graded(4, 2, 3);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i)
                g.entity[g.Flat(i, j, k)] = i < 2 ? 1 : 2;
    GridArray t = Alloc3DInt(4, 2, 3);
    Fill3DFloat(t, 300.0f, 4, 2, 3);
    float face = 0.0f;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 2; ++j)
            face += g.size[1][j] * g.size[2][k];
    EXPECT_NEAR(ComputeContactArea(g, t, 250.0f, 1, 2), face, 1e-4f);
    EXPECT_EQ(ComputeContactArea(g, t, 300.0f, 1, 2), 0.0f); // not hotter
    t[1][0][0].f = NAN;
    EXPECT_NEAR(ComputeContactArea(g, t, 250.0f, 1, 2), face - g.size[1][0] * g.size[2][0], 1e-4f);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 2; ++j)
            g.entity[g.Flat(0, j, k)] = g.entity[g.Flat(1, j, k)] = 257;
    EXPECT_EQ(ComputeContactArea(g, t, 250.0f, 1, 2), 0.0f);
    // A cell touching the other entity on two faces adds both.
    AnalysisGrid h = analysistest::Graded(2, 2, 1);
    h.entity = {1, 2, 2, 0};
    Fill3DFloat(t, 300.0f, 4, 2, 3);
    EXPECT_FLOAT_EQ(ComputeContactArea(h, t, 0.0f, 1, 2),
                    h.size[1][0] * h.size[2][0] + h.size[2][0] * h.size[0][0]);
    Release3DInt(t, 4, 2);
}

} // namespace
