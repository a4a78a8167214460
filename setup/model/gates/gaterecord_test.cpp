/*
 * Checks that gate settings come out right as text and binary setup records, as blocks in a
 * container file, as summary text and as outlet XML. The shared settings from Configs() run
 * through MakeGate and then through the record writers or a save and load, so one list feeds
 * several tests. Text records are compared with literal strings, and binary records with the text
 * through SameValues. Block tests also cut files short, to show that a failed load returns -1 and
 * keeps the target's old values. WriteLegacy lays out old blocks by hand, version by version, for
 * the legacy loader.
 */
#include "setup/model/gates/gate.h"

#include "common/io/textxml.h"
#include "common/io/xmlelem.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

using testsupport::SameValues;
using testsupport::ZifTemp;

namespace {

const Float3 kOrigin(0.0f, 0.0f, 0.0f);

// The defaults suit tests that depend on neither a shifted origin nor casting cycles. The gate is
// taken by non-const reference, so a test that writes twice uses the same object for both records.
std::string TextRecord(CGate& g, const Float3& origin = kOrigin, int cycles = 0, float period = 0.0f) {
    return testsupport::Text([&](CSetupFile& f) { g.writeText(f, origin, cycles, period); });
}

// The result holds the binary record in a std::string, so it is compared through SameValues, with
// the text record as first argument, and not with ==.
std::string BinaryRecord(CGate& g, const Float3& origin = kOrigin, int cycles = 0, float period = 0.0f) {
    return testsupport::Text([&](CSetupFile& f) { g.writeBinary(f, origin, cycles, period); });
}

// Gate settings that reach every branch of the record and the block.
struct Config {
    // Printed with a failed check, since a loop over all settings would otherwise not tell which
    // one broke.
    const char* what;
    // Runs on a gate that already has its index, face code and cell range, and changes only what
    // the setting needs; the rest keeps the constructor's values.
    std::function<void(CGate&)> set;
};

// Built once on the first call and then shared by reference. The order matters: two tests take
// entry 1, the one with the most tables, by its index, so a new setting belongs after it.
const std::vector<Config>& Configs() {
    static const std::vector<Config> configs = {
        {"new inlet", [](CGate& g) { g.status = kGateInlet; }},
        {"velocity table, temperature table, flux table, direct pouring",
         [](CGate& g) {
             g.status = kGateInletPicked;
             g.enable = 1;
             g.name = "Ladle side";
             g.flowSel = 4; // velocity over time
             // The temporary vector lives until the end of this statement, so the pointer is valid
             // only during the call. The first argument has to match the number of points in the
             // list.
             g.setInputTable(2, std::vector<Float2>{{0.0f, 0.2f}, {3.0f, 0.6f}}.data(), 0);
             g.thermalSel = 1;
             g.constTempFlag = 0;
             g.tempTable.setPoints({{0.0f, 700.0f}, {1.0f, 660.0f}});
             // Selection 17 is stored as after-filling type 5, which the summary test expects as
             // "Thermal Type 2 : 5".
             g.afterSel = 17; // heat flux
             g.constFluxFlag = 0;
             g.fluxTable.setPoints({{0.0f, 1000.0f}, {10.0f, 500.0f}});
             g.directPour = 1;
             g.pourRadius = 12.5f;
             g.pourPoint = Float3(10.0f, 20.0f, 30.0f);
             g.particle.enable = 1;
             g.particle.end = 0.5f;
         }},
        {"pressure constant, temperature-after constant",
         [](CGate& g) {
             g.status = kGateInlet;
             g.flowSel = 6;
             g.pressureConst = 2.5e5f;
             g.afterSel = 14;
             g.tempAfterConst = 300.0f;
             g.tempConst = 680.0f;
         }},
        {"pressure table, temperature-after table",
         [](CGate& g) {
             g.status = kGateInlet;
             g.flowSel = 8;
             g.constPressFlag = 0;
             g.pressTable.setPoints({{0.0f, 1e5f}, {0.5f, 2e5f}});
             // Dependency 1 makes the table run over the filling ratio instead of time. It has to
             // survive the round trip, because the record puts it in front of the points.
             g.pressTable.dependency = 1;
             g.afterSel = 15;
             g.tempAfterTable.setPoints({{0.0f, 500.0f}, {100.0f, 400.0f}});
         }},
        {"height over filling ratio, flux constant",
         [](CGate& g) {
             g.status = kGateInlet;
             g.flowSel = 11;
             g.heightTable.setPoints({{0.0f, 0.1f}, {1.0f, 0.05f}});
             g.heightTable.dependency = 1;
             g.afterSel = 16;
             g.fluxConst = 2e4f;
         }},
        {"height constant",
         [](CGate& g) {
             g.status = kGateInlet;
             g.flowSel = 9;
             g.heightConst = 0.25f;
         }},
        {"outlet, predefined pressure table",
         [](CGate& g) {
             g.status = kGateOutletPicked;
             g.outlet.kind = 2;
             g.outlet.pressure.setTable(0, 18, {{0.0f, 101325.0f}, {5.0f, 120000.0f}});
             // The cyclic flag is checked on its own after the round trip, apart from the
             // comparison of the records.
             g.outlet.pressure.cyclic = 1;
         }},
        {"outlet, atmosphere",
         [](CGate& g) {
             g.status = kGateOutlet;
             g.outlet.kind = 1;
         }},
    };
    return configs;
}

// Gives the gate four different range values, so that swapped numbers show up. With the default
// code 3 the record starts "4 2 3 5 7", as the code and the range are written one higher. The
// setting is applied last and could override any of this.
CGate MakeGate(const Config& c, int code = 3) {
    CGate g(2, code);
    g.cellRange[0] = 1;
    g.cellRange[1] = 2;
    g.cellRange[2] = 4;
    g.cellRange[3] = 6;
    c.set(g);
    return g;
}

} // namespace

