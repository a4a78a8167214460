/*
 * Checks the outputs of a domain face against fixed expectations. Set-up records are compared as
 * exact text, and the binary form is then checked to hold the same values as that text. Project
 * blocks go through a temporary container file, some written by save and some field by field, to
 * cover the current layout, the older one, corrected values and a block cut short. The last tests
 * cover copying and the summary elements.
 */
#include "setup/model/fluid/domainface.h"

#include "common/io/textxml.h"
#include "common/units/unit.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

using testsupport::SameValues;
using testsupport::Text;
using testsupport::ZifTemp;

namespace {

// Also serves to compare two faces, as equal records mean equal values in whatever the record
// shows. Fields it leaves out need checks of their own.
std::string TextOf(const CPlaneBC& bc) {
    return Text([&](CSetupFile& f) { bc.writeText(f); });
}
std::string BinaryOf(const CPlaneBC& bc) {
    return Text([&](CSetupFile& f) { bc.writeBinary(f); });
}

// The one-decimal 1.0e+10 marks a constant written by the face code; an empty table prints 1e+10
// instead, so the expected texts tell the two apart.
const std::string kZeroVelocity = "0 1 1.0e+10 0.000000e+00\n";
// Symmetry flag 0, three zero velocities, then thermal kind 0.
const std::string kNewFace = "0\n" + kZeroVelocity + kZeroVelocity + kZeroVelocity + "0\n";

CPlaneBC Thermal(int kind) {
    CPlaneBC bc;
    bc.thermalKind = kind;
    return bc;
}

} // namespace

TEST(DomainFace, SetupRecords) {
    CPlaneBC symmetric;
    symmetric.symmetry = 1;
    symmetric.thermalKind = CPlaneBC::CONSTANT_TEMP; // not written for a symmetry plane
    CPlaneBC flux = Thermal(CPlaneBC::CONSTANT_FLUX);
    flux.heatFlux = 1000;
    CPlaneBC unsetFlux = Thermal(CPlaneBC::CONSTANT_FLUX);
    // 1e10 is expected to come out unconverted, whereas the 1000 above becomes 2.388345e-02.
    unsetFlux.heatFlux = 1e10f;
    CPlaneBC temp = Thermal(CPlaneBC::CONSTANT_TEMP);
    temp.temperature = 700;
    CPlaneBC tempTable = Thermal(CPlaneBC::VARIABLE_TEMP);
    // The second number of a table record is the count of points, here 2, followed by the time and
    // value of each.
    tempTable.temperatureTable.setPoints({{0, 700}, {10, 650}});
    CPlaneBC fluxTable = Thermal(CPlaneBC::VARIABLE_FLUX);
    fluxTable.heatFluxTable.setPoints({{5, 1000}});
    CPlaneBC inflow;
    inflow.fluidKind = 8;
    // Only the middle component has points, which shows that the order is kept and that empty
    // tables still write a record. The 0.5 is written as 50.
    inflow.velocityTable[1].setPoints({{0, 0.5f}});
    CPlaneBC otherFluid; // neither a zero nor a table kind: tables are written
    otherFluid.fluidKind = 0;
    struct Case {
        const char* what;
        const CPlaneBC bc;
        std::string text;
    } const cases[] = {
        {"new", CPlaneBC(), kNewFace},
        {"symmetry", symmetric, "1\n"},
        {"adiabatic", Thermal(CPlaneBC::ADIABATIC),
         "0\n" + kZeroVelocity + kZeroVelocity + kZeroVelocity + "1\n"},
        {"inner mold", Thermal(CPlaneBC::INNER_MOLD),
         "0\n" + kZeroVelocity + kZeroVelocity + kZeroVelocity + "6\n"},
        {"kind above 30", Thermal(31), kNewFace},
        {"negative kind", Thermal(-4), kNewFace},
        {"constant flux", flux,
         "0\n" + kZeroVelocity + kZeroVelocity + kZeroVelocity + "3\n0 1 1.0e+10 2.388345e-02\n"},
        {"unset flux", unsetFlux,
         "0\n" + kZeroVelocity + kZeroVelocity + kZeroVelocity + "3\n0 1 1.0e+10 1.000000e+10\n"},
        {"constant temperature", temp,
         "0\n" + kZeroVelocity + kZeroVelocity + kZeroVelocity + "2\n0 1 1.0e+10 7.000000e+02\n"},
        {"temperature table", tempTable,
         "0\n" + kZeroVelocity + kZeroVelocity + kZeroVelocity +
             "2\n0 2 0.000000e+00 7.000000e+02 1.000000e+01 6.500000e+02 \n"},
        {"flux table", fluxTable,
         "0\n" + kZeroVelocity + kZeroVelocity + kZeroVelocity + "3\n0 1 5.000000e+00 2.388345e-02 \n"},
        {"velocity tables", inflow,
         "0\n0 1 1e+10 0.000000e+00\n0 1 0.000000e+00 5.000000e+01 \n0 1 1e+10 0.000000e+00\n0\n"},
        {"fluid kind 0", otherFluid,
         "0\n0 1 1e+10 0.000000e+00\n0 1 1e+10 0.000000e+00\n0 1 1e+10 0.000000e+00\n0\n"},
    };
    for (const Case& c : cases) {
        const std::string text = TextOf(c.bc);
        EXPECT_EQ(text, c.text) << c.what;
        // The binary form has no expected bytes of its own; it is checked through the text, which
        // was compared just before.
        EXPECT_TRUE(SameValues(text, BinaryOf(c.bc))) << c.what;
    }
}

