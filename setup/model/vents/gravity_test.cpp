/*
 * Checks the gravity condition from the outside: the set-up record in text and binary form, the
 * current and the older project record, the summary text and the vector parser. Project records go
 * through temporary files, so the byte count returned by load is tested along with the fields it
 * fills. Where a test loops over cases, each pass gets a fresh object.
 */
#include "setup/model/vents/gravity.h"

#include "common/io/textxml.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/blockio.h"

namespace {

std::string SummaryText(const CGravityForce& g, float version) {
    CElem root("ROOT");
    // The root starts empty, so its first child is the section that addSummary appends here.
    g.addSummary(&root, version);
    std::string out;
    CTextXML::WriteText(root.GetChildren().front(), 0, out);
    return out;
}

} // namespace

TEST(GravityForce, SetupRecordFreshAndEnabled) {
    struct Case {
        int32_t enable;
        float magnitude;
        Float3 vector;
        const char* values;
    } cases[] = {
        {0, 9.8f, {0, -1, 0}, "0.000000e+00 0.000000e+00 0.000000e+00\n"}, // a fresh model
        {1, 9.8f, {0, -1, 0}, "0.000000e+00 -9.800000e+02 0.000000e+00\n"},
        {1, 9.8f, {0, 0, -2}, "0.000000e+00 0.000000e+00 -9.800000e+02\n"}, // used normalised
        {1, 10.0f, {3, 4, 0}, "6.000000e+02 8.000000e+02 0.000000e+00\n"},
        {1, 1e10f, {1, 0, 0}, "1.000000e+10 0.000000e+00 0.000000e+00\n"}, // unset stays unset
        {1, 9.8f, {0, 0, 0}, "0.000000e+00 0.000000e+00 0.000000e+00\n"},
    };
    // In the row with (3, 4, 0) and magnitude 10 the unit vector is (0.6, 0.8, 0), so the force is
    // (6, 8, 0) m/s^2 and the record holds 600 and 800. The 1e10 row reaches the limit from which
    // the factor 100 is left out.
    for (const Case& c : cases) {
        CGravityForce g;
        g.enable = c.enable;
        g.magnitude = c.magnitude;
        g.vector = c.vector;
        auto [text, bin] =
            condtest::BothForms([&](CSetupFile& f, bool b) { b ? g.writeBinary(f) : g.writeText(f); });
        EXPECT_EQ(text, std::string("[GRAVITY_FORCE](Gx,Gy,Gz)\n") + c.values);
        EXPECT_TRUE(testsupport::SameValues(c.values, bin)) << c.values;
    }
    CGravityForce fresh;
    EXPECT_EQ(fresh.direction, 2);
    EXPECT_EQ(fresh.getName(), "GRAVITY_FORCE");
}

TEST(GravityForce, ProjectRecordRoundTripAndShortBlock) {
    testsupport::ZifTemp file("gravity");
    CGravityForce g;
    g.enable = 1;
    g.setDirection(CGravityForce::PLUS_Z);
    g.magnitude = 4.5f;
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return g.save(f) == 1; }, 0));
    // 1.009 is the first version with the full record.
    for (float version : {1.009f, 1.02f}) {
        SCOPED_TRACE(version);
        CGravityForce back;
        // The 24 bytes are two int32, the magnitude and three vector components, four bytes each.
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.load(f, version); }), 24);
        EXPECT_EQ(back.enable, 1);
        EXPECT_EQ(back.direction, 5);
        EXPECT_EQ(back.magnitude, 4.5f);
        EXPECT_TRUE(VecEqual(back.vector, Float3(0, 0, 1)));
    }

    // Cutting the 24-byte record to 20 loses only the vector's last component: the fields before
    // it can still be read, yet none may reach the object.
    file.truncate(20);
    CGravityForce untouched;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return untouched.load(f, 1.02f); }), -1);
    EXPECT_EQ(untouched.enable, 0);
    EXPECT_EQ(untouched.magnitude, 9.8f);
    EXPECT_TRUE(VecEqual(untouched.vector, Float3(0, -1, 0)));
}

TEST(GravityForce, OldRecordGivesMagnitudeVectorAndDirection) {
    struct Case {
        Float3 stored;
        float magnitude;
        Float3 vector;
        int32_t direction;
    } cases[] = {
        {{0, 0, -9.8f}, 9.8f, {0, 0, -1}, 4}, {{0, 9.8f, 0}, 9.8f, {0, 1, 0}, 3},
        {{-2, 0, 0}, 2, {-1, 0, 0}, 0},       {{0, 0, 0}, 0, {0, 0, 0}, 7},
        {{3, 0, -4}, 5, {0.6f, 0, -0.8f}, 6}, {{1, 2, 2}, 3, {1 / 3.0f, 2 / 3.0f, 2 / 3.0f}, 6},
    };
    for (const Case& c : cases) {
        testsupport::ZifTemp file("gravity_old");
        // The old record is written by hand, since save only produces the current layout. Four
        // bytes of enable and twelve of vector make the 16 expected below.
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) {
            BlockWriter w(f);
            w.i32(1);
            w.vec3(c.stored);
            return w.ok();
        }));
        CGravityForce g;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return g.load(f, 1.008f); }), 16);
        EXPECT_EQ(g.enable, 1);
        EXPECT_FLOAT_EQ(g.magnitude, c.magnitude);
        EXPECT_NEAR(g.vector.x, c.vector.x, 1e-6f);
        EXPECT_NEAR(g.vector.y, c.vector.y, 1e-6f);
        EXPECT_NEAR(g.vector.z, c.vector.z, 1e-6f);
        EXPECT_EQ(g.direction, c.direction) << c.stored.x << " " << c.stored.y << " " << c.stored.z;
    }
}

TEST(GravityForce, Summary) {
    CGravityForce g;
    g.enable = 1;
    EXPECT_EQ(SummaryText(g, 1.02f), "\n[Gravity Force]\nEnable : TRUE\nDirection : -Y\nMagnitude : 9.8\n"
                                     "Gravity Force Direction : 0, -1, 0\n");
    // Only the code changes; the vector stays (0, -1, 0). The pre-1.009 summary is built from
    // vector and magnitude, so it still shows -9.8 on y.
    g.direction = 6;
    EXPECT_NE(SummaryText(g, 1.02f).find("Direction : Unknown\n"), std::string::npos);
    EXPECT_EQ(SummaryText(g, 1.005f), "\n[Gravity Force]\nEnable : TRUE\nGravity Force : 0, -9.8, 0\n");
}

TEST(GravityForce, ParseVector3AllOrNothing) {
    Float3 v(7, 7, 7);
    EXPECT_TRUE(ParseVector3(" 1.5E+00 -2 3e-1 ", v));
    EXPECT_TRUE(VecEqual(v, Float3(1.5f, -2, 0.3f)));
    // The cases are empty text, too few and too many numbers, a word among numbers, and commas,
    // which do not count as blanks.
    for (const char* bad : {"", "1 2", "1 2 3 4", "1 x 3", "1,2,3"}) {
        Float3 w(7, 7, 7);
        EXPECT_FALSE(ParseVector3(bad, w)) << bad;
        EXPECT_TRUE(VecEqual(w, Float3(7, 7, 7)));
    }
}