TEST(GateRecord, NewInletWritesConstantsAndZeroCodes) {
    CGate g(0, 0);
    g.status = kGateInlet;
    g.cellRange[2] = 2;
    g.cellRange[3] = 3;
    // The lines are: face code and cell range, flow kind, one input for each of x, y and z, the
    // temperature part opened by 2, the after-filling code, and the direct pouring flag. An input
    // is its dependency, its number of points and then pairs; a constant is a single pair at
    // 1e+10. Code 0 and range 0, 0, 2, 3 give "1 1 1 3 4".
    EXPECT_EQ(TextRecord(g), "1 1 1 3 4\n"
                             "0\n"
                             "0 1 1e+10 0.000000e+00\n"
                             "0 1 1e+10 0.000000e+00\n"
                             "0 1 1e+10 0.000000e+00\n"
                             "2\n"
                             "0 1 1e+10 0.000000e+00\n"
                             "0\n"
                             "0\n");
    EXPECT_TRUE(SameValues(TextRecord(g), BinaryRecord(g)));
}

TEST(GateRecord, VelocityLiesOnTheGateAxisWithTheFaceSign) {
    struct Case {
        int code;
        const char* lines;
    };
    // The code divided by two picks the axis, and an odd code turns the sign. Code 3 gives axis 1
    // (y) and a minus, so 0.5 m/s is written as -50 cm/s in the second of the three inputs; code 5
    // does the same in the third.
    const Case cases[] = {
        {2, "0 1 1e+10 0.000000e+00\n0 1 1e+10 5.000000e+01\n0 1 1e+10 0.000000e+00\n"},
        {3, "0 1 1e+10 0.000000e+00\n0 1 1e+10 -5.000000e+01\n0 1 1e+10 0.000000e+00\n"},
        {5, "0 1 1e+10 0.000000e+00\n0 1 1e+10 0.000000e+00\n0 1 1e+10 -5.000000e+01\n"},
    };
    for (const Case& c : cases) {
        CGate g(0, c.code);
        g.status = kGateInlet;
        g.setConstantInput(0.5f);
        const std::string text = TextRecord(g);
        // The flow kind 0 in front and the 2 behind tie the match to the whole velocity part, so
        // the three inputs can't be found shifted by a line.
        EXPECT_NE(text.find(std::string("0\n") + c.lines + "2\n"), std::string::npos) << c.code << "\n"
                                                                                      << text;
    }
    // A velocity time table is expanded over the casting cycles.
    CGate g(0, 1);
    g.status = kGateInlet;
    g.setInputTable(2, std::vector<Float2>{{0.0f, 1.0f}, {30.0f, 2.0f}}.data(), 0);
    const std::string text = TextRecord(g, kOrigin, 2, 20.0f);
    // Two cycles of 20 s give four points. The table's second point at 30 s lies beyond the
    // period, so the speed at 19.98 s is still 1 m/s, written as -100 on the face with code 1, and
    // the second cycle starts again at 20 s with the same value.
    EXPECT_NE(
        text.find("0 4 0.000000e+00 -1.000000e+02 1.998000e+01 -1.000000e+02 2.000000e+01 -1.000000e+02"),
        std::string::npos)
        << text;
}

// A pressure or a head is a magnitude: it lies on the gate's axis unsigned, whatever the face.
TEST(GateRecord, PressureAndHeadKeepTheirSignOnEveryFace) {
    // The expected lines start with the flow kind: 1 for a pressure and 2 for a height, where the
    // velocity test has 0.
    struct Case {
        int code, flowSel;
        const char* lines;
    };
    // 2 atm absolute (202650 Pa, dyn/cm2 in the file) and a head of 0.1 m (cm in the file).
    const Case cases[] = {
        {2, 6, "1\n0 1 1e+10 0.000000e+00\n0 1 1e+10 2.026500e+06\n0 1 1e+10 0.000000e+00\n"},
        {3, 6, "1\n0 1 1e+10 0.000000e+00\n0 1 1e+10 2.026500e+06\n0 1 1e+10 0.000000e+00\n"},
        {5, 6, "1\n0 1 1e+10 0.000000e+00\n0 1 1e+10 0.000000e+00\n0 1 1e+10 2.026500e+06\n"},
        {1, 9, "2\n0 1 1e+10 1.000000e+01\n0 1 1e+10 0.000000e+00\n0 1 1e+10 0.000000e+00\n"},
    };
    for (const Case& c : cases) {
        CGate g(0, c.code);
        g.status = kGateInlet;
        g.flowSel = c.flowSel;
        g.applyInputType(true);
        if (c.flowSel == 6) {
            g.pressureConst = 202650.0f;
            g.constPressFlag = 1;
        } else {
            g.heightConst = 0.1f;
        }
        const std::string text = TextRecord(g);
        // The newline in front makes the flow kind match as a complete line and not as the last
        // digit of some other number.
        EXPECT_NE(text.find(std::string("\n") + c.lines + "2\n"), std::string::npos) << c.code << "\n" << text;
        EXPECT_TRUE(SameValues(text, BinaryRecord(g)));
    }
}