TEST(DomainFace, SectionOfSixFaces) {
    CPlaneBC faces[CPlaneBC::kFaceCount];
    faces[3].symmetry = 1;
    const std::string text = Text([&](CSetupFile& f) { WriteDomainFacesText(f, faces); });
    EXPECT_EQ(text,
              "[DOMAIN_BOUNDARY_CONDITION]\n" + kNewFace + kNewFace + kNewFace + "1\n" + kNewFace + kNewFace);
    const std::string binary = Text([&](CSetupFile& f) { WriteDomainFacesBinary(f, faces); });
    // A full face takes 4 bytes for the symmetry flag, 3 constants of 16 and 4 for the thermal
    // kind, 56 in all. Five of them and the 4 bytes of the symmetry face make 284.
    EXPECT_EQ(binary.size(), 5u * (4 + 3 * 16 + 4) + 4);
    // The text is compared from after its first line, because the binary section has no label.
    EXPECT_TRUE(SameValues(text.substr(text.find('\n') + 1), binary));
}

// One table over the faces a project holds: each is saved and loaded back through a real
// container file and must then write the same records, with the fluid kind forced to 7.
TEST(DomainFace, ProjectBlockRoundTrip) {
    // Nearly every field differs from its default, so one that is lost or read from the wrong
    // place shows up. Fluid kind 10 would bring velocity tables, and the expected 48 bytes show
    // that save resets the kind before it chooses tables.
    CPlaneBC all;
    all.constFluxFlag = 0, all.constVelocityFlag = 0, all.constTemperatureFlag = 0;
    all.heatFlux = 12, all.temperature = 640, all.velocity = Float3(1, 2, 3), all.reserved = 9;
    all.thermalKind = CPlaneBC::CONSTANT_TEMP;
    all.fluidKind = 10;
    CPlaneBC tempTable = Thermal(CPlaneBC::VARIABLE_TEMP);
    tempTable.temperatureTable.setPoints({{0, 700}, {10, 650}});
    tempTable.heatFluxTable.setPoints({{0, 1}}); // not in use, not saved
    CPlaneBC fluxTable = Thermal(CPlaneBC::VARIABLE_FLUX);
    fluxTable.heatFluxTable.setPoints({{5, 1000}, {6, 2000}, {7, 0}});
    CPlaneBC symmetric;
    symmetric.symmetry = 1;
    struct Case {
        const char* what;
        CPlaneBC bc;
        // 48 bytes of fields, plus 8 and another 8 per point for a table in use: two points give
        // 48 + 8 + 16 = 72.
        long long bytes;
    } cases[] = {
        {"fields", all, 48},
        {"temperature table", tempTable, 48 + 8 + 16},
        {"flux table", fluxTable, 48 + 8 + 24},
        {"symmetry", symmetric, 48},
    };
    // Not a const reference, because save changes the face.
    for (Case& c : cases) {
        ZifTemp file("plane");
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return c.bc.save(f) == 1; })) << c.what;
        EXPECT_EQ(c.bc.fluidKind, 7) << c.what;
        CPlaneBC back;
        // A value other than the default, so that the 7 expected below has to come from load.
        back.fluidKind = 12;
        // 1.02 is above 1.004 and so selects the current layout.
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f); }), c.bytes) << c.what;
        EXPECT_EQ(back.fluidKind, 7) << c.what;
        EXPECT_EQ(TextOf(back), TextOf(c.bc)) << c.what;
        EXPECT_EQ(back.constFluxFlag, c.bc.constFluxFlag) << c.what;
        EXPECT_EQ(back.constTemperatureFlag, c.bc.constTemperatureFlag) << c.what;
        EXPECT_EQ(back.constVelocityFlag, c.bc.constVelocityFlag) << c.what;
        EXPECT_EQ(back.reserved, c.bc.reserved) << c.what;
        EXPECT_EQ(back.heatFlux, c.bc.heatFlux) << c.what;
        EXPECT_TRUE(VecEqual(back.velocity, c.bc.velocity)) << c.what;
        // Only the temperature case may bring points into this table; its quantity has to survive
        // the loading too.
        EXPECT_EQ(back.temperatureTable.getCount(), c.bc.thermalKind == CPlaneBC::VARIABLE_TEMP ? 2 : 0);
        EXPECT_EQ(back.temperatureTable.quantity, QTY_TEMPERATURE);
    }
}

