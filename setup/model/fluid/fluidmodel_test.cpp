#include "setup/model/fluid/fluidmodel.h"

#include "common/io/textxml.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/polydata.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using testsupport::SameValues;
using testsupport::Text;
using testsupport::ZifTemp;

namespace {

template <class M> std::string TextOf(const M& m) {
    return Text([&](CSetupFile& f) { m.writeText(f); });
}
template <class M> std::string BinaryOf(const M& m) {
    return Text([&](CSetupFile& f) { m.writeBinary(f); });
}

// Expected binary records, built value by value.
struct Bin {
    std::string bytes;
    Bin& i(int32_t v) {
        bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bin& f(float v) {
        bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
};

template <class M> std::string SummaryOf(const M& m) {
    CTextXML root("root");
    m.addSummary(&root);
    std::string out;
    CTextXML::WriteText(root.GetChildren().front(), 0, out);
    return out;
}

CViscoMdl Visco(int model) {
    CViscoMdl m;
    m.model = model;
    return m;
}

const char* const kViscoLabel = "[VISCOSITY]\n";
const char* const kTurbLabel = "[TURBULENCE](ON/OFF,Model,Turbin,Lengscale,Prt)\n";
const char* const kSurfLabel = "[SURFACE_TENSION](ON/OFF,Sigma,Wall_ON/OFF,Wangle(degree))\n";

} // namespace

TEST(FluidModels, NewModelsWriteZeroRecords) {
    EXPECT_EQ(TextOf(CViscoMdl()), std::string(kViscoLabel) + "0\n");
    EXPECT_EQ(TextOf(CTurbulMdl()), std::string(kTurbLabel) + "0\n");
    EXPECT_EQ(TextOf(CSurTenMdl()), std::string(kSurfLabel) + "0\n");
    for (const std::string& b : {BinaryOf(CViscoMdl()), BinaryOf(CTurbulMdl()), BinaryOf(CSurTenMdl())})
        EXPECT_EQ(b, Bin().i(0).bytes);
}

// Text puts the law constants before the range, binary the range first.
TEST(FluidModels, ViscosityRecordsByModel) {
    CViscoMdl bingham = Visco(CViscoMdl::BINGHAM);
    bingham.binghamNu = 2;
    bingham.binghamTau = 3;
    bingham.binghamLow = 600;
    bingham.binghamHigh = 700;
    CViscoMdl power = Visco(CViscoMdl::POWERLAW);
    power.powerNu = 4;
    power.powerN = 0.5f;
    CViscoMdl ellis = Visco(CViscoMdl::ELLIS);
    ellis.ellisNu = 1;
    ellis.ellisAlpha = 2;
    ellis.ellisTau = 3;
    ellis.ellisLow = 4;
    struct Case {
        const char* what;
        CViscoMdl model;
        std::string text;
        std::string binary;
    } const cases[] = {
        {"material", Visco(0), "0\n", Bin().i(0).bytes},
        {"effective", Visco(1), "1 8.000000e+00 3.000000e-01 1.000000e+00 1.000000e+10\n",
         Bin().i(1).f(8).f(0.3f).f(1).f(1e10f).bytes},
        {"bingham", bingham, "2 2.000000e+00 3.000000e+00 6.000000e+02 7.000000e+02\n",
         Bin().i(2).f(600).f(700).f(2).f(3).bytes},
        {"carreau defaults", Visco(3),
         "3 3.500000e+01 4.500000e-01 5.000000e-03 7.500000e-01 0.000000e+00 1.000000e+10\n",
         Bin().i(3).f(0).f(1e10f).f(35).f(0.45f).f(0.005f).f(0.75f).bytes},
        {"power law", power, "4 4.000000e+00 5.000000e-01 0.000000e+00 1.000000e+10\n",
         Bin().i(4).f(0).f(1e10f).f(4).f(0.5f).bytes},
        {"ellis", ellis, "5 1.000000e+00 2.000000e+00 3.000000e+00 4.000000e+00 1.000000e+10\n",
         Bin().i(5).f(4).f(1e10f).f(1).f(2).f(3).bytes},
        // An unknown code keeps both forms in step: the code and nothing more.
        {"unknown", Visco(9), "9\n", Bin().i(9).bytes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextOf(c.model), kViscoLabel + c.text) << c.what;
        EXPECT_EQ(BinaryOf(c.model), c.binary) << c.what;
    }
}

TEST(FluidModels, TurbulenceAndSurfaceTensionRecords) {
    CTurbulMdl wilcox;
    wilcox.enable = 1;
    wilcox.modelType = CTurbulMdl::WILCOX_K_E;
    CTurbulMdl decaying = wilcox;
    decaying.modelType = CTurbulMdl::RNG_K_E;
    decaying.decay = 1;
    decaying.solidusTemperature = 540;
    decaying.liquidusTemperature = 610;
    CSurTenMdl noWall;
    noWall.enable = 1;
    noWall.contactAngle = 45; // not written without wall adhesion
    CSurTenMdl wall = noWall;
    wall.wallAdhesion = 1;
    wall.stored = 0.8f; // never written
    const std::string turbLine = " 5.000000e-02 2.000000e-02 1.000000e+00\n";
    struct Case {
        const char* what;
        std::function<std::string()> text, binary;
        std::string expected;
    } const cases[] = {
        {"turbulence, decay off", [&] { return TextOf(wilcox); }, [&] { return BinaryOf(wilcox); },
         kTurbLabel + ("1 2" + turbLine) + "0\n"},
        {"turbulence, decay on", [&] { return TextOf(decaying); }, [&] { return BinaryOf(decaying); },
         kTurbLabel + ("1 1" + turbLine) + "1 5.400000e+02 6.100000e+02\n"},
        {"surface tension, no wall", [&] { return TextOf(noWall); }, [&] { return BinaryOf(noWall); },
         std::string(kSurfLabel) + "1 0\n"},
        {"surface tension, wall", [&] { return TextOf(wall); }, [&] { return BinaryOf(wall); },
         std::string(kSurfLabel) + "1 1 4.500000e+01\n"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text();
        EXPECT_EQ(text, c.expected) << c.what;
        // The label is text only; the rest carries the binary form's values in its order.
        EXPECT_TRUE(SameValues(text.substr(text.find('\n') + 1), c.binary())) << c.what;
    }
}

// One round trip over the three blocks, each from an object with every field changed: the
// loaded object writes the same records and summary as the saved one.
TEST(FluidModels, ProjectBlocksRoundTrip) {
    CViscoMdl visco = Visco(CViscoMdl::CARREAU);
    visco.nonNewtonian = 1;
    visco.reserved = 17;
    float v = 1.0f;
    visco.binghamLow = v++, visco.binghamHigh = v++, visco.binghamNu = v++, visco.binghamTau = v++;
    visco.carreauLow = v++, visco.carreauHigh = v++, visco.carreauNu = v++, visco.carreauN = v++;
    visco.carreauNuInf = v++, visco.carreauLambda = v++, visco.effectiveC1 = v++, visco.effectiveC2 = v++;
    visco.ellisLow = v++, visco.ellisHigh = v++, visco.ellisNu = v++, visco.ellisAlpha = v++;
    visco.ellisTau = v++, visco.powerLow = v++, visco.powerHigh = v++, visco.powerNu = v++,
    visco.powerN = v++;
    CTurbulMdl turb;
    turb.enable = 1, turb.decay = 1, turb.liquidusTemperature = 615, turb.solidusTemperature = 550;
    turb.constType = 3, turb.modelType = 2;
    CSurTenMdl surf;
    surf.enable = 1, surf.wallAdhesion = 1, surf.stored = 0.9f, surf.contactAngle = 120, surf.type = 4;

    ZifTemp file("fluid_models");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return visco.save(f) + turb.save(f) + surf.save(f) == 3; }));
    // 1.002 is the first version with the whole viscosity record.
    for (float version : {1.002f, 1.02f}) {
        SCOPED_TRACE(version);
        CViscoMdl visco2;
        CTurbulMdl turb2;
        CSurTenMdl surf2;
        long long sizes[3] = {};
        file.read([&](ZIF_FILE* f) {
            sizes[0] = visco2.load(f, version);
            sizes[1] = turb2.load(f);
            sizes[2] = surf2.load(f);
            return 0;
        });
        EXPECT_EQ(sizes[0], 100);
        EXPECT_EQ(sizes[1], 24);
        EXPECT_EQ(sizes[2], 28);
        EXPECT_EQ(visco2.reserved, 17);
        EXPECT_EQ(TextOf(visco2), TextOf(visco));
        EXPECT_EQ(BinaryOf(visco2), BinaryOf(visco));
        EXPECT_EQ(SummaryOf(visco2), SummaryOf(visco));
        EXPECT_EQ(TextOf(turb2), TextOf(turb));
        EXPECT_EQ(SummaryOf(turb2), SummaryOf(turb));
        EXPECT_EQ(turb2.constType, 3);
        EXPECT_EQ(surf2.stored, 0.9f);
        EXPECT_EQ(surf2.type, 4);
        EXPECT_EQ(SummaryOf(surf2), SummaryOf(surf));
    }
}