TEST(GateRecord, OutletsWriteTheirKindAndOnlyPressureForKindTwo) {
    // Kinds 0 and 1 have nothing after the kind. Kind 2 continues on the same line with the
    // pressure input, converted from 101325 Pa to 1.01325e+06 dyn/cm2.
    for (int kind : {0, 1}) {
        CGate g(0, 4);
        g.status = kGateOutlet;
        g.outlet.kind = kind;
        EXPECT_EQ(TextRecord(g), "5 1 1 1 1\n" + std::to_string(kind) + "\n");
    }
    CGate g(0, 4);
    g.status = kGateOutletPicked;
    g.outlet.kind = 2;
    g.outlet.pressure.setConstant(101325.0f);
    EXPECT_EQ(TextRecord(g), "5 1 1 1 1\n2 0 1 1e+10 1.013250e+06\n");
    EXPECT_TRUE(SameValues(TextRecord(g), BinaryRecord(g)));
}

TEST(GateRecord, AfterFillingCodesAndDirectPouring) {
    struct Case {
        int type2;
        const char* tail;
    };
    // The stored type and the code in the file differ. Types 2 and 3, constant and table, share
    // file code 2 and are told apart only by the input that follows; type 4 becomes 3 and type 6
    // becomes 4. The last "0" of each tail is the direct pouring flag.
    const Case cases[] = {
        {0, "0\n0\n"},
        {1, "1\n0\n"},
        {2, "2\n0 1 1e+10 3.000000e+02\n0\n"},
        {3, "2\n1 2 0.000000e+00 5.000000e+02 1.000000e+01 4.000000e+02\n0\n"},
        {4, "3\n0 1 1e+10 2.388345e+00\n0\n"}, // 1e5 W/m2 in cal/(cm2 s)
        {6, "4\n0\n"},
        {9, "9\n0\n"},
    };
    for (const Case& c : cases) {
        CGate g(0, 0);
        g.status = kGateInlet;
        g.thermalType2 = c.type2;
        // Each gate gets the constant, the table and the flux together, so that the type alone
        // decides which of them is written.
        g.tempAfterConst = 300.0f;
        g.tempAfterTable.setPoints({{0.0f, 500.0f}, {10.0f, 400.0f}});
        // This is the leading 1 in the expected "1 2 0.000000e+00 ..."; the 2 after it is the
        // number of points.
        g.tempAfterTable.dependency = 1;
        g.fluxConst = 1e5f;
        const std::string text = TextRecord(g);
        const std::string tail = c.tail;
        // Without this check a record shorter than the tail would make the unsigned subtraction
        // below wrap round, and substr would throw instead of reporting a failed comparison.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << c.type2 << "\n" << text;
    }
    CGate g(0, 0);
    g.status = kGateInlet;
    g.directPour = 1;
    g.pourPoint = Float3(15.0f, 25.0f, 35.0f);
    g.pourRadius = 4.0f;
    const std::string text = TextRecord(g, Float3(5.0f, 5.0f, 5.0f));
    // The pouring point is written relative to the origin: (15, 25, 35) minus (5, 5, 5) gives 10,
    // 20, 30. The radius follows as it is, since a shift doesn't change it.
    EXPECT_NE(text.find("\n1 1.000000e+01 2.000000e+01 3.000000e+01 4.000000e+00\n"), std::string::npos)
        << text;
}

TEST(GateRecord, TextAndBinaryCarryTheSameValues) {
    for (const Config& c : Configs()) {
        CGate g = MakeGate(c);
        // The origin, cycle count and period are all non-zero here, so that a writer that ignores
        // one of them in only one of the two formats is caught.
        g.applyInputType(true);
        EXPECT_TRUE(
            SameValues(TextRecord(g, Float3(1, 2, 3), 3, 2.0f), BinaryRecord(g, Float3(1, 2, 3), 3, 2.0f)))
            << c.what;
    }
}