TEST(DomainFace, LoadRepairsBlockFields) {
    ZifTemp file("plane_fix");
    ASSERT_TRUE(file.write([](ZIF_FILE* f) {
        // Written field by field because save would not store this fluid kind. 4 integers, 5
        // floats and 3 integers make the 48 bytes expected below.
        BlockWriter w(f);
        w.i32(1), w.i32(1), w.i32(1), w.i32(5); // symmetry 5
        for (int i = 0; i < 5; ++i)
            w.f32(0);
        w.i32(0), w.i32(11), w.i32(0); // fluid kind 11
        return w.ok();
    }));
    CPlaneBC bc;
    // Exactly 1.004 already counts as the current layout.
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return bc.load(f, 1.004f); }), 48);
    EXPECT_EQ(bc.symmetry, 0);
    EXPECT_EQ(bc.fluidKind, 7);
}

// Before version 1.004 the velocity was one float and the tables followed their constant
// flags; the face then loads with zero velocity.
TEST(DomainFace, Version1003Block) {
    ZifTemp file("plane_1003");
    // The older layout has to be put together here, as save writes only the current one.
    CPolyData flux, temp, vel;
    flux.setPoints({{0, 100}});
    temp.setPoints({{0, 700}, {1, 710}});
    vel.setPoints({{0, 0.2f}});
    ASSERT_TRUE(file.write(
        [&](ZIF_FILE* f) {
            BlockWriter w(f);
            w.i32(0), w.i32(0), w.i32(0), w.i32(0); // every constant flag 0
            w.f32(50), w.f32(600), w.f32(4.5f);     // flux, temperature, one velocity float
            w.i32(3), w.i32(0), w.i32(9);           // reserved, fluid kind 0, thermal kind 9
            bool ok = w.ok() && flux.save(f) == 1 && temp.save(f) == 1;
            for (int c = 0; c < 3; ++c)
                ok = ok && vel.save(f) == 1;
            // A marker right behind the block: reading 77 afterwards shows that load took neither
            // too few nor too many bytes.
            w.i32(77);
            return ok && w.ok();
        },
        0));
    CPlaneBC bc;
    // Not zero, so the zero velocity expected later must have been set by load.
    bc.velocity = Float3(1, 1, 1);
    int32_t after = 0;
    file.read([&](ZIF_FILE* f) {
        // Ten fields of 4 bytes, a flux table with one point (16), a temperature table with two
        // (24) and three velocity tables with one point each (48) add up to 128.
        EXPECT_EQ(bc.load(f, 1.003f), 40 + 16 + 24 + 3 * 16);
        BlockReader r(f);
        after = r.i32();
        return 0;
    });
    EXPECT_EQ(after, 77);
    EXPECT_TRUE(VecEqual(bc.velocity, Float3(0, 0, 0)));
    EXPECT_EQ(bc.fluidKind, 7);
    // The stored kind 9 lies outside 0 to 6 and becomes Normal.
    EXPECT_EQ(bc.thermalKind, 0);
    EXPECT_EQ(bc.reserved, 3);
    EXPECT_EQ(bc.heatFlux, 50.0f);
    EXPECT_EQ(bc.heatFluxTable.getCount(), 1);
    EXPECT_EQ(bc.temperatureTable.getCount(), 2);
    EXPECT_EQ(bc.velocityTable[2].getCount(), 1);

    // 64 bytes cover the fields, the flux table and the first 8 of the temperature table's 24.
    // Loading thus fails after the flux table has been read, and the checks below show that none
    // of it reaches the face.
    file.truncate(40 + 16 + 8);
    CPlaneBC keep = Thermal(CPlaneBC::ADIABATIC);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return keep.load(f, 1.003f); }), -1);
    EXPECT_EQ(keep.thermalKind, CPlaneBC::ADIABATIC);
    EXPECT_EQ(keep.heatFluxTable.getCount(), 0);
}

