/*
 * Checks the rotation condition in each form it takes: set-up text and binary, project record,
 * summary and matrix. Most tests start from the same enabled tilt, set the input and call
 * syncAngleTable before they write, because the output comes from the synced table, type and
 * speed. Damaged records are made by cutting a good file short.
 */
#include "setup/model/vents/tilting.h"

#include "common/io/textxml.h"
#include "setup/model/testkit/conditiontest.h"

namespace {

// A quarter turn about the z axis through (1, 2, 3). The input is still the constant 0 of a new
// object, so a test that wants another speed or a table sets it and syncs.
CRotateForce EnabledTilt() {
    CRotateForce r;
    r.enable = 1;
    r.startAngle = 0;
    r.endAngle = 90;
    r.origin = Float3(1, 2, 3);
    r.axis = Float3(0, 0, 1);
    return r;
}

// Takes a non-const reference because the writers set the table's quantity. The first string is
// the text form, the second the binary one.
std::pair<std::string, std::string> Both(CRotateForce& r) {
    return condtest::BothForms([&](CSetupFile& f, bool b) { b ? r.writeBinary(f) : r.writeText(f); });
}

// Treats the point as a column vector with w = 1 and the matrix as column-major. The last row is
// left out, as turning and moving do not change w.
Float3 Apply(const TMatrix& m, const Float3& p) {
    return Float3(m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
                  m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
                  m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]);
}

} // namespace

TEST(GravityTilting, SetupRecordDisabledConstantAndTable) {
    CRotateForce off;
    auto [t0, b0] = Both(off);
    EXPECT_EQ(t0, "0\n");
    EXPECT_EQ(b0, condtest::Int32(0));

    CRotateForce constant = EnabledTilt();
    constant.angleInput.setConstant(5.0f);
    // Without this the speed would stay 0, since the writers do not look at the input.
    constant.syncAngleTable();
    EXPECT_EQ(constant.dataType, CRotateForce::CONSTANT);
    EXPECT_EQ(constant.angleVelocity, 5.0f);
    auto [t1, b1] = Both(constant);
    EXPECT_EQ(t1, "1 0.000000e+00 9.000000e+01 1.000000e+00 2.000000e+00 3.000000e+00\n"
                  "0 1 1e+10 5.000000e+00 0.000000e+00 0.000000e+00 1.000000e+00\n");
    EXPECT_TRUE(testsupport::SameValues(t1, b1));

    CRotateForce table = EnabledTilt();
    // The arguments are the dependency, the quantity and the points; each point becomes one row
    // below, followed by the axis.
    table.angleInput.setTable(0, 21, {{0, 0}, {2, 45}});
    table.syncAngleTable();
    EXPECT_EQ(table.dataType, CRotateForce::BY_TIME);
    table.angleTable.quantity = 3; // set back to 21 by the writers
    auto [t2, b2] = Both(table);
    EXPECT_EQ(table.angleTable.quantity, 21);
    EXPECT_EQ(
        t2,
        "1 0.000000e+00 9.000000e+01 1.000000e+00 2.000000e+00 3.000000e+00\n"
        "0 2\n0.000000 0.000000 0.000000 0.000000 1.000000\n2.000000 45.000000 0.000000 0.000000 1.000000\n");
    EXPECT_TRUE(testsupport::SameValues(t2, b2));

    // A table that lost its rows keeps both forms carrying the same values.
    table.angleTable.clear();
    auto [t3, b3] = Both(table);
    // Clearing the rows does not change the data type, so the table form is still chosen, and its
    // header gives dependency 0 and no rows.
    EXPECT_EQ(t3.substr(t3.find('\n') + 1), "0 0\n");
    EXPECT_TRUE(testsupport::SameValues(t3, b3));
}

TEST(GravityTilting, SyncAngleTableDataTypes) {
    struct Case {
        int dependency;
        int points;
        int32_t expected;
    } cases[] = {{0, 1, 0}, {4, 1, 0}, {0, 2, 2}, {1, 3, 3}, {4, 2, 1}, {3, 2, 9}, {-1, 2, 9}};
    // The case {4, 1, 0} shows that one point wins over the dependency. For 3 and -1 there is no
    // data type, so the 9 set beforehand must still be there.
    for (const Case& c : cases) {
        CRotateForce r;
        r.dataType = 9; // what an unknown dependency leaves
        std::vector<Float2> pts;
        // The y values are 1, 11, 21 and so on; the single point of a constant case therefore
        // gives the speed of 1 expected below.
        for (int i = 0; i < c.points; ++i)
            pts.emplace_back(float(i), float(10 * i + 1));
        r.angleInput.setTable(c.dependency, 21, pts);
        r.syncAngleTable();
        EXPECT_EQ(r.dataType, c.expected) << c.dependency << " " << c.points;
        if (c.points == 1)
            EXPECT_EQ(r.angleVelocity, 1.0f);
        else
            EXPECT_EQ(r.angleTable.getCount(), c.points);
    }
}