TEST(GateRecord, SectionsListInletsAndOutletsByStatus) {
    CGatePool pool;
    // The order mixes the kinds on purpose: the inlets end up at pool positions 1 and 3 and the
    // outlets at 2 and 4, so a section has to go by status and not by position.
    for (int status : {kGateUnused, kGateInletPicked, kGateOutlet, kGateInlet, kGateOutletPicked}) {
        CGate* g = pool.add(std::make_unique<CGate>(pool.size(), 0));
        g->status = status;
    }
    const std::string gates =
        testsupport::Text([&](CSetupFile& f) { WriteGateSection(pool, f, false, kOrigin, 0, 0.0f); });
    // rfind with position 0 matches only at the very start, so this checks the tag and the count
    // but not the gate records that follow.
    EXPECT_EQ(gates.rfind("[GATE]\n2\n", 0), 0u);
    const std::vector<CParticle*> particles = pool.inletParticles();
    ASSERT_EQ(particles.size(), 2u); // one particle record per gate listed in "[GATE]"
    EXPECT_EQ(particles[0], &pool.at(1)->particle);
    EXPECT_EQ(particles[1], &pool.at(3)->particle);
    const std::string outlets =
        testsupport::Text([&](CSetupFile& f) { WriteOutletSection(pool, f, false, kOrigin); });
    EXPECT_EQ(outlets, "[OUTLET]\n2\n1 1 1 1 1\n0\n1 1 1 1 1\n0\n");
    const std::string binary =
        testsupport::Text([&](CSetupFile& f) { WriteOutletSection(pool, f, true, kOrigin); });
    // The binary section has no tag and starts with the count, so the "[OUTLET]" line is cut off
    // the text before the two are compared.
    EXPECT_TRUE(SameValues(outlets.substr(outlets.find('\n') + 1), binary));

    CGatePool empty;
    EXPECT_EQ(testsupport::Text([&](CSetupFile& f) { WriteOutletSection(empty, f, false, kOrigin); }),
              "[OUTLET]\n0\n");
}

TEST(GateBlock, RoundTripThroughContainerFile) {
    for (const Config& c : Configs()) {
        // Each setting goes through the file both plain and compressed, with a fresh gate and a
        // fresh file each time.
        for (int compressed : {0, 1}) {
            CGate g = MakeGate(c);
            // Save and load get the same origin. A non-zero one shows that whatever is shifted on
            // the way out is shifted back on the way in, which the check of pourPoint.y relies on.
            const Float3 origin(-5.0f, 2.0f, 7.0f);
            ZifTemp file("gate_roundtrip");
            ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return g.save(f, 1.02f, origin) == 1; }, compressed));
            CGate back(2, 3);
            // The record opens with the face code and the cell range, so the loaded gate is given
            // the same ones; otherwise the text comparison below could fail for a reason that has
            // nothing to do with the block.
            back.cellRange[0] = 1, back.cellRange[1] = 2, back.cellRange[2] = 4, back.cellRange[3] = 6;
            const long long n = file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f, origin); });
            ASSERT_GT(n, 0) << c.what;
            EXPECT_EQ(TextRecord(back), TextRecord(g)) << c.what;
            EXPECT_EQ(back.name, g.name);
            EXPECT_EQ(back.enable, g.enable);
            EXPECT_EQ(back.flowSel, g.flowSel) << c.what;
            EXPECT_EQ(back.thermalSel, g.thermalSel);
            EXPECT_EQ(back.afterSel, g.afterSel);
            EXPECT_EQ(back.particle.enable, g.particle.enable);
            EXPECT_EQ(back.outlet.pressure.cyclic, g.outlet.pressure.cyclic);
            EXPECT_FLOAT_EQ(back.pourPoint.y, g.pourPoint.y);
            EXPECT_EQ(back.flowKind, g.flowKind) << c.what; // the generic inputs follow the tables
        }
    }
}

TEST(GateBlock, HeightOverFillingRatioSurvivesLoadAndSave) {
    CGate g(0, 4);
    // Only the selection and the points are set. The height type 2 and the dependency 1 expected
    // after loading therefore have to come from selection 11.
    g.flowSel = 11;
    g.heightTable.setPoints({{0.0f, 0.1f}, {1.0f, 0.2f}});
    ZifTemp file("gate_height");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return g.save(f, 1.02f, kOrigin) == 1; }));
    CGate back(0, 4);
    ASSERT_GT(file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f, kOrigin); }), 0);
    EXPECT_EQ(back.heightType, 2);
    EXPECT_EQ(back.flowSel, 11);
    EXPECT_EQ(back.height.dependency, 1);
    // Saves the loaded gate again, to show that saving leaves its height type at 2.
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return back.save(f, 1.02f, kOrigin) == 1; }));
    EXPECT_EQ(back.heightType, 2);
}

