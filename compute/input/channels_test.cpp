// Cooling channels from the set-up file and their XML refinements.
#include "compute/input/conditionreader.h"
#include "compute/input/testwriter_test.h"

#include "common/io/xmlelem.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tn::compute;
using tn::compute::test::RunSection;
using tn::compute::test::SetupBytes;
using tn::compute::test::TempProject;

namespace {

PropertyTable Constant(float v) {
    PropertyTable t;
    t.count = 1;
    t.x = {-273, 0, 1e10f};
    t.y = {v, v, v};
    return t;
}

// Entity 1 cast, entity 2 a water channel (CGS values), two sensors.
InputState Model() {
    InputState s;
    s.Mesh.EntityCount = 2;
    s.Mesh.EntityMaterial = {0, 1, 5};
    s.Materials.Entities.resize(3);
    EntityPropertyRecord& w = s.Materials.Entities[2];
    w.Density = Constant(1.0f);
    w.SpecificHeat = Constant(1.0f);
    w.Conductivity = Constant(0.0015f);
    w.Viscosity = Constant(0.01f);
    SensorSettings& se = s.Models.Sensors;
    se.Count = 2;
    se.I = {0, 4, 7};
    se.J = {0, 5, 8};
    se.K = {0, 6, 9};
    return s;
}

struct Stage {
    float bound;
    int active;
    float q, tin, tout;
};

void WriteChannel(SetupBytes& w, int control, const std::vector<Stage>& stages, int defaultKind = 0) {
    w.Label("[CHANNEL]").I(1).I(defaultKind).NewLine();
    w.I(2).F(10).F(200).I(control).I(static_cast<int32_t>(stages.size())).NewLine();
    for (const Stage& s : stages)
        w.F(s.bound).I(s.active).F(s.q).F(s.tin).F(s.tout).NewLine();
    if (control == 3) w.I(1).I(2).I(3).NewLine();
}

std::string RunXml(InputState& s, int control, const std::vector<Stage>& stages, const std::string& xml,
                   int defaultKind = 0) {
    SetupBytes w(false);
    WriteChannel(w, control, stages, defaultKind);
    TempProject p("chl_xml");
    SetupReader in(w.str(), false, "t.prp");
    CSafePtr<CElem> root(CElem::LoadFromString(xml));
    EXPECT_TRUE(root);
    ConditionContext ctx;
    ctx.in = &in;
    ctx.state = &s;
    ctx.paths = &p.paths();
    ctx.xml = root.get();
    ReadChannels(ctx);
    return p.Log();
}

} // namespace

TEST(Channels, NoChannels) {
    for (bool binary : {false, true}) {
        InputState s = Model();
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[CHANNEL]").I(0); }, ReadChannels, s),
                  "[CHANNEL]\n\tNumber of Channel = 0     \n\n");
    }
}

TEST(Channels, StillWaterGivesTheLaminarNusselt) {
    for (bool binary : {false, true}) {
        InputState s = Model();
        const std::string log = RunSection(
            binary, [](SetupBytes& w) { WriteChannel(w, 1, {{20, 1, 0, 20, 20}, {60, 1, 10, 20, 30}}); },
            ReadChannels, s);
        const ChannelRecord& r = s.Channels.Channels[1];
        EXPECT_FLOAT_EQ(r.Bound[1], 0.2f);
        EXPECT_FLOAT_EQ(r.Bound[2], 0.6f);
        EXPECT_FLOAT_EQ(r.Bound[0], -1e-10f);
        EXPECT_FLOAT_EQ(r.Reynolds[1], 0.0f);
        EXPECT_NEAR(r.Htc[1], 4.364f * 0.0015f / 1.0f, 1e-7);
        EXPECT_FLOAT_EQ(r.Htc[0], r.Htc[1]);
        // Flowing: Re = D ρ Q / (π D²/4) / μ.
        EXPECT_NEAR(r.Reynolds[2], 10.0f / 0.7853982f / 0.01f, 1e-2);
        EXPECT_NEAR(r.Flux[2], 10.0f * 10.0f / (3.1415927f * 1.0f * 20.0f), 1e-5);
        EXPECT_NE(log.find("\t\t\t2  Stage(      20.000 ~      60.000 % ) : "), std::string::npos) << log;
        EXPECT_NE(log.find("\t\t\t\t\tQin(cm^3/s)     Tin(\xE2\x84\x83)    Tout(\xE2\x84\x83)   HTC(cal/cm^2K)"),
                  std::string::npos);
        EXPECT_EQ(log.find("controlled by"), std::string::npos);
    }
}

