#include "setup/model/values/input.h"

#include "common/io/textxml.h"
#include "common/units/unit.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

using testsupport::SameValues;
using testsupport::Text;
using testsupport::ZifTemp;

namespace {

CInput Constant(int quantity, float value) {
    CInput in;
    in.quantity = quantity;
    in.setConstant(value);
    return in;
}

CInput Table(int quantity, int dependency, std::vector<Float2> pts) {
    CInput in;
    in.setTable(dependency, quantity, pts);
    return in;
}

std::string PlainText(const CInput& in, int cycles = 0, float period = 0) {
    return Text([&](CSetupFile& f) { in.writeText(f, cycles, period); });
}
std::string PlainBinary(const CInput& in, int cycles = 0, float period = 0) {
    return Text([&](CSetupFile& f) { in.writeBinary(f, cycles, period); });
}
std::string CompText(const CInput& in, int code) {
    return Text([&](CSetupFile& f) { in.writeComponentsText(f, code); });
}
std::string CompBinary(const CInput& in, int code) {
    return Text([&](CSetupFile& f) { in.writeComponentsBinary(f, code); });
}

const char* const kZero = "0 1 1e+10 0.000000e+00\n";

} // namespace

TEST(Input, Defaults) {
    const CInput in;
    EXPECT_EQ(in.cyclic, 0);
    EXPECT_EQ(in.cyclicNumber, 2);
    EXPECT_EQ(in.dependency, -1);
    EXPECT_EQ(in.quantity, -1);
    EXPECT_EQ(in.convert, 1);
    ASSERT_EQ(in.points.size(), 1u);
    EXPECT_EQ(in.points[0].x, 1e10f);
    EXPECT_EQ(in.points[0].y, 0.0f);
}

TEST(Input, PlainRecords) {
    CInput noConvert = Constant(QTY_PRESSURE, 101325);
    noConvert.convert = 0;
    CInput withDirection = Constant(QTY_VELOCITY, 2);
    withDirection.directionFlag = 1;
    withDirection.direction = Float3(0, 3, 4);
    CInput emptied = Table(QTY_VELOCITY, 0, {});
    struct Case {
        const char* what;
        CInput input;
        const char* text;
    } const cases[] = {
        {"new input", CInput(), "0 1 1e+10 0.000000e+00\n"},
        {"pressure", Constant(QTY_PRESSURE, 101325), "0 1 1e+10 1.013250e+06\n"},
        {"temperature", Constant(QTY_TEMPERATURE, 700), "0 1 1e+10 7.000000e+02\n"},
        {"unset velocity", Constant(QTY_VELOCITY, 1e10f), "0 1 1e+10 1.000000e+10\n"},
        {"no quantity", Constant(-1, 3.5f), "0 1 1e+10 3.500000e+00\n"},
        {"convert off", noConvert, "0 1 1e+10 1.013250e+05\n"},
        {"heat flux", Constant(QTY_HEAT_FLUX, 10000), "0 1 1e+10 2.388345e-01\n"},
        {"one-point time table", Table(QTY_VELOCITY, 0, {{3, 1.5f}}), "0 1 1e+10 1.500000e+02\n"},
        {"displacement table", Table(QTY_VELOCITY, 6, {{0.5f, 2}, {1e10f, 3}}),
         "6 2 5.000000e+01 2.000000e+02 1.000000e+10 3.000000e+02\n"},
        {"time table", Table(QTY_HEIGHT, 0, {{0, 0.1f}, {2, 1e10f}}),
         "0 2 0.000000e+00 1.000000e+01 2.000000e+00 1.000000e+10\n"},
        {"direction", withDirection, "0.000000e+00 6.000000e-01 8.000000e-01\n0 1 1e+10 2.000000e+02\n"},
        {"emptied table", emptied, "0 1 1e+10 0.000000e+00\n"},
    };
    for (const Case& c : cases) {
        const std::string text = PlainText(c.input);
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_TRUE(SameValues(text, PlainBinary(c.input))) << c.what;
    }
    EXPECT_EQ(PlainBinary(CInput()).size(), 16u);
}