TEST(GateBlock, DamagedBlockChangesNothing) {
    CGate g = MakeGate(Configs()[1]);
    ZifTemp file("gate_damaged");
    // Written uncompressed, so that a cut of a given number of bytes removes just that much of the
    // block.
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return g.save(f, 1.02f, kOrigin) == 1; }, 0));
    const auto full = std::filesystem::file_size(file.path());
    // The cuts fall near the end, in the middle and inside the head of the block. Even the loss of
    // the last 4 bytes has to fail, although almost everything could be read by then.
    for (std::uintmax_t cut : {full - 4, full - 40, full / 2, std::uintmax_t(40)}) {
        ZifTemp copy("gate_damaged_cut");
        std::filesystem::copy_file(file.path(), copy.path(),
                                   std::filesystem::copy_options::overwrite_existing);
        copy.truncate(cut);
        CGate target(2, 3);
        // Name and status get values that differ from those in the file, so a load that fills the
        // gate before it has read everything would be noticed. Selection 3, checked below, is what
        // a new gate starts with.
        target.name = "kept";
        target.status = kGateOutlet;
        EXPECT_EQ(copy.read([&](ZIF_FILE* f) { return target.load(f, 1.02f, kOrigin); }), -1) << cut;
        EXPECT_EQ(target.name, "kept");
        EXPECT_EQ(target.status, kGateOutlet);
        EXPECT_EQ(target.flowSel, 3);
    }
}

namespace {

// The die-casting values a legacy load hands out, as lists.
struct DieCastingLog {
    std::vector<LegacyGateDieCasting> values;
    // The sleeve list has four entries: three lengths and, last, biscuitInDomain turned into a
    // float, so that one vector comparison covers them all.
    std::vector<float> sleeve, shot, phases;
    // Takes the last values handed out into the lists.
    void take() {
        // With nothing handed out the lists stay as they are. Call this after the load, as the
        // lists don't follow the values by themselves.
        if (values.empty()) return;
        const LegacyGateDieCasting& v = values.back();
        sleeve = {v.sleeve[0], v.sleeve[1], v.sleeve[2], float(v.biscuitInDomain)};
        shot = {v.shot[0], v.shot[1], v.shot[2]};
        phases = {v.phases[0], v.phases[1], v.phases[2], v.phases[3]};
    }
};

// An old-layout gate block: a constant-velocity picked inlet, then the die-casting values
// L1.. (Li = i), U = 77 and the padding as the version has them, the particle block and,
// from 1.005, the outlet.
// With `heightType`, the inlet gives its height (fluid type 2) instead: a table from 1.001
// when the type is not 0, else the constant 4.5.
bool WriteLegacy(ZIF_FILE* f, float version, int32_t status, std::optional<int32_t> heightType = {}) {
    // The writer, the table and the outlet input all write to the same file in turn, so the order
    // of the statements is the layout. Moving one of them shifts everything behind it.
    BlockWriter w(f);
    w.i32(1);           // enable
    w.name("Old gate"); // name
    w.i32(status);
    w.i32(0), w.i32(0);            // thermal, thermal 2
    w.i32(heightType ? 2 : 0);     // fluid
    w.i32(0), w.i32(0);            // velocity, pressure types
    w.i32(heightType.value_or(0)); // height type
    if (!heightType) {
        w.i32(1); // velocity constant flag
        w.f32(0.0f), w.f32(0.0f), w.f32(0.3f);
    } else if (version >= 1.001f && *heightType != 0) {
        CPolyData t;
        t.setPoints(std::vector<Float2>{{0.0f, 1.0f}, {2.0f, 3.0f}});
        // The table is written straight to the file and not through the writer, so the writer's
        // state is checked first and the table's result on its own.
        if (!w.ok() || t.save(f) == 0) return false;
    } else {
        w.f32(4.5f);
    }
    w.i32(1);         // temperature flag
    w.f32(690.0f);    // temperature
    w.i32(0);         // direct pouring
    w.f32(0.0f);      // radius
    w.vec3(Float3()); // point
    // Two more values, L13 and L14, exist from 1.001 on. With Li = i, each expected number in the
    // test points back to its place in the block.
    const int values = version >= 1.001f ? 14 : 12;
    for (int i = 1; i <= values; ++i)
        w.f32(float(i));
    // U and seven words of padding add 32 bytes, which takes the die-casting part from 56 to 88.
    if (version >= 1.003f) {
        w.i32(77);
        for (int i = 0; i < 7; ++i)
            w.i32(-1);
    }
    // The first word is 1 and the six others are 2, so a reader that is one word off finds no 1 in
    // the enable flag.
    for (int i = 0; i < 7; ++i)
        w.i32(i == 0 ? 1 : 2); // particle
    if (version >= 1.005f) {
        w.i32(1); // outflow kind
        CInput p;
        p.quantity = 18;
        // The version is passed on because the input's own layout depends on it: it takes 4 bytes
        // more from 1.009.
        if (p.save(f, version) == 0) return false;
    }
    return w.ok();
}

} // namespace

