// XML-only module readers: each element read from a real companion text, with its run-mode
// rules and its echo.
#include "compute/input/moduletest_test.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::test::ModuleRun;
using tn::compute::test::SeedEntities;

namespace {

std::string Read(ModuleRun& r, void (*reader)(ConditionContext&, const CElem*)) {
    return r.Run([&](ConditionContext& ctx) { reader(ctx, r.root()); });
}

} // namespace

TEST(CastIronElement, GraphiteByMagnesiumAndEchoOnlyWithTheElement) {
    ModuleRun none("ci0");
    none.Xml("<TARNOVALIS/>");
    EXPECT_EQ(Read(none, ReadCastIron), "");
    EXPECT_EQ(none.state.Optional.CastIron.GraphiteType, 0);

    struct Case {
        const char* xml;
        int graphite;
        float base;
        const char* echoPart;
    } cases[] = {
        {"<CAST_IRON ENABLE=\"0\"><COMPOSITION C=\"3.5\" SI=\"2\" MN=\"0.2\" P=\"0\" MG=\"0.05\" CU=\"0\" CR=\"0\" MO=\"0\"/>"
         "</CAST_IRON>",
         1, 8731.0f, "[Cast Iron Module]\n\tDisabled\n\n"},
        {"<CAST_IRON ENABLE=\"1\"><COMPOSITION C=\"3.5\" SI=\"2\" MN=\"0.2\" P=\"0\" MG=\"0.03\" CU=\"0\" CR=\"0\" MO=\"0\"/>"
         "</CAST_IRON>",
         2, 5.68f, "Graphite Type                           : Flake\n"},
        {"<CAST_IRON ENABLE=\"1\"><MICROSTRUCTURE EUTECTIC_UNDER_COOLING=\"2\" O_S=\"60\" NR=\"0.001\" D0=\"1\" K1=\"0.01\"/>"
         "</CAST_IRON>",
         1, 8731.0f, "Reference Nucleation Density            : 87.31 no./mm^3\n"},
        // A composition without CU changes nothing: Mg stays at its start value 0.042.
        {"<CAST_IRON ENABLE=\"1\"><COMPOSITION C=\"3\" SI=\"2\" MN=\"0\" P=\"0\" MG=\"0.01\" CR=\"0\" MO=\"0\"/></CAST_IRON>",
         1, 8731.0f, "\t\tC: 3.51wt%, Si: 2.13wt%, Mn: 0.03wt%, Mg: 0.042wt%\n"},
    };
    for (const Case& c : cases) {
        ModuleRun r("ci");
        r.Xml(std::string("<TARNOVALIS>") + c.xml + "</TARNOVALIS>");
        const std::string log = Read(r, ReadCastIron);
        EXPECT_EQ(r.state.Optional.CastIron.GraphiteType, c.graphite) << c.xml;
        EXPECT_FLOAT_EQ(r.state.Optional.CastIron.BaseNucleationDensity, c.base);
        EXPECT_NE(log.find(c.echoPart), std::string::npos) << log;
        EXPECT_EQ(r.state.Switches.StayTimeOn, r.state.Optional.CastIron.Enabled);
    }
}

TEST(MisrunAndStressElements, RunModeOneSwitchesThemOff) {
    ModuleRun r("mis");
    r.state.Control.AnalysisRunMode = 1;
    r.state.Modules.PlungerCount = 1;
    r.Xml("<TARNOVALIS><MISRUN ENABLE=\"1\" TYPE=\"2\"/><THERMAL_STRESS ENABLE=\"1\">"
          "<PROPERTY NAME=\"ELASTICITY\" VALUE=\"7e10\"/></THERMAL_STRESS></TARNOVALIS>");
    EXPECT_EQ(Read(r, ReadMisrun), "[Misrun Module]\n\tDisabled\n\tType: Porous Media Method\n"
                                   "\tMinimum Filling Rate: 0.65\n\n");
    Read(r, ReadThermalStress);
    EXPECT_EQ(r.state.Optional.Stress.On, 0);
    EXPECT_EQ(r.state.Optional.Stress.FieldCount, 0);
    r.state.Control.AnalysisRunMode = 2;
    r.state.Modules.PlungerCount = 0;
    Read(r, ReadThermalStress);
    EXPECT_EQ(r.state.Optional.Stress.FieldCount, 7);
    EXPECT_FLOAT_EQ(r.state.Optional.Stress.Elasticity.y[1], 7e10f);
    r.Xml("<TARNOVALIS><MISRUN TYPE=\"1\"/></TARNOVALIS>");
    Read(r, ReadMisrun);
    EXPECT_EQ(r.state.Optional.Misrun.On, 0); // no ENABLE: off
    EXPECT_FLOAT_EQ(r.state.Optional.Misrun.MinFillingRate, 0.2f);
}

