// Fluid and solidification models, sensors, gravity and rotation on both encodings.
#include "compute/input/conditionreader.h"
#include "compute/input/testwriter_test.h"

#include "common/io/xmlelem.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::test::RunSection;
using tn::compute::test::SetupBytes;
using tn::compute::test::TempProject;

// Feeds hand-built sections to the readers in binary and in text form and checks the stored state
// together with the exact echo in the info log. Most tests use RunSection, which takes a writer, a
// reader function and a state and returns the log. Where a test needs an XML companion, a result
// folder or changed paths, it builds the ConditionContext itself. Expected strings include
// trailing blanks and misspelt words, so a change to a log line in the readers has to be made here
// as well.
TEST(Viscosity, BinaryRangeFirstTextParametersFirst) {
    // text and binary hold the same model in the two stream orders, p the six slots expected from
    // either, and echo the full log. For the power law the lower limit goes in as 0.2 and is
    // expected as 1, which checks the floor.
    struct Case {
        int code;
        std::vector<float> text, binary;
        float p[6];
        const char* echo;
    } cases[] = {
        {2, {2.5f, 40, 10, 1000}, {10, 1000, 2.5f, 40}, {2.5f, 40, 0, 0, 10, 1000},
         "[VISCOSITY]\n\tBingham Viscosity Model \n\t\tmu_0  : 2.500000\n\t\ttau_y : 40.000000\n"
         "\t\tRange : 10.000000 ~ 1000.000000 \n\n"},
        {4, {3, 0.5f, 0.2f, 50}, {0.2f, 50, 3, 0.5f}, {3, 0.5f, 0, 0, 1, 50},
         "[VISCOSITY]\n\tPowerLaw Viscosity Model \n\t\tmu_0  : 3.000000\n\t\tn     : 0.500000\n"
         "\t\tRange : 1.000000 ~ 50.000000 \n\n"},
        {3, {1, 2, 3, 4, 5, 6}, {5, 6, 1, 2, 3, 4}, {1, 2, 3, 4, 5, 6},
         "[VISCOSITY]\n\tCarreau Viscosity Model \n\t\tmu_0  : 1.000000\n\t\tn     : 2.000000\n"
         "\t\tmu_oo : 3.000000\n\t\tLamda : 4.000000\n\t\tRange : 5.000000 ~ 6.000000 \n\n"},
        {5, {1, 2, 3, 5, 6}, {5, 6, 1, 2, 3}, {1, 2, 3, 0, 5, 6},
         "[VISCOSITY]\n\tEllis Viscosity Model \n\t\tmu_0  : 1.000000\n\t\talpha : 2.000000\n"
         "\t\ttau_0 : 3.000000\n\t\tRange : 5.000000 ~ 6.000000 \n\n"},
        {1, {7, 8, 5, 6}, {7, 8, 5, 6}, {7, 8, 0, 0, 5, 6},
         "[VISCOSITY]\n\tEffective Viscosity \n\t\tC_1 : 7.000000\n\t\tC_2 : 8.000000\n\n"},
        {0, {}, {}, {0, 0, 0, 0, 0, 0}, "[VISCOSITY]\n\tOriginal Material Viscosity \n\n"},
    };
    for (bool binary : {false, true})
        for (const Case& c : cases) {
            // A fresh state per case keeps the slots a model does not set at zero, as p expects.
            InputState s;
            // Only entity 1 has material entry 1, so it alone should receive the model code.
            // Entity 2 is there to show that other entries are left alone.
            s.Mesh.EntityMaterial = {0, 1, 2};
            s.Materials.Entities.resize(3);
            const std::string log = RunSection(
                binary,
                [&](SetupBytes& w) {
                    w.Label("[VISCOSITY]").I(c.code);
                    for (float v : binary ? c.binary : c.text)
                        w.F(v);
                },
                ReadViscosityModel, s);
            // All six slots are compared, so a value that lands in the wrong slot is caught even
            // when the log does not print it, as with the range of model 1.
            for (int i = 0; i < 6; ++i)
                EXPECT_FLOAT_EQ(s.Models.Viscosity.P[i], c.p[i]) << c.code << " " << i;
            EXPECT_EQ(log, c.echo);
            EXPECT_EQ(s.Materials.Entities[1].ViscosityModel, c.code);
            EXPECT_EQ(s.Materials.Entities[2].ViscosityModel, 0);
        }
}