TEST(GateBlock, LegacyLayoutsByVersion) {
    struct Case {
        float version;
        long long dieCastingBytes;
        bool outlet;
    };
    const Case cases[] = {// Each version where the layout changes and the one before it.
                          {1.0f, 48, false},   {1.001f, 56, false}, {1.002f, 56, false}, {1.003f, 88, false},
                          {1.004f, 88, false}, {1.005f, 88, true},  {1.008f, 88, true},  {1.009f, 88, true}};
    // The bytes before the die-casting values, 332 in all: enable, name, status, six types,
    // velocity flag and vector, temperature flag and value, and 20 for direct pouring. Version 1.0
    // then comes to 332 + 48 + 28 = 408.
    const long long head = 4 + 256 + 4 + 24 + 4 + 12 + 4 + 4 + 20;
    for (const Case& c : cases) {
        ZifTemp file("gate_legacy");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return WriteLegacy(f, c.version, kGateInletPicked); }));
        CGate g(0, 5);
        DieCastingLog dc;
        const long long n =
            file.read([&](ZIF_FILE* f) { return g.loadLegacy(f, c.version, &dc.values, kOrigin); });
        dc.take();
        // Outflow kind, the input's fixed part and its single point, plus the word added in 1.009.
        // So 1.005 reads 332 + 88 + 28 + 24 = 472 bytes and 1.009 reads 476.
        const long long outletBytes = c.outlet ? 4 + 12 + 8 + (c.version >= 1.009f ? 4 : 0) : 0;
        EXPECT_EQ(n, head + c.dieCastingBytes + 28 + outletBytes) << c.version;
        EXPECT_EQ(g.name, "Old gate");
        EXPECT_EQ(g.velConst[2], 0.3f);
        EXPECT_EQ(g.tempConst, 690.0f);
        EXPECT_EQ(g.particle.enable, 1);
        EXPECT_EQ(g.outlet.kind, c.outlet ? 1 : 0);
        ASSERT_EQ(dc.sleeve.size(), 4u) << c.version;
        // Before 1.001 there is no L13 in the block, and the third sleeve value is worked out as
        // L2 - (L7 + L9) = 2 - (7 + 9) = -14.
        const float l13 = c.version >= 1.001f ? 13.0f : 2.0f - (7.0f + 9.0f);
        EXPECT_EQ(dc.sleeve, (std::vector<float>{2.0f, 3.0f, l13, c.version >= 1.003f ? 77.0f : 0.0f}));
        // The third value is L14 divided by 100, so 14 becomes 0.14; before 1.001 it is 0.
        EXPECT_EQ(dc.shot, (std::vector<float>{5.0f, 11.0f, c.version >= 1.001f ? 0.14f : 0.0f}));
        EXPECT_EQ(dc.phases, (std::vector<float>{8.0f, 10.0f, 7.0f, 11.0f}));
    }
    // The height: before 1.001 always a constant, from 1.001 a table unless its type is 0.
    const struct {
        float version;
        int32_t heightType;
        bool table;
    } heights[] = {{1.0f, 1, false}, {1.001f, 1, true}, {1.001f, 0, false}, {1.009f, 1, true}};
    for (const auto& c : heights) {
        SCOPED_TRACE(c.version);
        ZifTemp file("gate_legacy_height");
        ASSERT_TRUE(
            file.write([&](ZIF_FILE* f) { return WriteLegacy(f, c.version, kGateInlet, c.heightType); }, 0));
        CGate g(0, 5);
        const long long n =
            file.read([&](ZIF_FILE* f) { return g.loadLegacy(f, c.version, nullptr, kOrigin); });
        // The file is uncompressed, so its size is the exact number of bytes the loader has to
        // report. A constant read as a table, or the reverse, would break this.
        EXPECT_EQ(n, static_cast<long long>(std::filesystem::file_size(file.path())));
        EXPECT_EQ(g.particle.enable, 1); // the rest of the record is in step
        if (c.table) {
            EXPECT_EQ(g.heightTable.getPoints().size(), 2u);
        } else {
            EXPECT_EQ(g.heightConst, 4.5f);
        }
    }

    // Only the picked inlet hands its values to the die-casting model.
    ZifTemp file("gate_legacy_plain");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return WriteLegacy(f, 1.005f, kGateInlet); }));
    CGate g(0, 5);
    DieCastingLog dc;
    EXPECT_GT(file.read([&](ZIF_FILE* f) { return g.loadLegacy(f, 1.005f, &dc.values, kOrigin); }), 0);
    EXPECT_TRUE(dc.values.empty());
}