TEST(CycleEntityPresetElement, TablesPairsAndDynamicLists) {
    ModuleRun r("pre");
    SeedEntities(r.state, {1, 2, 2});
    r.state.Cyclic.CycleCount = 2;
    r.Xml("<TARNOVALIS><CYCLE_ENTITY_PRESET ENABLE=\"1\"><CYCLE NO=\"2\">"
          "<ENTITY_PRESET ID=\"2\"><INIT_TEMP CONSTANT=\"1\" VALUE=\"200\"/>"
          "<HTC ENTITYID=\"3\" CONSTANT=\"1\" VALUE=\"41870\"/>"
          "<INIT_TEMP_DYN><TABLE><![CDATA[|T|V|\n5 300\n]]></TABLE></INIT_TEMP_DYN></ENTITY_PRESET>"
          "<ENTITY_PRESET ID=\"3\"><INIT_TEMP VALUE=\"150\"/></ENTITY_PRESET>"
          "</CYCLE></CYCLE_ENTITY_PRESET></TARNOVALIS>");
    EXPECT_EQ(Read(r, ReadCycleEntityPresets), "[Cycle Entity Preset]\n\tEnabled\n\n");
    const CyclePresetRecord& c = r.state.Optional.Presets.Cycles[2];
    EXPECT_EQ(c.CycleGiven, 1);
    EXPECT_EQ(r.state.Optional.Presets.Cycles[1].CycleGiven, 0);
    EXPECT_EQ(c.HtFlag1[2], 1); // no HT_TYPE
    EXPECT_EQ(c.TempTable[2].x, (std::vector<float>{-273.0f, 0.0f, 1e10f}));
    EXPECT_EQ(c.TempTable[2].y, (std::vector<float>{200.0f, 200.0f, 200.0f}));
    EXPECT_FLOAT_EQ(c.TempTable[3].y[1], 150.0f); // CONSTANT left out: a constant
    EXPECT_FLOAT_EQ(c.PairTable[c.Pair(2, 3)].y[1], 1.0f);
    EXPECT_FLOAT_EQ(c.PairTable[c.Pair(3, 2)].y[1], 1.0f);
    ASSERT_EQ(c.DynList[2].size(), 3u); // guard, one event, guard
    EXPECT_FLOAT_EQ(c.DynList[2][1].Running, 0.0f);
    EXPECT_FLOAT_EQ(c.DynList[2][2].Running, -1.0f);

    r.Xml("<TARNOVALIS><CYCLE_ENTITY_PRESET/><CYCLE_ENTITY_PRESET ENABLE=\"1\"/></TARNOVALIS>");
    EXPECT_EQ(Read(r, ReadCycleEntityPresets), "[Cycle Entity Preset]\n\tDisabled\n\n");
    r.Xml("<TARNOVALIS><CYCLE_ENTITY_PRESET ENABLE=\"1\"><CYCLE NO=\"3\"/></CYCLE_ENTITY_PRESET></TARNOVALIS>");
    EXPECT_THROW(Read(r, ReadCycleEntityPresets), InputError);
}