TEST(Channels, DisabledChannelAndThermocouple) {
    for (bool binary : {false, true}) {
        InputState s = Model();
        std::string log = RunSection(
            binary, [](SetupBytes& w) { WriteChannel(w, 0, {{1e10f, 0, 0, 0, 0}}); }, ReadChannels, s);
        EXPECT_EQ(log, "[CHANNEL]\n\tNumber of Channel = 1     \n\t1 Channel ( Entity :  2 ) \n"
                       "\t\tDiameter : 10.000000 mm\n\t\tLength   : 200.000000 mm\n"
                       "\t\tWorking condition is controlled by time.\n\t\tDisabled\n\n\n");
        InputState t = Model();
        log = RunSection(
            binary,
            [](SetupBytes& w) { WriteChannel(w, 3, {{0, 1, 0, 20, 20}, {200, 1, 5, 20, 25}, {0, 1, 0, 20, 20}}, 3); },
            ReadChannels, t);
        const ChannelRecord& r = t.Channels.Channels[1];
        EXPECT_EQ(r.Active, (std::vector<int32_t>{0, 0, 0, 0, 0}));
        EXPECT_EQ(r.SensorCell[2], 3);
        EXPECT_NE(log.find("\t\tWorking condition is controlled by thermocouple.\n"
                           "\t\tThermocouple Position(x,y,z) : 1,2,3\n\t\t\t\t\tHTC(cal/cm^2K)\n"
                           "\t\t\t1  Stage(       0.000 ~     200.000 deg. ) : "),
                  std::string::npos)
            << log;
    }
}

TEST(Channels, ZeroDiameterIsAnInputError) {
    for (bool binary : {false, true}) {
        InputState s = Model();
        EXPECT_THROW(RunSection(
                         binary,
                         [](SetupBytes& w) { w.Label("[CHANNEL]").I(1).I(0).I(2).F(0).F(200).I(0).I(1).F(1).I(1).F(0).F(0).F(0); },
                         ReadChannels, s),
                     InputError);
    }
}

TEST(ChannelsXml, ChannelModelStagesAndDisabledModelFirst) {
    const std::vector<Stage> stages = {{0, 1, 0, 20, 20}, {10, 1, 0, 20, 20}, {1e10f, 1, 0, 20, 20}};
    InputState off = Model();
    RunXml(off, 0, stages,
           "<TARNOVALIS><CHANNEL_MODEL ENABLE=\"0\"/><CHANNEL_MODEL ENABLE=\"1\"><C UUID=\"2\" TYPE=\"3\"/>"
           "</CHANNEL_MODEL></TARNOVALIS>");
    EXPECT_EQ(off.Channels.Channels[1].Kind[2], 0);

    InputState s = Model();
    const std::string log = RunXml(
        s, 0, stages,
        "<TARNOVALIS><CHANNEL_MODEL ENABLE=\"1\"><C UUID=\"2\" TYPE=\"4\">"
        "<CONTROL ON_TIME=\"5\" OFF_TIME=\"15\" IN_TEMPERATURE=\"20\" OUT_TEMPERATURE=\"30\" VECTOR=\"0 0 1\"/>"
        "<PROPERTY NAME=\"HTC\" DEPENDENCY=\"DISPLACEMENT\"><TABLE>|X|H|\n0 41870\n100 83740\n</TABLE></PROPERTY>"
        "</C></CHANNEL_MODEL></TARNOVALIS>");
    const ChannelRecord& r = s.Channels.Channels[1];
    EXPECT_EQ(s.Channels.DefaultKind, 4);
    EXPECT_FLOAT_EQ(r.Bound[1], 5.0f);
    EXPECT_FLOAT_EQ(r.Bound[2], 15.0f);
    EXPECT_FLOAT_EQ(r.MeanTemperature[2], 25.0f);
    EXPECT_FLOAT_EQ(r.Direction[2][2], 1.0f);
    const PropertyTable& t = r.StageTables[2];
    EXPECT_EQ(t.dependency, 6);
    EXPECT_EQ(t.x, (std::vector<float>{-273, 0, 10, 1e10f}));
    EXPECT_EQ(t.y, (std::vector<float>{1, 1, 2, 2}));
    EXPECT_NE(log.find("\t\t\t2  Stage(       5.000 ~      15.000 sec )\n\t\t\tVariable Heat Transfer for Channel\n"
                       "\t\t\tBy Position\n\t\t\tDirection Vector : (0, 0, 1)\n"
                       "\t\t\t\t\t   0.00000e+00     1.00000e+01\n\t\t\t\t\t   1.00000e+00     2.00000e+00\n"),
              std::string::npos)
        << log;
}