TEST(GatePool, BlockFillsTheGatesOfTheMeshInOrder) {
    CGatePool written;
    for (int i = 0; i < 3; ++i) {
        CGate* g = written.add(std::make_unique<CGate>(i, i));
        // Only the middle gate is an outlet, so a block loaded into the wrong gate shows in the
        // status as well as in the name.
        g->status = i == 1 ? kGateOutlet : kGateInlet;
        g->name = "G" + std::to_string(i);
    }
    ZifTemp file("gate_pool");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) {
        BlockWriter w(f);
        const bool ok = written.save(f, 1.02f, kOrigin) == 1;
        w.i32(0x1234); // the next block of the project
        return ok && w.ok();
    }));

    // The new mesh has two gates: the third block is read and dropped.
    CGatePool pool;
    pool.add(std::make_unique<CGate>(0, 0));
    pool.add(std::make_unique<CGate>(1, 1));
    int32_t next = 0;
    const long long n = file.read([&](ZIF_FILE* f) {
        const long long r = pool.load(f, 1.02f, kOrigin);
        // The reader is created after the pool has been loaded and carries on from where the load
        // stopped. If the third gate's block were skipped without being read, the marker would not
        // come out.
        BlockReader rd(f);
        next = rd.i32();
        return r;
    });
    EXPECT_GT(n, 0);
    EXPECT_EQ(next, 0x1234); // the stream stays in step
    EXPECT_EQ(pool.at(0)->name, "G0");
    EXPECT_EQ(pool.at(1)->status, kGateOutlet);
    EXPECT_EQ(pool.outlets().size(), 1u);

    // A cut block changes no gate.
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return written.save(f, 1.02f, kOrigin) == 1; }, 0));
    // The cut hits only the end of the last block, while the mesh has one gate whose own block is
    // complete. That gate must still keep its default name, so the pool may change nothing until
    // all blocks have been read.
    file.truncate(std::filesystem::file_size(file.path()) - 8);
    CGatePool again;
    again.add(std::make_unique<CGate>(0, 0));
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return again.load(f, 1.02f, kOrigin); }), -1);
    EXPECT_EQ(again.at(0)->name, "No Name");

    // The layout switches after 1.009: a 1.009 block is the old record, a 1.01 block the new.
    for (float version : {1.009f, 1.01f}) {
        SCOPED_TRACE(version);
        ZifTemp layout("gate_pool_layout");
        ASSERT_TRUE(layout.write(
            [&](ZIF_FILE* f) {
                // Both versions come from the same literals as in the list, so the comparison is
                // exact. The new layout has three gates for a mesh of one, and the returned size
                // still covers all three.
                if (version > 1.009f) return written.save(f, version, kOrigin) == 1;
                BlockWriter w(f);
                // A pool block starts with the number of gates, which WriteLegacy doesn't write
                // because it lays out a single gate.
                w.i32(1);
                return w.ok() && WriteLegacy(f, version, kGateInlet);
            },
            0));
        CGatePool one;
        one.add(std::make_unique<CGate>(0, 0));
        EXPECT_EQ(layout.read([&](ZIF_FILE* f) { return one.load(f, version, kOrigin); }),
                  static_cast<long long>(std::filesystem::file_size(layout.path())));
        EXPECT_EQ(one.at(0)->name, version > 1.009f ? "G0" : "Old gate");
    }
}

TEST(GateObject, InsideGateRecordAndBlock) {
    CXGate x(12);
    x.flowKind = 1;
    // Not of unit length on purpose: the record has to show the normalised direction 0, 0, 1.
    x.direction = Float3(0.0f, 0.0f, 2.0f);
    x.pressure.setConstant(2e5f);
    x.tempDuring.setConstant(700.0f);
    std::vector<InsideGateRef> refs{{12, &x}};
    const std::string text =
        testsupport::Text([&](CSetupFile& f) { WriteInsideGateSection(refs, f, false, 0, 0.0f); });
    EXPECT_EQ(text, "[INSIDE_GATE]\n1\n12 1\n"
                    "0.000000e+00 0.000000e+00 1.000000e+00\n"
                    "0 1 1e+10 2.000000e+06\n"
                    "0 1 1e+10 7.000000e+02\n");
    const std::string binary =
        testsupport::Text([&](CSetupFile& f) { WriteInsideGateSection(refs, f, true, 0, 0.0f); });
    EXPECT_TRUE(SameValues(text.substr(text.find('\n') + 1), binary));

    x.flowKind = 7; // no flow input for an unknown kind
    // With an unknown kind the direction line goes too, and the temperature input follows the kind
    // at once.
    EXPECT_EQ(testsupport::Text([&](CSetupFile& f) { x.writeObjectText(f, 0, 0.0f); }),
              "7\n0 1 1e+10 7.000000e+02\n");

    x.dialogStatus = 1;
    x.area = 42.0f;
    x.velocity.setTable(0, 16, {{0.0f, 1.0f}, {1.0f, 2.0f}});
    x.velocity.cyclic = 1;
    ZifTemp file("xgate");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return x.saveObject(f, 1.02f) == 1; }));
    CXGate back(3);
    const long long n = file.read([&](ZIF_FILE* f) { return back.loadObject(f, 1.02f); });
    // direction, area, kinds; seven inputs of 28 bytes plus 8 per point (8 points); status
    EXPECT_EQ(n, 12 + 4 + 16 + 7 * 28 + 8 * 8 + 4);
    EXPECT_EQ(back.dialogStatus, 1);
    EXPECT_EQ(back.area, 42.0f);
    EXPECT_EQ(back.flowKind, 7);
    EXPECT_EQ(back.velocity.points.size(), 2u);
    EXPECT_EQ(back.velocity.cyclic, 1);
    // The entity id stays the one given to the constructor, 3, and isn't taken over from the saved
    // object, which has 12.
    EXPECT_EQ(back.getEntityIds(), std::vector<int32_t>{3});

    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return x.saveObject(f, 1.02f) == 1; }, 0));
    // Removes half of the dialog status, the last word of the block. The area was complete in the
    // file, yet it must stay 0 because the load as a whole failed.
    file.truncate(std::filesystem::file_size(file.path()) - 2);
    CXGate cut(3);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return cut.loadObject(f, 1.02f); }), -1);
    EXPECT_EQ(cut.dialogStatus, -1);
    EXPECT_EQ(cut.area, 0.0f);
}