TEST(DirSolidChillExotherm, TablesEchoAndModuleRules) {
    ModuleRun r("dse");
    SeedEntities(r.state, {1, 2, 6});
    r.state.Mesh.EntityType[2] = 4;
    r.state.Control.AnalysisRunMode = 3;
    r.Xml("<TARNOVALIS><DIRECTIONAL_SOLIDIFICATION ENABLE=\"1\" DIRECTION=\"6\">"
          "<PROPERTY NAME=\"VELOCITY\" DEPENDENCY=\"TIME\"><TABLE><![CDATA[|t|v|\n0 0.1\n10 0.2\n20 0.3\n]]></TABLE>"
          "</PROPERTY><HEATING_ENTITY><TABLE><![CDATA[|e|\n2\n]]></TABLE></HEATING_ENTITY></DIRECTIONAL_SOLIDIFICATION>"
          "<CHILL_TRACING ENABLE=\"1\" CRITICAL_GAP=\"0.2\"/>"
          "<EXOTHERM_MODEL ENABLE=\"1\"><EXOTHERM UUID=\"3\"><PROPERTY NAME=\"EXOTHERMIC_HEAT\" DEPENDENCY=\"TIME\">"
          "<TABLE><![CDATA[|t|q|\n0 1\n1 2\n2 3\n3 4\n]]></TABLE></PROPERTY></EXOTHERM>"
          "<EXOTHERM UUID=\"3\"><PROPERTY NAME=\"EXOTHERMIC_HEAT\" VALUE=\"2.4\"/></EXOTHERM></EXOTHERM_MODEL>"
          "</TARNOVALIS>");
    const std::string ds = Read(r, ReadDirectionalSolidification);
    EXPECT_EQ(r.state.Optional.DirSolid.HeatingEntity, 2);
    EXPECT_NE(ds.find("\tCasting Velocity :     3 \n\t\t   0.00000e+00     1.00000e+01     2.00000e+01\n"),
              std::string::npos)
        << ds;
    // No plunger: chill tracing is off, but its stream and field count are reset all the same.
    EXPECT_EQ(Read(r, ReadChillTracing), "[Chill Tracing Module]\n\tDisabled\n\n");
    EXPECT_EQ(r.state.Optional.Chill.ThicknessFieldCount, 1);
    EXPECT_TRUE(r.state.Optional.Chill.EntityFlag.empty());
    r.state.Modules.PlungerCount = 1;
    EXPECT_NE(Read(r, ReadChillTracing).find("\tCritical gap: 0.2 mm\n"), std::string::npos);
    EXPECT_FLOAT_EQ(r.state.Optional.Chill.CriticalGap, 0.02f);
    EXPECT_EQ(r.state.Optional.Chill.EntityFlag, (std::vector<int32_t>{0, 0, 1, 0}));

    EXPECT_EQ(Read(r, ReadExothermModel), "[Exotherm Model]\n\tEnabled\n\n");
    const ExothermSettings& ex = r.state.Optional.Exotherm;
    ASSERT_EQ(ex.Count, 2);
    EXPECT_EQ(ex.Records[1].Heat.dependency, 0);
    EXPECT_EQ(ex.Records[1].Heat.count, 4);
    EXPECT_EQ(ex.Records[2].Heat.dependency, -1);
    EXPECT_EQ(ex.Records[2].Heat.x, (std::vector<float>{-273.0f, 0.0f, 1e10f}));
    EXPECT_FLOAT_EQ(ex.Records[2].Heat.y[2], 2.4f);
    EXPECT_EQ(r.state.Modules.ExothermCount, 2);
}