// Blocks as older versions wrote them: a version 1.001 viscosity block holds the integers
// only, and a table flag announces a table that is stepped over.
TEST(FluidModels, OlderBlocksAndAnnouncedTables) {
    ZifTemp file("fluid_old");
    ASSERT_TRUE(file.write(
        [](ZIF_FILE* f) {
            BlockWriter w(f);
            w.i32(5), w.i32(1), w.i32(CViscoMdl::BINGHAM), w.i32(2); // version 1.001, table follows
            CPolyData t;
            t.setPoints({{0, 1}, {2, 3}});
            const bool table = t.save(f) == 1;
            w.i32(1), w.i32(0), w.f32(0), w.f32(30), w.i32(0), w.i32(0), w.i32(1); // surface tension
            const bool table2 = t.save(f) == 1;
            w.i32(99); // the next block's first field
            return w.ok() && table && table2;
        },
        0));
    CViscoMdl visco;
    CSurTenMdl surf;
    int32_t next = 0;
    file.read([&](ZIF_FILE* f) {
        EXPECT_EQ(visco.load(f, 1.001f), 16 + 8 + 16);
        EXPECT_EQ(surf.load(f), 28 + 8 + 16);
        BlockReader r(f);
        next = r.i32();
        return 0;
    });
    EXPECT_EQ(next, 99);
    EXPECT_EQ(visco.model, CViscoMdl::BINGHAM);
    EXPECT_EQ(visco.reserved, 5);
    EXPECT_EQ(visco.carreauNu, 35.0f); // parameters keep their defaults
    EXPECT_EQ(visco.binghamHigh, 1e10f);
    EXPECT_EQ(surf.contactAngle, 30.0f);
    EXPECT_EQ(surf.tableFlag, 1);

    // Saved again, the announced table is still followed by a (now empty) table block.
    ZifTemp again("fluid_again");
    ASSERT_TRUE(again.write([&](ZIF_FILE* f) { return surf.save(f) == 1 && visco.save(f) == 1; }));
    CSurTenMdl surf2;
    CViscoMdl visco2;
    again.read([&](ZIF_FILE* f) {
        EXPECT_EQ(surf2.load(f), 28 + 8);
        EXPECT_EQ(visco2.load(f, 1.02f), 100);
        return 0;
    });
    EXPECT_EQ(visco2.model, CViscoMdl::BINGHAM);
    EXPECT_EQ(visco2.tableFlag, 0);
}