TEST(GateSummary, ItemsOfBoundaryAndInsideGates) {
    CGate g = MakeGate(Configs()[1]);
    CTextXML root("casting");
    g.addSummary(&root, 1.02f, Float3(10.0f, 0.0f, 0.0f));
    std::string text;
    CTextXML::WriteText(&root, 0, text);
    // The position is relative to the origin, so the pouring point (10, 20, 30) less (10, 0, 0)
    // reads "0, 20, 30". Each line is searched for by itself, so the order of the items isn't
    // checked.
    for (const char* line : {"[Gate]", "Enable : TRUE", "Name : Ladle side", "Status : 2", "Thermal Type : 1",
                             "Thermal Type 2 : 5", "Vel Type : 1", "[Gate Velocity]", "Const : FALSE",
                             "[Gate Temperature]", "[Gate Flux]", "[Gate Direct Pouring]", "Radius : 12.5",
                             "Position : 0, 20, 30", "[Particle]", "[Outlet]", "BCType :  : 0", "[Input]"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    CXGate x(4);
    x.dialogStatus = 1;
    x.area = 3.5f;
    CTextXML root2("casting");
    x.addObjectSummary(&root2, 1.02f);
    std::string text2;
    CTextXML::WriteText(&root2, 0, text2);
    // The direction isn't set above; 1, 0, 0 is what a new object starts with.
    for (const char* line : {"[X Gate]", "[Gate Object]", "Direction : 1, 0, 0", "Area : 3.5",
                             "Dur iThermal : FALSE", "Aft iThermal : FALSE", "Dlg Status :  : TRUE"})
        EXPECT_NE(text2.find(line), std::string::npos) << line << "\n" << text2;
}

TEST(GateXml, OutletElementsReadBack) {
    CGatePool pool;
    CGate* a = pool.add(std::make_unique<CGate>(0, 3));
    a->status = kGateOutlet;
    a->name = "Vent A";
    a->outlet.kind = 2;
    a->outlet.pressure.setConstant(101325.0f);
    a->cellRange[0] = 0, a->cellRange[1] = 4, a->cellRange[2] = 3, a->cellRange[3] = 9;
    // An inlet between the two outlets shows that ids count outlets only: the gate at pool
    // position 2 gets ID 2, and not 3.
    pool.add(std::make_unique<CGate>(1, 0))->status = kGateInlet;
    CGate* b = pool.add(std::make_unique<CGate>(2, 4));
    b->status = kGateOutletPicked;
    b->outlet.kind = 1;

    CElem root("CONDITION");
    EXPECT_EQ(WriteOutletXml(&root, pool), 2);
    // The process id in the name keeps test runs at the same time from overwriting each other's
    // file.
    const auto path =
        std::filesystem::temp_directory_path() / ("tn_gate_outlets_" + std::to_string(::getpid()) + ".xml");
    ASSERT_TRUE(root.Save(path));
    CSafePtr<CElem> back(CElem::Load(path));
    // Removed before the result is checked, so a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(back.get() != nullptr);
    ASSERT_EQ(back->GetChildren().size(), 2u);
    const CElem* first = back->GetChildren()[0];
    auto attr = [](const CElem* e, const char* name) {
        std::string s;
        VariantGetText(e->GetAttribute(name), s);
        return s;
    };
    EXPECT_EQ(first->GetName(), "OUTLET");
    EXPECT_EQ(attr(first, "ID"), "1");
    EXPECT_EQ(attr(first, "NAME"), "Vent A");
    EXPECT_EQ(attr(first, "TYPE"), "PREDEFINED_PRESSURE");
    // The XML names the side of the face: code 3 is "+Y", although an inlet on that face has a
    // negative y velocity, and the even code 4 is "-Z".
    EXPECT_EQ(attr(first, "DIRECTION"), "+Y");
    // Cell ranges are one-based here as in the records: 0, 4 to 3, 9 becomes "1 5" and "4 10".
    EXPECT_EQ(attr(first, "RANGE_BEGIN2I"), "1 5");
    EXPECT_EQ(attr(first, "RANGE_END2I"), "4 10");
    const CElem* prop = first->FindChild("PROPERTY");
    ASSERT_NE(prop, nullptr);
    // The pressure stays in Pa in the XML, while the setup record has it ten times as large in
    // dyn/cm2.
    EXPECT_EQ(attr(prop, "VALUE"), "101325");
    const CElem* second = back->GetChildren()[1];
    EXPECT_EQ(attr(second, "ID"), "2");
    EXPECT_EQ(attr(second, "TYPE"), "ATMOSPHERE");
    EXPECT_EQ(attr(second, "DIRECTION"), "-Z");
}
