// Unit systems: every factor against GNU units, the temperature rule and the labels.
#include "materials/core/matunits.h"

#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace tnmat {
namespace {

// The quantity in each system as GNU units writes it (the suite's calorie, 4.187 J, is within
// 5e-5 of cal_IT; "btu" is the international one).
struct Row {
    int quantity;
    const char* si;
    const char* cgs;
    const char* british;
};
const Row kRows[] = {
    {0, "kg/m^3", "g/cm^3", "lb/ft^3"},
    {1, "J/(kg K)", "cal_IT/(g degC)", "btu/(lb degF)"},
    {2, "W/(m K)", "cal_IT/(s cm degC)", "btu/(hr ft degF)"},
    {5, "J/kg", "cal_IT/g", "btu/lb"},
    {6, "m^2/s", "cm^2/s", "ft^2/s"},
    {7, "1/K", "1/degC", "1/degF"},
    {8, "percent", "percent", "percent"},
    {9, "N/m", "dyne/cm", "lbf/ft"},
    {10, "1", "1", "1"},
    {11, "kg/(m s)", "g/(cm s)", "lbf s/ft^2"},
    {12, "m^2", "cm^2", "ft^2"},
    {13, "W/(m^2 K)", "cal_IT/(cm^2 s degC)", "btu/(ft^2 hr degF)"},
    {14, "W/m^2", "cal_IT/(cm^2 s)", "btu/(ft^2 hr)"},
    {15, "m", "cm", "ft"},
    {16, "m^2", "cm^2", "ft^2"},
    {17, "m^3", "cm^3", "ft^3"},
    {18, "m/s", "cm/s", "ft/s"},
    {19, "m/s^2", "cm/s^2", "ft/s^2"},
    {20, "N/m^2", "dyne/cm^2", "lbf/ft^2"},
    {21, "m K", "cm degC", "ft degF"},
    {22, "m^2/s", "cm^2/s", "ft^2/hr"},
    {23, "rpm", "rpm", "rpm"},
    {24, "m/s", "cm/s", "ft/s"},
    {25, "m/s", "cm/s", "ft/s"},
    {26, "m/s", "cm/s", "ft/s"},
    {28, "kg", "g", "lb"},
    {29, "J", "cal_IT", "btu"},
    {30, "kW", "kcal_IT/s", "btu/hr"},
    {31, "percent", "percent", "percent"},
    {32, "1", "1", "1"},
};

TEST(MaterialUnits, EveryFactorAgreesWithGnuUnits) {
    // One run of units over every pair: "from\nto\n" in, one factor a line out.
    std::string input;
    struct Pair {
        int quantity, from, to;
    };
    std::vector<Pair> pairs;
    for (const Row& r : kRows) {
        const char* text[3] = {r.si, r.cgs, r.british};
        for (int from = 0; from < 3; ++from)
            for (int to = 0; to < 3; ++to) {
                if (from == to) continue;
                pairs.push_back({r.quantity, from, to});
                input += std::string(text[from]) + "\n" + text[to] + "\n";
            }
    }
    const tn::RunResult run = tn::RunProcess("units", {"-t"}, std::chrono::seconds(30), input);
    ASSERT_TRUE(run.started) << "GNU units is missing (scripts/bootstrap installs it): " << run.error;
    std::istringstream out(run.out);
    for (const Pair& p : pairs) {
        std::string line;
        ASSERT_TRUE(std::getline(out, line)) << "quantity " << p.quantity;
        double expected = 0;
        ASSERT_TRUE(std::istringstream(line) >> expected) << "quantity " << p.quantity << ": " << line;
        const double factor = CUnit::Factor(p.quantity, p.from, p.to);
        EXPECT_NEAR(factor / expected, 1.0, 5e-4)
            << "quantity " << p.quantity << " from system " << p.from << " to " << p.to << ": " << factor
            << " against " << expected;
    }
}

TEST(MaterialUnits, TemperaturesShiftInBritishOnlyAndMarkersPass) {
    for (int q : {3, 4, 27}) {
        EXPECT_FLOAT_EQ(CUnit::Convert(q, kSystemSI, kSystemBritish, 660.0f), 1220.0f);
        EXPECT_FLOAT_EQ(CUnit::Convert(q, kSystemBritish, kSystemSI, 1220.0f), 660.0f);
        EXPECT_FLOAT_EQ(CUnit::Convert(q, kSystemSI, kSystemCGS, 660.0f), 660.0f);
    }
    const tn::RunResult gnu =
        tn::RunProcess("units", {"-t", "tempC(660)", "tempF"}, std::chrono::seconds(10));
    EXPECT_EQ(std::stof(gnu.out), 1220.0f);
    EXPECT_EQ(CUnit::Convert(2, kSystemCGS, kSystemBritish, 1.0f), 418.7f * 0.5777008f);
    EXPECT_EQ(CUnit::Convert(0, kSystemSI, kSystemCGS, 1e10f), 1e10f);
    EXPECT_EQ(CUnit::Convert(3, kSystemBritish, kSystemSI, 2e10f), 2e10f);
    EXPECT_EQ(CUnit::Convert(0, 3, kSystemSI, 5.0f), kImpossibleConversion);
    EXPECT_EQ(CUnit::Convert(-1, kSystemSI, kSystemBritish, 5.0f), 5.0f) << "a property without a quantity";
}

TEST(MaterialUnits, TemperatureLettersAreAddedOnce) {
    CUnit::AppendTemperatureLetters("C", "F");
    CUnit::AppendTemperatureLetters("C", "F");
    struct Label {
        int quantity, system;
        const char* text;
    } const kLabels[] = {
        {1, 1, "cal/g*C"}, {1, 2, "Btu/lb*F"}, {1, 0, "J/kg*K"},        {3, 0, "C"},      {27, 2, "F"},
        {7, 2, "/F"},      {21, 0, "m*C"},     {13, 1, "cal/cm^2*s*C"}, {0, 1, "g/cm^3"}, {10, 0, ""},
    };
    for (const Label& l : kLabels)
        EXPECT_EQ(CUnit::UnitLabel(l.quantity, l.system), l.text) << l.quantity << "/" << l.system;
    CUnit unit;
    unit.SetSystem(5);
    EXPECT_EQ(unit.GetUnitLabel(0), "");
    EXPECT_EQ(CUnit::FindPropertyIndex("Permeability"), 12);
    EXPECT_EQ(CUnit::FindPropertyIndex("density"), -1);
}

} // namespace
} // namespace tnmat