TEST(FluidModels, ShortBlocksLeaveModelsUnchanged) {
    ZifTemp file("fluid_short");
    CViscoMdl visco = Visco(CViscoMdl::ELLIS);
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return visco.save(f) == 1; }, 0));
    file.truncate(60);
    CViscoMdl v;
    CTurbulMdl t;
    t.enable = 1;
    CSurTenMdl s;
    s.type = 7;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return v.load(f, 1.02f); }), -1);
    EXPECT_EQ(v.model, 0);
    file.truncate(20);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return t.load(f); }), -1);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return s.load(f); }), -1);
    EXPECT_EQ(t.enable, 1);
    EXPECT_EQ(s.type, 7);
}

TEST(FluidModels, Summaries) {
    CTurbulMdl turb;
    turb.enable = 1;
    turb.liquidusTemperature = 612.5f;
    turb.modelType = 1;
    EXPECT_EQ(SummaryOf(turb), "\n[Turbulence Model]\nEnable : TRUE\nDecay : FALSE\nLiq. Temp : 612.5\n"
                               "Sol. Temp : 0\nConst Type : 0\nType : 1\n");
    CSurTenMdl surf;
    surf.wallAdhesion = 1;
    surf.contactAngle = 90;
    EXPECT_EQ(SummaryOf(surf), "\n[Surface Tension Model]\nEnable : FALSE\nWall Adhension : TRUE\n"
                               "Contact Angle : 90\nType : 0\n");
    const std::string visco = SummaryOf(Visco(CViscoMdl::CARREAU));
    EXPECT_EQ(visco.substr(0, 64), "\n[Thixo Model]\nNon Newtonian : 0\nModel : 3\nBingham - Low : 0\nBin");
    EXPECT_NE(visco.find("\nCarreau - Nulnf : 0.005\nCarreau - Lambda : 0.75\nEffective - C1 : 8\n"),
              std::string::npos);
    EXPECT_NE(visco.find("\nPowerlaw - n : 0\n"), std::string::npos);
}