TEST(SolidFractionAirAndCriticalFractions, Elements) {
    ModuleRun r("sf");
    SeedEntities(r.state, {1});
    r.state.Materials.Entities.resize(2);
    r.state.Materials.Entities[0].InitialTemperature = 25.0f;
    r.state.Control.AnalysisRunMode = 3;
    r.Xml("<TARNOVALIS><SOLID_FRACTION ENABLE=\"1\" TYPE=\"GRAPH\"><PROPERTY NAME=\"FS\" DEPENDENCY=\"TEMPERATURE\">"
          "<TABLE><![CDATA[|T|fs|\n500 1.0\n600 0.0\n]]></TABLE></PROPERTY></SOLID_FRACTION>"
          "<AIR_IN_CAST ENABLE=\"1\"/>"
          "<MULTI_CRITICAL_SOLID_FRACTION ENABLE=\"1\"><CRITICAL_SOLID_FRACTION><TABLE><![CDATA[|fs|\n0.3\n0.5\n0.7\n]]>"
          "</TABLE></CRITICAL_SOLID_FRACTION></MULTI_CRITICAL_SOLID_FRACTION></TARNOVALIS>");
    Read(r, ReadAdvancedSolidFraction);
    const PropertyTable& t = r.state.Optional.AdvSolid.Table;
    EXPECT_EQ(r.state.Optional.AdvSolid.Model, 3);
    EXPECT_EQ(t.x, (std::vector<float>{500.0f, 500.0f, 600.0f, 600.0f}));
    EXPECT_EQ(t.y, (std::vector<float>{1.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Read(r, ReadAirInCast), "[Controling Air Temperature in CAST Module]\n\tEnabled\n"
                                      "\tCalculate Air Temperature in CAST : Disabled\n"
                                      "\tInitial Air Temperature in CAST : 25 \u2103\n\n");
    Read(r, ReadMultiCriticalSolidFraction);
    EXPECT_EQ(r.state.Optional.MultiCrit.Fractions, (std::vector<float>{0.0f, 0.3f, 0.5f, 0.7f}));
    // Scheil in a filling-only run: the XML reader switches it off.
    r.state.Control.AnalysisRunMode = 1;
    r.Xml("<TARNOVALIS><SOLID_FRACTION ENABLE=\"1\" TYPE=\"SCHEIL\" MELTING=\"660\"/></TARNOVALIS>");
    EXPECT_EQ(Read(r, ReadAdvancedSolidFraction), "[Advanced Solid Fraction Module]\n\tDisabled\n\n");
}

TEST(CoreGasElement, CoresVentsAndRejectedCores) {
    ModuleRun r("cg");
    SeedEntities(r.state, {1, 2, 3, 2, 3, 2, 2});
    r.state.Control.AnalysisRunMode = 3;
    r.state.Materials.Entities.resize(8);
    for (auto& e : r.state.Materials.Entities) {
        e.Density.count = 1;
        e.Density.x = {0, 0, 1e10f};
        e.Density.y = {1.6f, 1.6f, 1.6f};
    }
    const char* binder = "<BINDER WEIGHT_FRACTION=\"0.03\" DECOMPOSITION_RATE=\"1\" BINDING_ENERGY=\"2\" "
                         "GAS_VISCOSITY=\"0.0002\" GAS_CONSTANT=\"3\"/>";
    r.Xml(std::string("<TARNOVALIS><CORE_GAS ENABLE=\"1\"><CORE UUID=\"3\" PERMEABILITY=\"1e-7\" POROSITY=\"0.4\">") +
          binder + "</CORE><CORE UUID=\"5\" PERMEABILITY=\"1e-7\" POROSITY=\"0.4\">" + binder +
          "</CORE><CORE UUID=\"4\" PERMEABILITY=\"1e-7\">" + binder +
          "</CORE><VENTING><TABLE><![CDATA[|e|\n7\n]]></TABLE></VENTING>"
          "<OPTION ENABLE_GAS_BUBBLE_TRACKING=\"1\" ENABLE_SOLID_SHELL_CHECK=\"1\"/></CORE_GAS></TARNOVALIS>");
    const std::string log = Read(r, ReadCoreGas);
    const CoreGasSettings& cg = r.state.Optional.CoreGas;
    EXPECT_EQ(cg.CoreList, (std::vector<int32_t>{0, 3, 5}));
    EXPECT_EQ(cg.CoreFlag[3] + cg.CoreFlag[5] + cg.CoreFlag[4], 2);
    EXPECT_EQ(cg.VentFlag[7], 1);
    EXPECT_FLOAT_EQ(cg.GasViscosity[4], 0.0002f); // the porosity-less core's binder is kept
    EXPECT_FLOAT_EQ(cg.BinderDensity[3], 1.6f * 0.03f);
    EXPECT_EQ(cg.GasBubbleTracking, 0); // OPTION incomplete
    std::size_t pos = 0, blocks = 0;
    while ((pos = log.find("\t\tBinder wt%        : 3\n", pos)) != std::string::npos) ++blocks, ++pos;
    EXPECT_EQ(blocks, 2u) << log;

    ModuleRun bad("cgbad");
    SeedEntities(bad.state, {1, 2});
    bad.Xml("<TARNOVALIS><CORE_GAS ENABLE=\"1\"><CORE UUID=\"2\" PERMEABILITY=\"1\" POROSITY=\"0.4\"/></CORE_GAS>"
            "</TARNOVALIS>");
    EXPECT_NE(Read(bad, ReadCoreGas).find("[Core Gas Module]\n\tDisabled\n\n"), std::string::npos);
    bad.Xml("<TARNOVALIS><CORE_GAS ENABLE=\"1\"><CORE UUID=\"12\" PERMEABILITY=\"1\" POROSITY=\"0.4\"/></CORE_GAS>"
            "</TARNOVALIS>");
    EXPECT_THROW(Read(bad, ReadCoreGas), InputError);
}

TEST(AirEntrapment, ElementSideFileAndBackPressure) {
    ModuleRun r("ae");
    r.state.Control.AnalysisRunMode = 3;
    r.Xml("<TARNOVALIS><GAS_ENTRAPMENT ENABLE=\"1\"/></TARNOVALIS>");
    Read(r, ReadAirEntrapmentSettings);
    EXPECT_FLOAT_EQ(r.state.Optional.AirEntrapment.C0, 0.0f);
    EXPECT_FLOAT_EQ(r.state.Optional.AirEntrapment.CriticalPressure, 0.0f);

    ModuleRun s("aeside");
    s.state.Control.AnalysisRunMode = 3;
    s.state.End.FillingEndFraction = 0.995f;
    s.Xml("<TARNOVALIS/>");
    s.Side(".air", "C0 3.5\r\nPc 50000\r\n");
    // The side file switches the module (and back pressure) on unasked, so the log names it.
    const std::string log = Read(s, ReadAirEntrapmentSettings);
    const std::size_t named = log.find("\tair entrapment enabled by ");
    ASSERT_NE(named, std::string::npos) << log;
    EXPECT_EQ(log.substr(0, named), "[Air Entrapment Module]\n\tEnabled\n");
    EXPECT_NE(log.find(".air\n\tback pressure switched on for the air regions", named), std::string::npos) << log;
    EXPECT_NE(log.find("\tCoefficient Co: 3.5\n\tCritical Pressure : 50000\n\n", named), std::string::npos) << log;
    EXPECT_EQ(s.state.Optional.AirEntrapment.FieldCount, 2);
    EXPECT_EQ(s.state.Process.BackPressureOn, 1);
    EXPECT_EQ(s.state.Process.BackPressureCellUpdate, 0);
    // Absolute, as [BACK_PRESSURE] sets it: the void cells hold 0 relative to the ambient.
    EXPECT_FLOAT_EQ(s.state.Run.VoidPressure, s.state.Run.AmbientPressure);
    EXPECT_FLOAT_EQ(s.state.End.FillingEndFraction, 0.9999f);
    s.state.Control.AnalysisRunMode = 4;
    Read(s, ReadAirEntrapmentSettings);
    EXPECT_EQ(s.state.Optional.AirEntrapment.On, 0);
    EXPECT_EQ(s.state.Optional.AirEntrapment.FieldCount, 2);
}

TEST(ModuleRunModes, FillingOnlyAndSolidificationOnlySwitchTheirModulesOff) {
    const char* xml =
        "<TARNOVALIS><THERMAL_STRESS ENABLE=\"1\"/><MISRUN ENABLE=\"1\"/><CHILL_TRACING ENABLE=\"1\"/>"
        "<SOLID_FRACTION ENABLE=\"1\" TYPE=\"LINEAR\"/><GAS_ENTRAPMENT ENABLE=\"1\"/>"
        "<CORE_GAS ENABLE=\"1\"><CORE UUID=\"2\" PERMEABILITY=\"1\" POROSITY=\"0.4\"><BINDER WEIGHT_FRACTION=\"0.03\" "
        "DECOMPOSITION_RATE=\"1\" BINDING_ENERGY=\"1\" GAS_VISCOSITY=\"1\" GAS_CONSTANT=\"1\"/></CORE></CORE_GAS>"
        "</TARNOVALIS>";
    struct Module {
        const char* name;
        void (*reader)(ConditionContext&, const CElem*);
        int32_t (*on)(const InputState&);
        bool offInMode1, offInMode4;
    } modules[] = {
        {"thermal stress", ReadThermalStress, [](const InputState& s) { return s.Optional.Stress.On; }, true, false},
        {"misrun", ReadMisrun, [](const InputState& s) { return s.Optional.Misrun.On; }, true, false},
        {"chill tracing", ReadChillTracing, [](const InputState& s) { return s.Optional.Chill.On; }, true, false},
        {"solid fraction", ReadAdvancedSolidFraction, [](const InputState& s) { return s.Optional.AdvSolid.On; }, true,
         false},
        {"shrinkage volume", ReadShrinkageVolumeModule,
         [](const InputState& s) { return s.Switches.ShrinkageVolumeOn; }, true, false},
        {"core gas", ReadCoreGas, [](const InputState& s) { return s.Optional.CoreGas.On; }, true, false},
        {"air entrapment", ReadAirEntrapmentSettings,
         [](const InputState& s) { return s.Optional.AirEntrapment.On; }, false, true},
    };
    for (int mode : {1, 3, 4})
        for (const Module& m : modules) {
            ModuleRun r("modes");
            SeedEntities(r.state, {1, 2});
            r.state.Modules.PlungerCount = 1;
            r.state.Control.AnalysisRunMode = mode;
            r.Xml(xml);
            Read(r, m.reader);
            const bool off = (mode == 1 && m.offInMode1) || (mode == 4 && m.offInMode4);
            EXPECT_EQ(m.on(r.state), off ? 0 : 1) << m.name << " in run mode " << mode;
        }
}