TEST(Turbulence, ConstantsFollowTheModelEvenWhenDisabled) {
    for (bool binary : {false, true}) {
        InputState s;
        // Switch 1, model 2, three inlet values, then flag 1 with its two extra values. The flag
        // is set so that the longest form of the section is read.
        std::string log = RunSection(
            binary, [](SetupBytes& w) { w.Label("[TURBULENCE]").I(1).I(2).F(0.05f).F(0.01f).F(0.9f).I(1).F(3).F(4); },
            ReadTurbulenceModel, s);
        // 5/9 stands only in the k-omega row, so this proves that row 2 was copied.
        EXPECT_FLOAT_EQ(s.Models.Turbulence.C[3], 5.0f / 9.0f);
        EXPECT_EQ(log, "[TURBULENCE]\n\tModel Type : Wilcox k-omgea  Model \n"
                       "\t\tInlet Turbulence Intensity : 0.050000 \n\t\tInlet Length Scale         : 0.010000 \n"
                       "\t\tTemperature Prandtl Number : 0.900000 \n \n");
        // A new state is needed here: the constants must come from the default model number, not
        // from the run before.
        InputState off;
        log = RunSection(binary, [](SetupBytes& w) { w.Label("[TURBULENCE]").I(0); }, ReadTurbulenceModel, off);
        EXPECT_EQ(log, "[TURBULENCE]\n\tDisabled\n\n");
        EXPECT_FLOAT_EQ(off.Models.Turbulence.C[2], 0.09f);
        // 0.41 belongs to row 0 alone; C[2] = 0.09 would also fit the k-omega row. Together they
        // show that a disabled section still fills the constants.
        EXPECT_FLOAT_EQ(off.Models.Turbulence.C[5], 0.41f);
    }
}

TEST(SurfaceTensionAndShrinkage, EchoAndXmlOverride) {
    for (bool binary : {false, true}) {
        InputState s;
        // Wall adhesion is 1, so the angle follows it in the stream.
        std::string log = RunSection(
            binary, [](SetupBytes& w) { w.Label("[SURFACE_TENSION]").I(1).I(1).F(30); }, ReadSurfaceTension, s);
        EXPECT_EQ(log, "[SURFACE_TENSION]\n\tEnabled\n\tWall adhesion is included \n\tWall adhesion angle : 30.000000 \n \n");
        s.Cast.MainCavityEntity = 1;
        s.Materials.Entities.resize(2);
        // The material value 0.6 differs from both the setup's 0.55 and the XML's 0.65, so the
        // result shows which source won.
        s.Materials.Entities[1].CriticalSolidFraction = 0.6f;
        // PARAMETRIC_MODEL is left out on purpose: the parametric fraction must then keep the
        // value from the setup.
        CElem* root = CElem::LoadFromString(
            "<TARNOVALIS><CRITICAL_FS GRAVITY_SHRINKAGE=\"0.65\" RETAINLED_MELT=\"0.4\"/></TARNOVALIS>");
        ASSERT_NE(root, nullptr);
        // The context holds only a plain pointer to the tree, so the owner has to live until the
        // reader has run.
        CSafePtr<CElem> owned(root);
        // RunSection is not given an XML tree, so the reader, paths and context are put together
        // by hand.
        SetupBytes w(binary);
        w.Label("[SHRINKAGE_MODEL]").I(2).F(0.55f);
        TempProject p("shrink");
        SetupReader in(w.str(), binary, "t");
        ConditionContext ctx;
        ctx.in = &in;
        ctx.state = &s;
        ctx.paths = &p.paths();
        ctx.xml = root;
        ReadShrinkageModel(ctx);
        EXPECT_FLOAT_EQ(s.Run.ParametricCriticalSolidFraction, 0.55f);
        // The fraction was first set to 0.6 from the main cavity's material and then replaced by
        // the XML.
        EXPECT_FLOAT_EQ(s.Run.GravityCriticalSolidFraction, 0.65f);
        EXPECT_FLOAT_EQ(s.Models.Shrinkage.RetainedMelt, 0.4f);
        EXPECT_EQ(p.Log(), "[SHRINKAGE_MODEL]\n\tEnabled\n"
                           "\t\tCritical Solid Fraction for Parametric Shrinkage Model  : 0.550000 \n"
                           "\t\tCritical Solid Fraction for Gravity Shrinkage Model     : 0.650000 \n"
                           "\t\tCritical Solid Fraction for Retained Melt Modulus       : 0.400000 \n \n");
        // An attribute that is not a number is an input error naming element and attribute.
        CSafePtr<CElem> bad(CElem::LoadFromString("<TARNOVALIS><CRITICAL_FS PARAMETRIC_MODEL=\"abc\"/></TARNOVALIS>"));
        // The first reader has already consumed its bytes, so the second pass needs a new one over
        // the same data. State and paths are reused.
        SetupReader in2(w.str(), binary, "t");
        ctx.in = &in2;
        ctx.xml = bad.get();
        // A try block is used instead of EXPECT_THROW because the message text is checked too.
        // FAIL() ends the test if nothing was thrown.
        try {
            ReadShrinkageModel(ctx);
            FAIL();
        } catch (const InputError& e) {
            EXPECT_STREQ(e.what(), "XML companion: element CRITICAL_FS: attribute PARAMETRIC_MODEL: the value does not "
                                   "convert to a number");
        }
    }
}

