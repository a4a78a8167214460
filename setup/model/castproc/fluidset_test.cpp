/*
 * Checks the fluid set and flow tracing through the bytes, text and XML they produce. The fluid
 * tests save one configured set, cut the resulting block at known offsets to imitate older or
 * damaged files, and load it into a default set. The flow-tracing tests compare both set-up forms
 * and the XML rules.
 */
#include "setup/model/castproc/fluidset.h"

#include "setup/model/values/blockio.h"
#include "setup/model/castproc/castproctest.h"

using castproctest::Bin;
using castproctest::BlockBytes;
using castproctest::Form;
using castproctest::SummaryOf;
using testsupport::SameValues;

namespace {

// Back pressure and power-law values differ from those of a new set (enable 0, 101325 and powerN
// 0), so a field that was not read shows up in the comparisons.
CFluid Configured() {
    CFluid f;
    f.backPressure.enable = 1;
    f.backPressure.initialPressure = 120000.0f;
    f.viscosity.model = CViscoMdl::POWERLAW;
    f.viscosity.nonNewtonian = 1;
    f.viscosity.powerNu = 0.02f;
    f.viscosity.powerN = 0.7f;
    f.turbulence.enable = 1;
    f.turbulence.modelType = CTurbulMdl::RNG_K_E;
    f.turbulence.decay = 1;
    f.turbulence.solidusTemperature = 555.0f;
    f.turbulence.liquidusTemperature = 615.0f;
    f.surfaceTension.enable = 1;
    f.surfaceTension.wallAdhesion = 1;
    f.surfaceTension.contactAngle = 135.0f;
    return f;
}

// Serves as a fingerprint for comparing sets. It leaves out the back pressure, which the tests
// therefore check separately.
std::string ModelsText(const CFluid& f) {
    return Form([&](CSetupFile& s) { f.writeModelsText(s); });
}

} // namespace

TEST(FluidSet, NewSetHoldsModelDefaults) {
    CFluid f;
    EXPECT_EQ(f.backPressure.enable, 0);
    EXPECT_EQ(f.backPressure.initialPressure, 101325.0f);
    EXPECT_EQ(ModelsText(f), "[VISCOSITY]\n0\n[TURBULENCE](ON/OFF,Model,Turbin,Lengscale,Prt)\n0\n"
                             "[SURFACE_TENSION](ON/OFF,Sigma,Wall_ON/OFF,Wangle(degree))\n0\n");
    // The binary form has no labels: three disabled models give three int32 zeros, 12 bytes.
    EXPECT_EQ(Form([&](CSetupFile& s) { f.writeModelsBinary(s); }), Bin().i(0).i(0).i(0).bytes);
}

// One table over file versions: the block each version holds (built from the current block
// by leaving out what the version lacks, then followed by the next block's first field) and
// what the reader takes from it.
TEST(FluidSet, FluidBlockOverVersions) {
    const CFluid saved = Configured();
    const std::string full = BlockBytes([&](ZIF_FILE* f) { return saved.save(f) == 1; });
    // Viscosity takes bytes 0 to 99, turbulence 100 to 123, surface tension 124 to 151 and back
    // pressure 152 to 159. The cuts below rely on these offsets, so a changed size must stop the
    // test here.
    ASSERT_EQ(full.size(), 100u + 24u + 28u + 8u);
    // The versions sit on both sides of the 1.01 limit and on it, where the back pressure must
    // already be read.
    const struct Case {
        float version;
        bool lawParameters, backPressure;
    } cases[] = {{1.001f, false, false}, {1.009f, true, false}, {1.01f, true, true}, {1.02f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The first 16 viscosity bytes are in every version's block; the 84 after them are the law
        // parameters. The blocks come to 68 bytes for 1.001, 152 for 1.009 and 160 from 1.01 on.
        std::string older = full.substr(0, 16);
        if (c.lawParameters) older += full.substr(16, 84);
        older += full.substr(100, 52);
        if (c.backPressure) older += full.substr(152, 8);
        const std::string next = Bin().i(77).bytes;
        testsupport::ZifTemp file("fluidset");
        ASSERT_TRUE(castproctest::WriteRaw(file, older + next));

        CFluid r;
        int32_t after = 0;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) {
            const long long n = r.load(f, c.version);
            // Read from the same stream straight after the load: a reader that took too many or
            // too few bytes would not find 77 here.
            after = BlockReader(f).i32();
            return n;
        }),
                  static_cast<long long>(older.size()));
        EXPECT_EQ(after, 77); // the reader stopped at the end of the fluid block
        EXPECT_EQ(r.viscosity.model, CViscoMdl::POWERLAW);
        EXPECT_EQ(r.viscosity.powerN, c.lawParameters ? 0.7f : 0.0f);
        EXPECT_EQ(r.turbulence.liquidusTemperature, 615.0f);
        EXPECT_EQ(r.surfaceTension.contactAngle, 135.0f);
        EXPECT_EQ(r.backPressure.enable, c.backPressure ? 1 : 0);
        EXPECT_EQ(r.backPressure.initialPressure, c.backPressure ? 120000.0f : 101325.0f);
        // Without the law parameters powerN is 0 instead of 0.7, so the loaded set cannot match
        // the saved one. At 1.009 the comparison still holds although the back pressure was not
        // loaded, because neither the models' text nor that version's summary contains it.
        if (c.lawParameters) {
            EXPECT_EQ(ModelsText(r), ModelsText(saved));
            EXPECT_EQ(SummaryOf([&](CElem* p) { r.addSummary(p, c.version); }),
                      SummaryOf([&](CElem* p) { saved.addSummary(p, c.version); }));
        }
    }
}

