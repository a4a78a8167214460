// A whole set-up file of every section this reader owns, written by the tests' own writer
// in both encodings: the same state and echo from each, every byte consumed, and a clean
// input error wherever the binary form is cut.
#include "compute/input/conditionreader.h"
#include "compute/input/solverinput.h"
#include "compute/input/testwriter_test.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tn::compute;
using tn::compute::test::SetupBytes;
using tn::compute::test::TempProject;

namespace {

using SectionFn = void (*)(ConditionContext&);

// The sections in driver order; the stopper section belongs to the module readers and is
// left out of this fixture.
const SectionFn kReaders[] = {
    ReadSolverControl, ReadEndCondition, ReadOutputConditions, ReadMaterials, ReadDomainBoundaryConditions,
    ReadGates, ReadParticleTracing, ReadPouringBasin, ReadViscosityModel, ReadTurbulenceModel, ReadSurfaceTension,
    ReadShrinkageModel, ReadMicrostructureModel, ReadSensors, ReadGravityForce, ReadRotationalForce,
    ReadElectroMagneticForce, ReadCyclicCasting, ReadChannels, ReadOutlets, ReadPlunger, ReadBiscuitGravity,
    ReadRolls, ReadStalks, ReadVolumeGates, ReadSpeciesTransfer, ReadBackFlow, ReadBackPressure,
    ReadInductionHeating, ReadOxideInclusionTracking, ReadFastHeatSolver, ReadAdditionalPouring,
    ReadVariableAirTemperature, ReadFillingEndCriterion, ReadOxideInclusionAux, ReadFilters,
    ReadCentrifugalCasting, ReadFastFlow, ReadFloatingExotherm,
};

void WriteProject(SetupBytes& w) {
    w.Label("[PROCESS_TYPE]").I(0).Label("[RUN_MODE]").I(3).Label("[SOLVING_SCHEME]").I(1);
    w.Label("[CONVERGENCE_CRITERIA]").F(0.001f).F(0.0005f).Label("[MAXIMUM_ITERATION]").I(120).I(90);
    w.Label("[RELAXATION_FACTOR]").F(1.7f).F(1.5f).Label("[INITIAL_TIME_STEP]").F(0.001f).F(0.9f).F(0.8f).F(5);
    w.Label("[CONVECTION_SCHEME]").F(0.5f).Label("[SLIP_FACTOR]").F(0.4f).Label("[HEAT_IMPLICITY_FACTOR]").F(1);
    w.Label("[OBSTACLE]").I(1).Label("[END_CONDITION]").I(2).F(95);
    w.Label("[OUTPUT_FILLING]").I(2).F(50).F(100).Label("[OUTPUT_SOLID]").I(1).F(50).Label("[OUTPUT_TIME]").I(0);
    // Materials: air, cast, mould, channel medium.
    const char* names[4] = {"Air", "AC4C", "SKD61", "Water"};
    const float density[4] = {1.2f, 2700, 7800, 1000};
    w.Label("[MATERIAL]").I(4).NewLine();
    for (int e = 0; e < 4; ++e) {
        w.I(e).NameLine(names[e]);
        w.Table(-1, {{0, density[e]}}).Table(3, {{20, 900}, {700, 1100}}).Table(-1, {{0, 100}});
        w.Table(-1, {{0, 610}}).Table(-1, {{0, 550}}).Table(-1, {{0, 390000}}).Table(-1, {{0, 0.001f}});
        w.Table(-1, {{0, 1e10f}}).Table(-1, {{0, 5}}).Table(-1, {{0, 0.5f}}).Table(-1, {{0, 0.9f}});
        w.Table(-1, {}).Table(-1, {}).Table(-1, {}).Table(-1, {{0, e == 1 ? 700.0f : 25.0f}});
    }
    w.Label("[HEAT_TRANSFER_COEFFICIENT]");
    for (int r = 0; r < 4; ++r) {
        w.I(r).NewLine();
        for (int c = 0; c < 4; ++c)
            w.I(c).Table(3, {{0, r == c ? 0.0f : 0.05f}});
    }
    w.Label("[DOMAIN_BOUNDARY_CONDITION]").I(1).I(1).I(1).I(1).I(0).Table(0, {}).Table(0, {}).Table(0, {}).I(2).Table(0, {{0, 20}}).I(1);
    w.Label("[GATE]").I(1);
    if (w.binary())
        w.I(6).I(2).I(2).I(4).I(4);
    else
        w.F(6).F(2).F(2).F(4).F(4);
    w.I(0).Table(0, {{0, 0}}).Table(0, {{0, 0}}).Table(0, {{0, -50}}).I(2).Table(0, {{0, 700}}).I(0).I(0);
    w.Label("[PARTICLE_TRACING]").I(0).I(0);
    w.Label("[POURING_BASIN]").I(0);
    w.Label("[VISCOSITY]").I(2);
    for (float v : w.binary() ? std::vector<float>{0.1f, 100, 2, 30} : std::vector<float>{2, 30, 0.1f, 100})
        w.F(v);
    w.Label("[TURBULENCE]").I(1).I(0).F(0.05f).F(0.01f).F(0.9f).I(0);
    w.Label("[SURFACE_TENSION]").I(1).I(0);
    w.Label("[SHRINKAGE_MODEL]").I(1).F(0.5f);
    w.Label("[MICROSTRUCTURE_MODEL]").I(0).I(0);
    w.Label("[SENSOR]").I(1).I(2).I(2).I(2).F(5).F(5).F(5).Word("TC1");
    w.Label("[GRAVITY_FORCE]").F(0).F(0).F(-980);
    w.Label("[ROTATIONAL_FORCE]").I(0);
    w.Label("[ELECTRO_MAGNETIC_FORCE]").F(0).F(0).F(0);
    w.Label("[CYCLIC_CASTING]").I(0);
    w.Label("[CHANNEL]").I(1).I(0).I(3).F(8).F(300).I(0).I(1).F(1e10f).I(1).F(20).F(20).F(30);
    w.Label("[OUTLET]").I(1).I(5).I(1).I(1).I(2).I(2).I(1);
    w.Label("[PLUNGER]").I(0).Label("[HPDC_BISCUIT_GRAVITY]").I(0);
    w.Label("[ROLL]").I(0).Label("[STALK]").I(0);
    w.Label("[INSIDE_GATE]").I(0).Label("[SPECIES_TRANSFER]").I(1).Word("Si").F(7).F(0.13f).F(1e-8f).F(1e-5f);
    w.Label("[BACK_FLOW_AT_GATE]").I(1).Label("[BACK_PRESSURE]").I(1).F(101325);
    w.Label("[INDUCTION_HEATING]").I(0);
    w.Label("[OXIDE_INCLUSION_TRACKING]").I(1).F(0.5f).Table(3, {{600, 1}}).I(0).F(0.1f);
    w.Label("[SCOPE_USING_CONSTANT_MATERIAL_PROPERTY]").I(0);
    w.Label("[ADDITIONAL_POURING]").I(0).Label("[VARIABLE_AIR_TEMPERATURE]").I(0);
    w.Label("[FILLING_END_CRITERION]").I(1).F(0.98f).Label("[OXIDE_INCLUDION_TRACKING_AUX]").I(0).I(0);
    w.Label("[FILTER]").I(0).I(0).Label("[CENTRIFUGAL_CASTING]").I(0).Label("[FAST_FLOW]").I(0);
    w.Label("[FLOATING EXOTHERMIC]").I(1).Table(0, {{0, 41870}, {60, 0}}).I(0);
    w.NewLine();
}

// Entities 1 cast cavity, 2 mould, 3 channel (material numbers 1, 2, 5).
InputState Model() {
    InputState s;
    SetSolverDefaults(s);
    s.Mesh.EntityCount = 3;
    s.Mesh.EntityMaterial = {0, 1, 2, 5};
    s.Mesh.EntityType = {0, 1, 0, 0};
    BuildCastEntityList(s);
    return s;
}

// Reads every section; the log's text, or the input error's message.
std::string ReadAll(std::string_view bytes, bool binary, InputState& s, const TempProject* p) {
    SetupReader in(bytes, binary, "P.prp");
    std::snprintf(s.Header.VersionTag, 7, "%s", "010008");
    ConditionContext ctx;
    ctx.in = &in;
    ctx.state = &s;
    ctx.paths = p ? &p->paths() : nullptr;
    try {
        for (SectionFn f : kReaders)
            f(ctx);
    } catch (const InputError& e) {
        return std::string("error: ") + e.what();
    }
    EXPECT_TRUE(in.AtEnd()) << (binary ? "binary" : "text") << ": bytes left at " << in.position();
    return p ? p->Log() : std::string();
}

}  // namespace