TEST(Microstructure, BinaryOrderOfTheParametricValues) {
    for (bool binary : {false, true}) {
        InputState s;
        const std::string log = RunSection(
            binary,
            [](SetupBytes& w) {
                w.Label("[MICROSTRUCTURE_MODEL]").I(1);
                // Gibbs-Thomson 1, diffusivity 2, slope 3, partition 4, concentration 5, ...
                for (float v : w.binary() ? std::vector<float>{1, 5, 2, 3, 4, 6, 7}
                                          : std::vector<float>{1, 2, 3, 4, 5, 6, 7})
                    w.F(v);
                // The MT-SK block follows directly: switch, fraction, nuclei function, density,
                // undercooling, deviation, growth function and two factors. Integers and floats
                // alternate, so a wrong read order also mixes up types.
                w.I(1).F(0.1f).I(2).F(1e5f).F(3).F(0.5f).I(4).F(1).F(2);
            },
            ReadMicrostructureModel, s);
        // Each slot must hold its index plus one in both encodings, which proves that the
        // concentration, second in binary, reached slot 4.
        for (int i = 0; i < 7; ++i)
            EXPECT_FLOAT_EQ(s.Models.Microstructure.Parametric[i], float(i + 1));
        EXPECT_EQ(s.Models.Microstructure.GrowthFunction, 4);
        EXPECT_NE(log.find("\t\tLiquidus Slop                : 3.000000 \n"), std::string::npos);
        EXPECT_NE(log.find(" \n\tMT-SK Model setting  \n\t\tSolid Fraction of Invariant     : 0.100000 \n"
                           "\t\tNuclei Generation Function ID   : 2 \n"),
                  std::string::npos);
        // 48 is the length of the expected ending, final blank line included, so the check fails
        // if anything is printed after the last growth factor. Adjust it when that line changes.
        EXPECT_EQ(log.substr(log.size() - 48), "\t\tfactor 2 for Growth Function    : 2.000000 \n \n");
    }
}