TEST(GravityTilting, ProjectRecordRoundTripInBothForms) {
    for (bool tableForm : {false, true}) {
        CRotateForce r = EnabledTilt();
        // Values other than the default 0, so that a load which skips them is noticed.
        r.reserved[0] = 7;
        r.reserved[1] = -3;
        if (tableForm)
            r.angleInput.setTable(1, 21, {{0, 0}, {0.5f, 30}, {1, 60}});
        else
            r.angleInput.setConstant(2.5f);
        r.syncAngleTable();

        testsupport::ZifTemp file("tilting");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return r.save(f) == 1; }));
        CRotateForce back;
        back.angleTable.setPoints({{9, 9}}); // stale rows never survive a load
        // A constant record is the 52 fixed bytes. Three points add an 8-byte table header and 8
        // bytes each, giving 84.
        const long long expected = 52 + (tableForm ? 8 + 3 * 8 : 0);
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f); }), expected);
        EXPECT_EQ(back.enable, 1);
        EXPECT_TRUE(VecEqual(back.origin, r.origin));
        EXPECT_TRUE(VecEqual(back.axis, r.axis));
        EXPECT_EQ(back.endAngle, 90.0f);
        EXPECT_EQ(back.dataType, r.dataType);
        EXPECT_EQ(back.reserved[0], 7);
        EXPECT_EQ(back.reserved[1], -3);
        // The file does not hold the input's quantity; load sets it.
        EXPECT_EQ(back.angleInput.quantity, 21);
        if (tableForm) {
            EXPECT_EQ(back.dataType, CRotateForce::BY_FILLING_RATE);
            EXPECT_EQ(back.angleInput.dependency, 1);
            ASSERT_EQ(back.angleInput.points.size(), 3u);
            EXPECT_EQ(back.angleInput.points[2].y, 60.0f);
        } else {
            // The stale point is gone although a constant record has no table to overwrite it
            // with.
            EXPECT_EQ(back.angleTable.getCount(), 0);
            ASSERT_TRUE(back.angleInput.isConstant());
            EXPECT_EQ(back.angleInput.getConstant(), 2.5f);
        }
    }
}

TEST(GravityTilting, DamagedRecordChangesNothing) {
    CRotateForce r = EnabledTilt();
    r.angleInput.setTable(0, 21, {{0, 0}, {1, 10}});
    r.syncAngleTable();
    testsupport::ZifTemp file("tilting_short");
    // The cuts below are counted in bytes of the record, so the file has to hold it byte for byte.
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return r.save(f) == 1; }, 0));
    const std::uintmax_t full = std::filesystem::file_size(file.path()); // record: 52 + 8 + 16
    // Of 76 bytes, 71 remain in the last row, 56 leave half of the 8-byte table header, and 46 end
    // inside the fixed 52.
    for (std::uintmax_t cut : {5u, 20u, 30u}) { // in a row, in the table header, in the block
        const std::uintmax_t size = full - cut;
        file.truncate(size);
        CRotateForce back;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f); }), -1) << size;
        // The record holds enable 1 and data type 2, so a load that assigned members before the
        // last read would show here. In the first two cuts the fixed part is complete and still
        // must not be taken over.
        EXPECT_EQ(back.enable, 0);
        EXPECT_EQ(back.dataType, 0);
        EXPECT_TRUE(back.angleInput.isConstant());
    }
}

TEST(GravityTilting, Summary) {
    CRotateForce r = EnabledTilt();
    // Dependency 4 is the angle, hence "Data By Angle". The speed line shows 0 because a table
    // does not set a constant speed.
    r.angleInput.setTable(4, 21, {{0, 0}, {90, 3}});
    r.syncAngleTable();
    CElem root("ROOT");
    r.addSummary(&root);
    std::string out;
    CTextXML::WriteText(root.GetChildren().front(), 0, out);
    EXPECT_EQ(out,
              "\n[Gravity Tilt Pour Casting]\nEnable : TRUE\nOrigin : 1, 2, 3\nRotation Vector : 0, 0, 1\n"
              "Start Angle : 0\nEnd Angle : 90\nAngle Velocity : 0\nData Type : Data By Angle\n\n"
              "    [Value Series]\n    Dependency : Angle\n    Data Count : 2\n    0, 0\n    90, 3\n");
}

TEST(GravityTilting, RotationAboutTheAxisThroughTheOrigin) {
    CRotateForce r = EnabledTilt(); // axis z through (1, 2, 3)
    const TMatrix m = r.rotationMatrix(90.0f);
    // A point on the axis must not move; a turn about the zero point instead would carry (1, 2) to
    // (-2, 1).
    const Float3 fixed = Apply(m, Float3(1, 2, 3));
    EXPECT_NEAR(fixed.x, 1, 1e-6f);
    EXPECT_NEAR(fixed.y, 2, 1e-6f);
    EXPECT_NEAR(fixed.z, 3, 1e-6f);
    // The offset from the axis turns from (1, 0) to (0, 1), which shows the turn is
    // counter-clockwise. The height 5 stays, as it runs along the axis.
    const Float3 moved = Apply(m, Float3(2, 2, 5));
    EXPECT_NEAR(moved.x, 1, 1e-6f);
    EXPECT_NEAR(moved.y, 3, 1e-6f);
    EXPECT_NEAR(moved.z, 5, 1e-6f);
    // The origin is still (1, 2, 3), so this also shows that no translation is left over.
    r.axis = Float3();
    EXPECT_TRUE(r.rotationMatrix(45.0f).IsIdentity());
}