TEST(Input, CyclicExpansion) {
    const std::vector<Float2> three = {{0, 1}, {10, 2}, {30, 3}};
    struct Case {
        const char* what;
        std::vector<Float2> points;
        int dependency;
        int cycles;
        float period;
        std::vector<Float2> want;
    } const cases[] = {
        {"three cycles",
         three,
         0,
         3,
         20,
         {{0, 1}, {10, 2}, {19.98f, 2}, {20, 1}, {30, 2}, {39.98f, 2}, {40, 1}, {50, 2}, {59.98f, 2}}},
        {"one cycle", three, 0, 1, 20, three},
        {"zero period", three, 0, 3, 0, three},
        {"negative period", three, 0, 3, -5, three},
        {"not over time", three, 3, 3, 20, three},
        {"nothing before the period", {{25, 1}, {30, 2}}, 0, 3, 20, {{25, 1}, {30, 2}}},
        {"late first point",
         {{5, 1}, {10, 2}},
         0,
         2,
         20,
         {{0, 1}, {5, 1}, {10, 2}, {19.98f, 2}, {20, 1}, {25, 1}, {30, 2}, {39.98f, 2}}},
        {"no points", {}, 0, 3, 20, {}},
    };
    for (const Case& c : cases) {
        const CInput in = Table(QTY_VELOCITY, c.dependency, c.points);
        std::vector<Float2> out = {{99, 99}};
        in.expandCycles(out, c.cycles, c.period);
        ASSERT_EQ(out.size(), c.want.size()) << c.what;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_FLOAT_EQ(out[i].x, c.want[i].x) << c.what << " point " << i;
            EXPECT_FLOAT_EQ(out[i].y, c.want[i].y) << c.what << " point " << i;
        }
        // The written record holds the expanded list.
        const std::string text = PlainText(in, c.cycles, c.period);
        EXPECT_TRUE(SameValues(text, PlainBinary(in, c.cycles, c.period))) << c.what;
    }
    const CInput in = Table(QTY_VELOCITY, 0, three);
    EXPECT_EQ(PlainText(in, 3, 20).substr(0, 4), "0 9 ");
}

TEST(Input, ThreeComponentRecords) {
    const CInput table = Table(QTY_VELOCITY, 0, {{0, 1}, {2, 3}});
    const CInput constant = Constant(QTY_VELOCITY, 1.5f);
    struct Case {
        const char* what;
        const CInput& input;
        int code;
        std::string text;
    } const cases[] = {
        {"table -z", table, 5,
         std::string(kZero) + kZero + "0 2 0.000000e+00 -1.000000e+02 2.000000e+00 -3.000000e+02\n"},
        {"table +x", table, 0,
         "0 2 0.000000e+00 1.000000e+02 2.000000e+00 3.000000e+02\n" + std::string(kZero) + kZero},
        {"table +y", table, 2,
         std::string(kZero) + "0 2 0.000000e+00 1.000000e+02 2.000000e+00 3.000000e+02\n" + kZero},
        {"table bad code", table, 7, "0 2 0.000000e+00 1.000000e+02 2.000000e+00 3.000000e+02\n"},
        {"constant +y", constant, 2, std::string(kZero) + "0 1 1e+10 1.500000e+02\n" + kZero},
        {"constant -y", constant, 3, std::string(kZero) + "0 1 1e+10 -1.500000e+02\n" + kZero},
        {"constant bad code", constant, -1, ""},
        {"unset stays unset", Constant(QTY_VELOCITY, 1e10f), 1,
         "0 1 1e+10 1.000000e+10\n" + std::string(kZero) + kZero},
    };
    for (const Case& c : cases) {
        const std::string text = CompText(c.input, c.code);
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_TRUE(SameValues(text, CompBinary(c.input, c.code))) << c.what;
    }
}