TEST(Sensors, RecordsAndEcho) {
    for (bool binary : {false, true}) {
        InputState s;
        const std::string log = RunSection(
            binary,
            [](SetupBytes& w) {
                w.Label("[SENSOR]").I(2);
                // One record is three cell indices, three coordinates and a name, in the order
                // ReadSensors takes them.
                w.I(1).I(2).I(3).F(1.5f).F(2.5f).F(3.5f).Word("S1").NewLine();
                w.I(10).I(20).I(30).F(-1).F(0).F(1).Word("Riser_top").NewLine();
            },
            ReadSensors, s);
        EXPECT_EQ(s.Run.SensorOn, 1);
        // Records count from 1, so the second sensor is at index 2.
        EXPECT_EQ(s.Models.Sensors.Names[2], "Riser_top");
        EXPECT_EQ(log, "[SENSOR]\n\tNumber of Sensor : 2\n\t\t[  1] Sensor information - S1 \n"
                       "\t\t\t    1,     2,     3 [     1.50000,      2.50000,      3.50000]\n"
                       "\t\t[  2] Sensor information - Riser_top \n"
                       "\t\t\t   10,    20,    30 [    -1.00000,      0.00000,      1.00000]\n \n");
    }
}

TEST(Gravity, TiltFileAndShrinkageSwitch) {
    for (bool binary : {false, true}) {
        InputState s;
        // Mode 2 is the case that gets reduced. Gravity and shrinkage volume are both nonzero
        // here, so only the mode can be what clears the switch.
        s.Run.ShrinkageModelMode = 2;
        s.Mesh.EntityMaterial = {0, 1};
        s.Materials.Entities.resize(2);
        s.Materials.Entities[1].ShrinkageVolume = 0.04f;
        SetupBytes w(binary);
        w.Label("[GRAVITY_FORCE]").F(0).F(0).F(-981);
        TempProject p("gravity");
        SetupReader in(w.str(), binary, "t");
        ConditionContext ctx;
        ctx.in = &in;
        ctx.state = &s;
        ctx.paths = &p.paths();
        ReadGravityForce(ctx);
        // The whole content is compared, so the file must hold the six tag characters and no
        // terminator or line break.
        EXPECT_EQ(TempProject::Read(p.dir() / "P_Res" / "P.tlt"), "010002");
        EXPECT_EQ(s.Run.ShrinkageModelMode, 1);
        EXPECT_EQ(s.Run.GravityShrinkageOn, 0);
        EXPECT_FLOAT_EQ(s.Models.Gravity.ShrinkageFraction, 0.04f);
        EXPECT_EQ(p.Log(), "[GRAVITY_FORCE]\n\tGravity for x-dir :    0.00000 \n\tGravity for y-dir :    0.00000 \n"
                           "\tGravity for z-dir : -981.00000 \n \n");

        // Without gravity the history still opens with its tag: before, its records came first,
        // and the post-processor read the file as text.
        InputState zero;
        // Mode 1 does not clear the switch by itself, so the 0 expected below must come from the
        // missing gravity.
        zero.Run.ShrinkageModelMode = 1;
        SetupBytes wz(binary);
        wz.Label("[GRAVITY_FORCE]").F(0).F(0).F(0);
        TempProject pz("nogravity");
        SetupReader inz(wz.str(), binary, "t");
        ConditionContext cz;
        cz.in = &inz;
        cz.state = &zero;
        cz.paths = &pz.paths();
        ReadGravityForce(cz);
        EXPECT_EQ(TempProject::Read(pz.dir() / "P_Res" / "P.tlt"), "010002");
        EXPECT_EQ(zero.Run.GravityShrinkageOn, 0);
        // Counterpart to the case above: the same mode and defaults, but with gravity along one
        // axis, which is enough to leave the switch on.
        InputState on;
        on.Run.ShrinkageModelMode = 1;
        RunSection(binary, [](SetupBytes& w2) { w2.Label("[GRAVITY_FORCE]").F(0).F(-981).F(0); }, ReadGravityForce, on);
        EXPECT_EQ(on.Run.GravityShrinkageOn, 1);
    }
}

TEST(Gravity, TiltFileThatCannotBeCreatedIsReported) {
    InputState s;
    SetupBytes w(false);
    w.Label("[GRAVITY_FORCE]").F(0).F(0).F(-981);
    TempProject p("gravity_fail");
    ProjectPaths paths = p.paths();
    // Only this local copy of the paths is changed, so the project itself stays valid while the
    // result file has no folder to go into.
    paths.resultFolder = "NoSuchFolder";
    SetupReader in(w.str(), false, "t");
    ConditionContext ctx;
    ctx.in = &in;
    ctx.state = &s;
    ctx.paths = &paths;
    // Few attempts and a delay of one millisecond keep the expected failure quick.
    ctx.fileRetries = 2;
    ctx.fileRetryDelayMs = 1;
    EXPECT_THROW(ReadGravityForce(ctx), InputError);
}