TEST(ChannelsXml, AdvancedInfoSensorsMediaAndDisabledChildren) {
    const std::vector<Stage> stages = {{0, 1, 0, 20, 20}, {10, 1, 0, 20, 20}, {20, 1, 0, 20, 20},
                                       {30, 1, 0, 20, 20}, {1e10f, 1, 0, 20, 20}};
    InputState s = Model();
    const std::string log = RunXml(
        s, 0, stages,
        "<TARNOVALIS><ADVANCED_CHANNEL_INFO>"
        "<C ENABLE=\"0\" ENTITY_ID=\"9\"/>"
        "<C ENABLE=\"1\" ENTITY_ID=\"2\" CONTROL_TYPE=\"1\" REF_SENSOR_ID=\"2\">"
        "<CHL_SWITCH TYPE=\"1\" TIME_ON=\"250\" RANGE=\"20\" FLUX=\"0.00001\" TEMP_INLET=\"20\" TEMP_OUTLET=\"40\">"
        "<CHL_MEDIA TYPE=\"0\"><CHL_PROPERTY NAME=\"DENSITY\" VALUE=\"1000\"/>"
        "<CHL_PROPERTY NAME=\"SPECIFIC_HEAT\" VALUE=\"4187\"/>"
        "<CHL_PROPERTY NAME=\"THERMAL_CONDUCTIVITY\" VALUE=\"0.628\"/>"
        "<CHL_PROPERTY NAME=\"DYNAMIC_VISCOSITY\" VALUE=\"0.001\"/></CHL_MEDIA></CHL_SWITCH>"
        "<CHL_SWITCH TYPE=\"0\" TIME_ON=\"1\" TIME_OFF=\"2\"><CHL_MEDIA TYPE=\"5\" DIRECTION=\"1 0 0\">"
        "<TABLE>|X|H|\n0 4187\n</TABLE></CHL_MEDIA></CHL_SWITCH>"
        "</C></ADVANCED_CHANNEL_INFO></TARNOVALIS>");
    const ChannelRecord& r = s.Channels.Channels[1];
    EXPECT_EQ(r.Control, 3);
    EXPECT_EQ(r.SensorCell[0], 4); // index 2 is out of range: the first sensor
    EXPECT_FLOAT_EQ(r.Bound[1], 230.0f);
    EXPECT_FLOAT_EQ(r.Bound[2], 250.0f);
    EXPECT_FLOAT_EQ(r.FlowRate[2], 10.0f);
    EXPECT_NEAR(r.Reynolds[2], 10.0f / 0.7853982f / 0.01f, 1e-2);
    EXPECT_EQ(r.Kind[4], 3);
    EXPECT_FLOAT_EQ(r.Htc[4], 0.1f);
    EXPECT_EQ(r.StageTables[4].dependency, -1);
    EXPECT_NE(log.find("[WARNING] OLD Format Sensor ID=2 / Max=2 \n"
                       "[ERROR] Sensor Index Out Of Range Sensor ID=2 / Max=2  => ID Set to 0 \n[CHANNEL]\n"),
              std::string::npos)
        << log;
    // More switches than stages is an input error.
    InputState t = Model();
    EXPECT_THROW(RunXml(t, 0, {{1e10f, 1, 0, 20, 20}},
                        "<TARNOVALIS><ADVANCED_CHANNEL_INFO><C ENABLE=\"1\" ENTITY_ID=\"2\"><CHL_SWITCH/>"
                        "</C></ADVANCED_CHANNEL_INFO></TARNOVALIS>"),
                 InputError);
}
