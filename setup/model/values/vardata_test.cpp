/*
 * Tests how CVarDataDlg turns rows typed in a display unit system into an SI property, and how it
 * checks them against limits. Each test fills the dialog's public fields directly, then calls
 * getProperty or checkRange. The changed flag depends on how the converted rows compare with
 * `original`, so the tests differ in whether that field is filled.
 */
#include "setup/model/values/vardata.h"

#include "common/units/unit.h"

#include <gtest/gtest.h>

namespace {
CUnit UnitIn(int system) {
    CUnit u;
    u.setUnitSystem(system);
    return u;
}
} // namespace

TEST(CurveEditor, EditedRowsComeBackInSI) {
    const CUnit cgs = UnitIn(1), eng = UnitIn(2), si = UnitIn(0);
    struct Case {
        const char* what;
        const CUnit& unit;
        int quantity, dependency;
        Float2 row;
        Float2 want;
    } const cases[] = {
        {"displacement in cm", cgs, QTY_VELOCITY, 6, {50, 100}, {0.5f, 1}},
        {"displacement in ft", eng, QTY_VELOCITY, 6, {10, 1}, {3.048f, 0.3048f}},
        {"displacement in m", si, QTY_VELOCITY, 6, {2, 3}, {2, 3}},
        {"temperature axis in F", eng, QTY_HTC, 3, {212, 1}, {100, 5.678f}},
        {"temperature axis in C", cgs, QTY_DENSITY, 3, {700, 7}, {700, 7000}},
        {"time axis untouched", eng, QTY_TEMPERATURE, 0, {5, 212}, {5, 100}},
        {"unset never converted", cgs, QTY_VELOCITY, 6, {1e10f, 2e10f}, {1e10f, 2e10f}},
    };
    for (const Case& c : cases) {
        CVarDataDlg dlg(c.unit);
        dlg.quantity = c.quantity;
        dlg.dependency = c.dependency;
        dlg.rows = {c.row};
        // Nothing is put in `original`, so the single row counts as a change even where conversion
        // leaves it equal, as in the metre and unset cases.
        const auto [changed, prop] = dlg.getProperty();
        EXPECT_TRUE(changed) << c.what;
        ASSERT_EQ(prop.values.size(), 1u) << c.what;
        const PropertyPair p = boost::any_cast<PropertyPair>(prop.values[0]);
        EXPECT_FLOAT_EQ(p.first, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(p.second, c.want.y) << c.what;
        EXPECT_EQ(prop.name, "");
        EXPECT_EQ(prop.dependency, -1);
    }
}

TEST(CurveEditor, UnchangedRowsReportNothing) {
    const CUnit cgs = UnitIn(1);
    CVarDataDlg dlg(cgs);
    dlg.quantity = QTY_PRESSURE;
    dlg.dependency = 0;
    // `original` is in SI while `rows` is in display units: 1000 dyne/cm^2 is 100 Pa, so both hold
    // the same curve.
    dlg.original = {{0, 100}, {1, 200}};
    dlg.rows = {{0, 1000}, {1, 2000}}; // dyne/cm^2
    auto [changed, prop] = dlg.getProperty();
    EXPECT_FALSE(changed);
    ASSERT_EQ(prop.values.size(), 1u);
    // The unchanged result still has one slot, but an empty one, so a caller must look at the flag
    // before its any_cast.
    EXPECT_TRUE(prop.values[0].empty());
    dlg.rows.pop_back();
    EXPECT_TRUE(dlg.getProperty().first);
}

TEST(CurveEditor, RangeBits) {
    const CUnit cgs = UnitIn(1);
    CVarDataDlg dlg(cgs);
    dlg.rows = {{0, 5}, {10, 20}};
    dlg.xMin = 0, dlg.xMax = 10, dlg.yMin = 5, dlg.yMax = 20;
    dlg.limitFlags = 15;
    EXPECT_EQ(dlg.checkRange(), 0); // strict comparisons
    // -1 is under xMin 0 and 21 over yMax 20, so one row sets two bits.
    dlg.rows.push_back({-1, 21});
    EXPECT_EQ(dlg.checkRange(), CVarDataDlg::X_BELOW | CVarDataDlg::Y_ABOVE);
    dlg.limitFlags = CVarDataDlg::Y_ABOVE;
    EXPECT_EQ(dlg.checkRange(), CVarDataDlg::Y_ABOVE);
    dlg.limitFlags = 15;
    dlg.constantMode = true;
    dlg.constant = 4; // rows ignored, x limits not tested
    EXPECT_EQ(dlg.checkRange(), CVarDataDlg::Y_BELOW);
}