TEST(WholeFile, TextAndBinaryGiveTheSameStateAndEcho) {
    std::string logs[2];
    InputState states[2] = {Model(), Model()};
    for (bool binary : {false, true}) {
        SetupBytes w(binary);
        WriteProject(w);
        TempProject p(binary ? "whole_b" : "whole_t");
        // Seeds for the fuzz harness: the mode byte, then the file.
        if (const char* seeds = std::getenv("TN_FUZZ_SEED_DIR"))
            std::ofstream(std::filesystem::path(seeds) / (binary ? "whole_binary" : "whole_text"), std::ios::binary)
                << static_cast<char>(binary ? 1 : 0) << w.str();
        logs[binary] = ReadAll(w.str(), binary, states[binary], &p);
        ASSERT_EQ(logs[binary].rfind("error", 0), std::string::npos) << logs[binary];
    }
    const InputState& t = states[0];
    const InputState& b = states[1];
    EXPECT_EQ(t.Control.AnalysisRunMode, 3);
    EXPECT_EQ(b.End.EndType, 2);
    EXPECT_FLOAT_EQ(b.End.SolidEndFraction, 0.95f);
    EXPECT_FLOAT_EQ(t.End.FillingEndFraction, 0.98f);
    EXPECT_FLOAT_EQ(b.End.FillingEndFraction, 0.98f);
    EXPECT_FLOAT_EQ(t.Materials.Air.ReferenceTemperature, 25.0f);
    for (const InputState* s : {&t, &b}) {
        EXPECT_FLOAT_EQ(s->Materials.Entities[1].Density.y[1], 2.7f);
        EXPECT_FLOAT_EQ(s->Models.Viscosity.P[0], 2.0f);
        EXPECT_FLOAT_EQ(s->Models.Viscosity.P[5], 100.0f);
        EXPECT_FLOAT_EQ(s->Inflow.Gates[1].Extent[2], 4.0f);
        EXPECT_FLOAT_EQ(s->Inflow.Gates[1].Velocity[2], -50.0f);
        EXPECT_EQ(s->Models.Sensors.Names[1], "TC1");
        EXPECT_NEAR(s->Channels.Channels[1].Htc[1], s->Channels.Channels[1].Htc[0], 0);
        EXPECT_FLOAT_EQ(s->Process.InitialVoidPressure, 1013250.0f);
        EXPECT_EQ(s->Process.FloatExotherms[1].EntityFlags, (std::vector<int32_t>{0, 1, 0, 0}));
        EXPECT_EQ(s->Modules.GateConditionKind, (std::vector<int32_t>{0, 0}));
    }
    EXPECT_EQ(t.Channels.Channels[1].Htc[1], b.Channels.Channels[1].Htc[1]);
    // The echoes differ only where the encodings do: text names keep their line feed, and the
    // binary oxide echo writes a blank after its line feed.
    std::string text = logs[0], bin = logs[1];
    for (const char* name : {"Air", "AC4C", "SKD61"}) {
        const std::string withLf = std::string("Material Name :  ") + name + "\n\n";
        const auto at = text.find(withLf);
        ASSERT_NE(at, std::string::npos) << name;
        text.erase(at + withLf.size() - 1, 1);
    }
    const std::string blank = "(g/cm^3/sec) : 0.500000\n ";
    const auto at = bin.find(blank);
    ASSERT_NE(at, std::string::npos);
    bin.erase(at + blank.size() - 1, 1);
    EXPECT_EQ(text, bin);
    // The whole echo, checked once by hand against the section texts.
    const std::string golden = TempProject::Read(std::filesystem::path(TN_TESTDATA_DIR) / "wholefile_text.inf");
    if (std::getenv("TN_WRITE_GOLDEN")) std::ofstream(std::filesystem::path(TN_TESTDATA_DIR) / "wholefile_text.inf") << logs[0];
    EXPECT_EQ(logs[0], golden);
}

TEST(WholeFile, BinaryCutAtEveryFourBytesEndsWithAnInputError) {
    SetupBytes w(true);
    WriteProject(w);
    const std::string whole = w.str();
    for (std::size_t cut = 0; cut < whole.size(); cut += 4) {
        InputState s = Model();
        const std::string r = ReadAll(std::string_view(whole).substr(0, cut), true, s, nullptr);
        EXPECT_EQ(r.rfind("error: P.prp: ", 0), 0u) << cut << " " << r;
    }
}

TEST(WholeFile, TextCutAnywhereEndsWithAnInputError) {
    SetupBytes w(false);
    WriteProject(w);
    const std::string whole = w.str();
    // Cut before the last value: whatever remains, reading stops with a message.
    const std::size_t last = whole.find_last_not_of(" \n");
    for (std::size_t cut = 0; cut < last; cut += 7) {
        InputState s = Model();
        const std::string r = ReadAll(std::string_view(whole).substr(0, cut), false, s, nullptr);
        EXPECT_EQ(r.rfind("error: P.prp: ", 0), 0u) << cut << " " << r;
    }
}