TEST(DomainFace, AssignCopiesEverything) {
    CPlaneBC src = Thermal(CPlaneBC::VARIABLE_FLUX);
    src.heatFluxTable.setPoints({{0, 3}});
    // This table is not in use for the face's kinds, yet assign has to copy it with its label.
    src.velocityTable[2].setPoints({{1, 2}});
    src.velocityTable[2].label = "Vz";
    src.reserved = 4;
    src.symmetry = 1;
    src.velocity = Float3(1, 2, 3);
    CPlaneBC dst;
    dst.assign(src);
    EXPECT_EQ(dst.reserved, 4);
    EXPECT_EQ(dst.velocityTable[2].getLabel(), "Vz");
    EXPECT_TRUE(VecEqual(dst.velocity, src.velocity));
    // A symmetry face writes nothing but its flag, so both are cleared to let the comparison reach
    // the velocity and flux records.
    dst.symmetry = 0;
    src.symmetry = 0;
    EXPECT_EQ(TextOf(dst), TextOf(src));
    // Self-assignment must not lose the points.
    dst.assign(dst);
    EXPECT_EQ(dst.heatFluxTable.getCount(), 1);
}

TEST(DomainFace, Summary) {
    CTextXML root("root");
    CPlaneBC bc = Thermal(CPlaneBC::VARIABLE_TEMP);
    bc.temperatureTable.setPoints({{0, 700}});
    bc.velocity = Float3(1, 0, 0.5f);
    bc.addSummary(&root, 3);
    // Index 9 is no face and gives the direction "?". This face is a temporary, gone before the
    // tree is written out below.
    CPlaneBC().addSummary(&root, 9);
    ASSERT_EQ(root.GetChildren().size(), 3u); // PlaneBC, its series, the next PlaneBC
    std::string out;
    for (const CElem* e : root.GetChildren())
        CTextXML::WriteText(e, 0, out);
    // The flag and the constant appear under the same name, one after the other. The series stands
    // between the two faces because it is a sibling of the first one.
    EXPECT_EQ(out, "\n[PlaneBC]\nConstant Temperature : TRUE\nConstant Temperature : 0\n"
                   "Constant Velocity : TRUE\nConstant Velocity : 1, 0, 0.5\nConstant Flux : TRUE\n"
                   "Constant Flux : 0\nSymmetry : FALSE\nDirection : +Y\nFluid Type : 7\nThermal Type : 3\n"
                   "\n[Value Series]\nDependency : Time\nData Count : 1\n0, 700\n"
                   "\n[PlaneBC]\nConstant Temperature : TRUE\nConstant Temperature : 0\n"
                   "Constant Velocity : TRUE\nConstant Velocity : 0, 0, 0\nConstant Flux : TRUE\n"
                   "Constant Flux : 0\nSymmetry : FALSE\nDirection : ?\nFluid Type : 7\nThermal Type : 0\n");
}