TEST(Input, AssignmentKeepsTheOwnersFlags) {
    CInput src = Table(QTY_PRESSURE, 0, {{0, 1}, {1, 2}});
    src.direction = Float3(1, 0, 0);
    src.extraCode = 7;
    src.directionFlag = 1;
    src.cyclic = 1;
    src.convert = 0;
    CInput dst;
    dst = src;
    EXPECT_EQ(dst.points.size(), 2u);
    EXPECT_EQ(dst.quantity, QTY_PRESSURE);
    EXPECT_EQ(dst.dependency, 0);
    EXPECT_EQ(dst.extraCode, 7);
    EXPECT_TRUE(VecEqual(dst.direction, Float3(1, 0, 0)));
    EXPECT_EQ(dst.directionFlag, 0);
    EXPECT_EQ(dst.cyclic, 0);
    EXPECT_EQ(dst.convert, 1);
    dst = dst;
    EXPECT_EQ(dst.points.size(), 2u);
}

TEST(Input, ProjectBlockVersions) {
    CInput src = Table(QTY_VELOCITY, 0, {{0, 1}, {5, 2}, {9, 1e10f}});
    src.extraCode = 4;
    src.cyclic = 1;
    src.cyclicItemCount = 3;
    src.cyclicNumber = 6;
    struct Case {
        float version;
        long long bytes;
        bool extra;
        bool cyclic;
    } const cases[] = {{1.005f, 12 + 24, false, false},
                       {1.008f, 12 + 24, false, false},
                       {1.009f, 12 + 24 + 4, true, false},
                       {1.01f, 12 + 24 + 16, true, true},
                       {1.02f, 12 + 24 + 16, true, true}};
    for (const Case& c : cases) {
        ZifTemp file("input");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.save(f, c.version) == 1; }));
        CInput dst;
        dst.extraCode = -9;
        dst.cyclicNumber = -9;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return dst.load(f, c.version); }), c.bytes) << c.version;
        EXPECT_EQ(dst.quantity, QTY_VELOCITY);
        ASSERT_EQ(dst.points.size(), 3u);
        EXPECT_EQ(dst.points[2].y, 1e10f);
        EXPECT_EQ(dst.extraCode, c.extra ? 4 : -9) << c.version;
        EXPECT_EQ(dst.cyclicNumber, c.cyclic ? 6 : -9) << c.version;
        EXPECT_EQ(dst.cyclic, c.cyclic ? 1 : 0) << c.version;
    }
}

TEST(Input, DamagedBlockKeepsTheInput) {
    ZifTemp file("input_bad");
    const CInput src = Table(QTY_VELOCITY, 0, {{0, 1}, {5, 2}});
    for (std::uintmax_t size : {std::uintmax_t(8), std::uintmax_t(20), std::uintmax_t(40)}) {
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.save(f, 1.02f) == 1; }, 0));
        file.truncate(size);
        CInput dst = Constant(QTY_PRESSURE, 3);
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return dst.load(f, 1.02f); }), -1) << size;
        EXPECT_EQ(dst.quantity, QTY_PRESSURE);
        EXPECT_EQ(dst.getConstant(), 3.0f);
    }
}

TEST(Input, Summary) {
    CInput in = Table(QTY_VELOCITY, 0, {{0, 1.5f}, {2, 3}});
    in.cyclic = 1;
    CTextXML root("casting");
    in.addSummary(&root, 1.01f);
    in.addSummary(&root, 1.009f);
    std::string out;
    CTextXML::WriteText(root.GetChildren()[0], 0, out);
    EXPECT_EQ(out, "\n[Input]\nVar X : 0\nVar Y : 16\nData Count : 2\nData : (0, 1.5)\nData : (2, 3)\n"
                   "Cyclic : TRUE\nCyclic Item Count : 0\nCyclic Number : 2\n");
    out.clear();
    CTextXML::WriteText(root.GetChildren()[1], 0, out);
    EXPECT_EQ(out.find("Cyclic"), std::string::npos);
}