TEST(Rotation, RowsGuardsAngleTableAndEcho) {
    for (bool binary : {false, true}) {
        InputState s;
        const std::string log = RunSection(
            binary,
            [](SetupBytes& w) {
                // Rotation on, 0 to 90 degrees, origin (1, 2, 3), kind 0 for time, two rows. The
                // row below gives breakpoint 10 at 60 rpm about (0, 0, 2), then 20 at 120 rpm
                // about (1, 0, 0).
                w.Label("[ROTATIONAL_FORCE]").I(1).F(0).F(90).F(1).F(2).F(3).I(0).I(2);
                w.F(10).F(60).F(0).F(0).F(2).F(20).F(120).F(1).F(0).F(0);
            },
            ReadRotationalForce, s);
        const RotationSettings& r = s.Models.Rotation;
        EXPECT_FLOAT_EQ(r.Speed[1], 6.2831855f);
        // The entered axis has length 2, so -1 checks both the division by the length and the
        // reversed sign.
        EXPECT_FLOAT_EQ(r.AxisZ[1], -1.0f);
        // Slots 0 and 3 are the boundary entries: the first copies the axis of row 1, the last
        // that of row 2.
        EXPECT_FLOAT_EQ(r.AxisZ[0], -1.0f);
        EXPECT_FLOAT_EQ(r.AxisX[3], -1.0f);
        EXPECT_FLOAT_EQ(r.Bp[0], -1e-10f);
        EXPECT_FLOAT_EQ(r.Bp[3], 1e10f);
        EXPECT_FLOAT_EQ(r.Speed[3], 0.0f);
        // The tolerance covers float rounding in the sums. The tiny negative first breakpoint is
        // far too small to show in the result.
        EXPECT_NEAR(r.Angle[1], 10 * 6.2831855f, 1e-4);
        EXPECT_NEAR(r.Angle[2], 10 * 6.2831855f + 10 * 12.566371f, 1e-3);
        EXPECT_FLOAT_EQ(r.Angle[3], r.Angle[2]);
        EXPECT_FLOAT_EQ(r.EndBreakpoint, 20.0f);
        EXPECT_NEAR(r.FinalAngle, 1.5707963f, 1e-6);
        // The echo is in the units of the input again: degrees, revolutions per minute and the
        // axis as entered, without the stored sign.
        EXPECT_EQ(log, "[ROTATIONAL_FORCE]\n\tRotational Force Setting \n\t\tStart Angle :  0.000000 \n"
                       "\t\tFinal Angle :  90.000000 \n\t\tEnding Time :  20.000000 \n"
                       "\t\tRotational Origin(x,y,z) :  ( 1.000000, 2.000000, 3.000000 ) \n"
                       "\t\tRotational Speed & Axis \n\t\t\tRotational Speed & Axis changed by Time \n"
                       "\t\t\tConstant Speed : 60.000000            for 0 ~ 10.000000 in Axis ( 0.000000, 0.000000, "
                       "1.000000 ) \n"
                       "\t\t\tVariable Speed : 60.000000 ~ 120.000000  for 10.000000 ~ 20.000000 in Axis ( 1.000000, "
                       "0.000000, 0.000000 ) \n"
                       "\t\t\tConstant Speed : 120.000000           for 20.000000 ~  in Axis ( 1.000000, 0.000000, "
                       "0.000000 ) \n \n");
        InputState off;
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[ROTATIONAL_FORCE]").I(0); }, ReadRotationalForce, off),
                  "[ROTATIONAL_FORCE]\n\tNo Rotational Force \n \n");
        // The electro-magnetic section is three plain values after its label. The empty string
        // expected here fixes that it leaves no trace in the log.
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[EMF]").F(0).F(0).F(0); }, ReadElectroMagneticForce,
                             off),
                  "");
    }
}