TEST(FluidSet, DamagedBlockLeavesSetUnchanged) {
    const CFluid saved = Configured();
    const std::string full = BlockBytes([&](ZIF_FILE* f) { return saved.save(f) == 1; });
    // 50 ends inside the viscosity block, 130 inside surface tension, and 156 between the two
    // back-pressure fields. The later cuts fail after other members have loaded, which is where a
    // half-loaded set could appear.
    for (std::size_t cut : {50u, 130u, 156u}) {
        SCOPED_TRACE(cut);
        testsupport::ZifTemp file("fluidset_short");
        ASSERT_TRUE(castproctest::WriteRaw(file, full.substr(0, cut)));
        CFluid r;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), -1);
        EXPECT_EQ(ModelsText(r), ModelsText(CFluid()));
        EXPECT_EQ(r.backPressure.enable, 0);
    }
}

TEST(FluidSet, SummaryOrderAndBackPressureByVersion) {
    const CFluid f = Configured();
    const std::string now = SummaryOf([&](CElem* p) { f.addSummary(p, 1.01f); });
    const std::size_t head = now.find("[Advanced Flow Analysis]");
    const std::size_t visco = now.find("[Thixo Model]");
    const std::size_t turb = now.find("[Turbulence Model]");
    const std::size_t surf = now.find("[Surface Tension Model]");
    const std::size_t back = now.find("[Back Pressure]");
    // Needed before the order check: npos is the largest size_t, so a missing back pressure would
    // still satisfy surf < back.
    ASSERT_NE(back, std::string::npos) << now;
    EXPECT_TRUE(head < visco && visco < turb && turb < surf && surf < back) << now;
    EXPECT_NE(now.find("    Initial Pressure : 120000\n"), std::string::npos) << now; // nested one level
    // 1.009 lies just below the limit, so only the back pressure may disappear from the summary.
    const std::string old = SummaryOf([&](CElem* p) { f.addSummary(p, 1.009f); });
    EXPECT_EQ(old.find("[Back Pressure]"), std::string::npos) << old;
    EXPECT_NE(old.find("[Surface Tension Model]"), std::string::npos) << old;
}

TEST(FlowTracing, SetupSection) {
    const struct Case {
        bool enable;
        const char* text;
        std::string binary;
    } cases[] = {{false, "0\n", Bin().i(0).bytes}, {true, "1\n0\n", Bin().i(1).i(0).bytes}};
    for (const Case& c : cases) {
        CFlowTracing t;
        t.enable = c.enable;
        auto [text, binary] =
            condtest::BothForms([&](CSetupFile& f, bool b) { b ? t.writeBinary(f) : t.writeText(f); });
        // writeText gives the section body only, so the label is put in front here to compare the
        // complete section.
        EXPECT_EQ(std::string(CFlowTracing::kSection) + "\n" + text,
                  std::string("[FLOW_TRACING]\n") + c.text);
        EXPECT_EQ(binary, c.binary);
        EXPECT_TRUE(SameValues(text, binary));
    }
    EXPECT_EQ(CFlowTracing().getName(), "FLOW_TRACING");
}

TEST(FlowTracing, XmlThroughFileAndReadingRules) {
    for (bool enable : {true, false}) {
        CFlowTracing t;
        t.enable = enable;
        CElem root("ROOT");
        EXPECT_EQ(t.writeXml(nullptr), 0);
        ASSERT_EQ(t.writeXml(&root), 1);
        auto back = condtest::ThroughFile(root);
        const CElem* e = back->FindChild("FLOW_TRACING");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(condtest::AttrNames(e), std::vector<std::string>{"ENABLE"});
        EXPECT_EQ(condtest::Attr(e, "ENABLE"), enable ? "TRUE" : "FALSE");
        CFlowTracing r;
        // Starts from the opposite value, so the final check passes only if readXml really set the
        // flag.
        r.enable = !enable;
        ASSERT_EQ(r.readXml(e), 1);
        EXPECT_EQ(r.enable, enable);
    }
    // The second element's name has one extra letter and carries ENABLE="TRUE": a comparison by
    // prefix would accept it and switch the flag on.
    std::unique_ptr<CElem> root(
        CElem::LoadFromString("<R><FLOW_TRACING/><FLOW_TRACINGX ENABLE=\"TRUE\"/></R>"));
    ASSERT_NE(root, nullptr);
    CFlowTracing t;
    t.enable = true;
    EXPECT_EQ(t.readXml(root->GetChildren()[0]), 1); // no attribute: the flag stays
    EXPECT_TRUE(t.enable);
    t.enable = false;
    EXPECT_EQ(t.readXml(root->GetChildren()[1]), 0);
    EXPECT_FALSE(t.enable);

    // The element as a stored condition file holds it.
    std::unique_ptr<CElem> file(CElem::Load(TN_TESTDATA_DIR "/conditions.xml"));
    ASSERT_NE(file, nullptr);
    // The flag is still false from the check above, so true can only come from the stored file.
    ASSERT_EQ(t.readXml(file->FindChild("FLOW_TRACING")), 1);
    EXPECT_TRUE(t.enable);
}
