// Domain faces, gates, particle sources and the pouring basin on both encodings.
#include "compute/input/conditionreader.h"
#include "compute/input/testwriter_test.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tn::compute;
using tn::compute::test::RunSection;
using tn::compute::test::SetupBytes;

using Pts = std::vector<std::pair<float, float>>;

// Both encodings are fed from one script in the face order X-, X+, Y-, Y+, Z-, Z+. A symmetry face
// takes a single int, so if the reader consumed more or less for it, each later face would be read
// from the wrong place.
TEST(DomainFaces, SymmetryReadsOneIntAndFlowFlags) {
    for (bool binary : {false, true}) {
        InputState s;
        const std::string log = RunSection(
            binary,
            [](SetupBytes& w) {
                w.Label("[DOMAIN_BOUNDARY_CONDITION]");
                w.I(1);                                                            // X- symmetry
                // Face X+: three velocity tables that hold only zero, then thermal type 0, which
                // brings no table. All-zero velocities leave PrescribedFlow at 0.
                w.I(0).Table(0, {{0, 0}}).Table(0, {{0, 0}}).Table(0, {{0, 0}}).I(0); // X- normal, no flow
                // Face Y-: the first table reaches 5 at its second point, and that one non-zero
                // value is enough to set PrescribedFlow. Thermal type 2 is followed by its own
                // table.
                w.I(0).Table(0, {{0, 0}, {1, 5}}).Table(-1, {}).Table(-1, {}).I(2).Table(0, {{0, 300}});
                w.I(0).Table(0, {}).Table(0, {}).Table(0, {}).I(3).Table(3, {{20, 0.01f}});
                w.I(1).I(1);
            },
            ReadDomainBoundaryConditions, s);
        const InflowSettings& f = s.Inflow;
        // The symmetry face carries no thermal type in the input; the reader sets 1 itself.
        EXPECT_EQ(f.Faces[0].ThermalType, 1);
        EXPECT_EQ(f.Faces[1].PrescribedFlow, 0);
        EXPECT_EQ(f.Faces[2].PrescribedFlow, 1);
        EXPECT_EQ(s.Run.FacePrescribedFlow[2], 1);
        // Tables are padded at both ends, so the single point from the input sits at index 1 and
        // index 0 is the lower pad at -1e-10.
        EXPECT_FLOAT_EQ(f.Faces[2].Thermal.y[1], 300.0f);
        EXPECT_FLOAT_EQ(f.Faces[2].Thermal.x[0], -1e-10f);
        EXPECT_EQ(f.Faces[3].ThermalType, 3);
        EXPECT_EQ(log, "[DOMAIN_BOUNDARY_CONDITION]\n\tX- Boundary Condition : Symmetry \n"
                       "\tX+ Boundary Condition : Normal \n\tY- Boundary Condition : Normal \n"
                       "\tY+ Boundary Condition : Normal \n\tZ- Boundary Condition : Symmetry \n"
                       "\tZ+ Boundary Condition : Symmetry \n\n");
    }
}

namespace {

// Gate 1: X+ with a pressure table; gate 2: Z- velocity with direct pouring and a sensor table.
void WriteGates(SetupBytes& w) {
    w.Label("[GATE]").I(2).NewLine();
    // Binary holds direction and extents as int32 while the text form is read as floats, so the
    // helper picks the type and the rest of the gate record can share one script.
    const auto geometry = [&w](int dir, int a, int b, int c, int d) {
        if (w.binary())
            w.I(dir).I(a).I(b).I(c).I(d);
        else
            w.F(float(dir)).F(float(a)).F(float(b)).F(float(c)).F(float(d));
    };
    geometry(2, 3, 4, 10, 12);
    // Flow kind 1 is pressure. Three tables follow as they do for velocity, although the echo
    // prints just the first.
    w.I(1).Table(0, {{0, 2000000}}).Table(0, {{0, 0}}).Table(0, {{0, 0}});
    // Thermal type 2 during filling brings a table, type 0 afterwards brings none, and the last 0
    // turns direct pouring off. None of this gate's flow tables has dependency 7, so no sensor
    // cell follows.
    w.I(2).Table(0, {{0, 700}}).I(0).I(0);
    geometry(5, 1, 2, 3, 4);
    // Three dependencies in one velocity gate: filling ratio, constant (-1) and base sensor (7).
    // The 7 is what makes the reader expect the three sensor indices at the end of the record.
    w.I(0).Table(1, {{0, 0}, {50, 10}}).Table(-1, {{0, 0}}).Table(7, {{0, 50}});
    // Adiabatic (1) has no table, heat flux (3) has one. Then come the direct pouring flag, centre
    // and radius in mm, and the sensor cell 4, 5, 6.
    w.I(1).I(3).Table(0, {{0, 0.5f}}).I(1).F(100).F(200).F(300).F(50).I(4).I(5).I(6);
}

} // namespace

TEST(Gates, RecordsAndEchoInBothEncodings) {
    std::string logs[2];
    for (bool binary : {false, true}) {
        InputState s;
        s.Mesh.EntityCount = 1;
        // Index 0 is unused because entities count from 1. Material 1 makes entity 1 the cast one,
        // without which EvaluateGateInflow refuses a pressure gate such as gate 1.
        s.Mesh.EntityMaterial = {0, 1};
        logs[binary] = RunSection(binary, WriteGates, ReadGates, s);
        const InflowSettings& f = s.Inflow;
        ASSERT_EQ(f.GateCount, 2);
        // The record array has 11 more entries than there are gates: 2 + 11 = 13.
        EXPECT_EQ(f.Gates.size(), 13u);
        EXPECT_TRUE(f.Gates[1].Active);
        EXPECT_FLOAT_EQ(f.Gates[1].Extent[3], 12.0f);
        EXPECT_EQ(f.Conditions[1].FlowKind, 1);
        // Indexed by gate number, so slot 0 is a filler, gate 1 is pressure (1) and gate 2 is
        // velocity (0).
        EXPECT_EQ(s.Modules.GateConditionKind, (std::vector<int32_t>{0, 1, 0}));
        const GateCondition& c = f.Conditions[2];
        // The file gives mm and the record keeps cm: 100 becomes 10, and the radius 50 becomes 5.
        EXPECT_FLOAT_EQ(c.DirectPouringRegion[0], 10.0f);
        EXPECT_FLOAT_EQ(c.DirectPouringRegion[3], 5.0f);
        EXPECT_EQ(c.SensorCell[2], 6);
        // A filling ratio is entered in percent and stored as a fraction, so 50 becomes 0.5. Index
        // 2 is the second point, after the lower pad.
        EXPECT_FLOAT_EQ(c.Flow[0].x[2], 0.5f);
        EXPECT_FLOAT_EQ(f.Gates[2].Velocity[2], 50.0f); // a constant velocity table
        EXPECT_FLOAT_EQ(f.Gates[2].Magnitude, 0.0f);
    }
    EXPECT_EQ(logs[0], logs[1]);
    // Table rows are echoed as entered, so the filling ratio still shows 50, whereas the pouring
    // region is echoed after its conversion to cm.
    EXPECT_EQ(logs[0],
              "[GATE]\n\tNumber of Gates =     2 \n"
              "\t\tNo( 1) GATE DIREC = X+  Y1=  3  Z1=  4  Y2= 10  Z2= 12\n"
              "\t\t\tFluid Flow Condition during Filling \n"
              "\t\t\t\tGate Condition : Pressure-X Depend on Time\n"
              "\t\t\t\t\t   0.00000e+00\n\t\t\t\t\t   2.00000e+06\n"
              "\t\t\tThermal Condition during Filling \n"
              "\t\t\t\tGate Condition : Temperature Depend on Time\n"
              "\t\t\t\t\t   0.00000e+00\n\t\t\t\t\t   7.00000e+02\n"
              "\t\t\tThermal Condition After Filling \n\t\t\t\tGate Condition : Normal\n"
              "\t\tNo( 2) GATE DIREC = Z-  X1=  1  Y1=  2  X2=  3  Y2=  4\n"
              "\t\t\tFluid Flow Condition during Filling \n"
              "\t\t\t\tGate Condition : Velocity-X Depend on Filling Rate\n"
              "\t\t\t\t\t   0.00000e+00     5.00000e+01\n\t\t\t\t\t   0.00000e+00     1.00000e+01\n"
              "\t\t\t\tGate Condition : Velocity-Y Depend on \n"
              "\t\t\t\t\t   0.00000e+00\n\t\t\t\t\t   0.00000e+00\n"
              "\t\t\t\tGate Condition : Velocity-Z Depend on \n"
              "\t\t\t\t\t   0.00000e+00\n\t\t\t\t\t   5.00000e+01\n"
              "\t\t\tThermal Condition during Filling \n\t\t\t\tGate Condition : Adiabatic\n"
              "\t\t\tThermal Condition After Filling \n"
              "\t\t\t\tGate Condition : Heat-Flux Depend on Time\n"
              "\t\t\t\t\t   0.00000e+00\n\t\t\t\t\t   5.00000e-01\n"
              "\t\t\tDirect Pouring Region Setting\n"
              "\t\t\t\tX Center Position(cm) : 10.000000\n\t\t\t\tY Center Position(cm) : 20.000000\n"
              "\t\t\t\tZ Center Position(cm) : 30.000000\n\t\t\t\tRadius(cm)            : 5.000000\n"
              "\t\t\tPosition of base Sensor\n\t\t\t\tX Center Position(i) : 4\n"
              "\t\t\t\tY Center Position(j) : 5\n\t\t\t\tZ Center Position(k) : 6\n\n\n");
}

TEST(Gates, NoGatesAndBadGeometry) {
    // Direction and extents, read as floats in text: out of range, past int or no number at all
    // is refused before anything casts them.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Casting NaN or a float beyond the int range is undefined in C++, and 4e10 and 3e9 both
    // exceed 2147483647. A direction of 0.5 fits an int but would truncate to 0, outside 1 to 6.
    // The last row is the valid control.
    const struct {
        bool binary;
        float direction, extent;
        bool good;
    } cases[] = {{true, 9, 0, false},      {false, 9, 0, false},      {false, 0.5f, 0, false},
                 {false, 4e10f, 0, false}, {false, nan, 0, false},    {false, 2, 3e9f, false},
                 {false, 2, nan, false},   {false, 2, -1e30f, false}, {false, 2, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.binary << " " << c.direction << " " << c.extent);
        InputState s;
        // The two rows with direction 9 differ in encoding, so they also serve to check an empty
        // gate list once in each form.
        if (c.direction == 9) {
            EXPECT_EQ(RunSection(
                          c.binary, [](SetupBytes& w) { w.Label("[GATE]").I(0); }, ReadGates, s),
                      "[GATE]\n\tNumber of Gates =     0 \n\n");
        }
        const auto run = [&] {
            RunSection(
                c.binary,
                [&c](SetupBytes& w) {
                    w.Label("[GATE]").I(1);
                    if (w.binary())
                        w.I(int32_t(c.direction)).I(0).I(0).I(0).I(0);
                    else
                        w.F(c.direction).F(0).F(c.extent).F(0).F(0);
                    // The rest of the record is valid and as small as it can be, which leaves the
                    // geometry as the reason for a throw.
                    w.I(0).Table(0, {}).Table(0, {}).Table(0, {}).I(0).I(0).I(0);
                },
                ReadGates, s);
        };
        if (c.good)
            EXPECT_NO_THROW(run());
        else
            EXPECT_THROW(run(), InputError);
    }
}

TEST(EvaluateGateInflow, VelocityHeightAndPressure) {
    InputState s;
    s.Mesh.EntityCount = 1;
    s.Mesh.EntityMaterial = {0, 1};
    s.Materials.Entities.resize(2);
    PropertyTable& d = s.Materials.Entities[1].Density;
    d.count = 1;
    // A one-point table is stored as three entries with the same value, so the density is 2.5 at
    // whatever temperature is looked up.
    d.x = {-273, 0, 1e10f};
    d.y = {2.5f, 2.5f, 2.5f};
    s.Inflow.GateCount = 1;
    s.Inflow.Gates.resize(12);
    s.Inflow.Conditions.resize(2);
    GateRecord& r = s.Inflow.Gates[1];
    GateCondition& c = s.Inflow.Conditions[1];
    const auto constant = [](float v) {
        PropertyTable t;
        t.count = 1;
        t.x = {-1e-10f, 0, 1e10f};
        t.y = {v, v, v};
        return t;
    };
    r.Direction = 5;
    c.Flow[0] = constant(0);
    c.Flow[1] = constant(0);
    c.Flow[2] = constant(10);
    // Kind 2 is a height. The head of 10 cm is in the third table and the other two are zero.
    c.FlowKind = 2;
    s.Run.BodyForce[2] = -980.0f;
    EvaluateGateInflow(s, 1);
    // The speed is sqrt(2 * 980 * 10) = sqrt(19600) = 140 cm/s. It is positive because melt
    // entering through the Z- face moves towards +z. Magnitude keeps the head itself, 10.
    EXPECT_NEAR(r.Velocity[2], 140.0f, 1e-3);
    EXPECT_FLOAT_EQ(r.Velocity[0], 0.0f);
    EXPECT_FLOAT_EQ(r.Magnitude, 10.0f);
    c.FlowKind = 1;
    r.Direction = 2;
    // Direction is now X+, yet the pressure still comes from the third table, the only one that is
    // not zero. Exactly 1 atm leaves no excess to drive flow.
    c.Flow[2] = constant(1013250.0f);
    EvaluateGateInflow(s, 1);
    EXPECT_FLOAT_EQ(r.Velocity[0], 0.0f); // 1 atm or less: no inflow
    // The excess is 2.5 * 5000 = 12500, so the speed is sqrt(2 * 12500 / 2.5) = sqrt(10000) = 100
    // cm/s.
    c.Flow[2] = constant(1013250.0f + 2.5f * 5000.0f);
    EvaluateGateInflow(s, 1);
    EXPECT_NEAR(r.Velocity[0], -100.0f, 1e-2); // X+ face flows towards -x
    s.Mesh.EntityMaterial = {0, 2}; // no cast entity: no melt density to drive the gate
    EXPECT_THROW(EvaluateGateInflow(s, 1), InputError);
}

TEST(EvaluateGateInflow, SensorTemperatureIsTheArgumentOfKindSeven) {
    InputState s;
    s.Inflow.GateCount = 1;
    s.Inflow.Gates.resize(12);
    s.Inflow.Conditions.resize(2);
    GateCondition& c = s.Inflow.Conditions[1];
    for (PropertyTable& t : c.Flow) {
        t.count = 1;
        t.x = {-1e-10f, 0, 1e10f};
        t.y = {0, 0, 0};
    }
    PropertyTable& t = c.Flow[0];
    t.dependency = 7;
    t.count = 2;
    // Two points with a pad at each end that repeats the end point. A sensor value of 650 is
    // halfway between 600 and 700, which gives 20.
    t.x = {600, 600, 700, 700};
    t.y = {10, 10, 30, 30};
    s.Materials.Air.ReferenceTemperature = 20.0f;
    EvaluateGateInflow(s, 1, 650.0f);
    EXPECT_NEAR(s.Inflow.Gates[1].Velocity[0], 20.0f, 1e-3);
    // The ambient 20 is far below 600, so the lookup holds the end value 10; extending the slope
    // would give -106.
    EvaluateGateInflow(s, 1);  // while reading: the ambient temperature, below the table
    EXPECT_NEAR(s.Inflow.Gates[1].Velocity[0], 10.0f, 1e-3);
}

TEST(ParticleTracing, SourcesSettingsAndDefaults) {
    struct Case {
        // A count of 2 is raised to 10, while 20 is kept. In both rows the initial-fill count is
        // seven tenths of the held one: 7 and 14.
        int perGate;
        int held, initial;
    } cases[] = {{2, 10, 7}, {20, 20, 14}};
    for (bool binary : {false, true})
        for (const Case& c : cases) {
            InputState s;
            // The reader takes one source record per gate, so the gate count has to be known
            // before this section is read.
            s.Inflow.GateCount = 2;
            const std::string log = RunSection(
                binary,
                [&](SetupBytes& w) {
                    w.Label("[PARTICLE_TRACING]");
                    // Source 1 is off and ends after its flag; the next int already belongs to
                    // source 2.
                    w.I(0);
                    w.I(1).I(5).I(5).I(1).I(1).I(3).F(0).F(-1).F(50).F(200).F(1e10f).F(-1);
                    // The closing pair 60 and 20 arrives in falling order. The limits are stored
                    // sorted as 0.2 and 0.6, but the echo keeps the order given.
                    w.I(1).I(c.perGate).I(40).I(3).I(1).I(2).F(0).F(10).F(60).F(20);
                },
                ReadParticleTracing, s);
            const ParticleSettings& p = s.Inflow.Particles;
            EXPECT_EQ(p.PerSectionGate, c.held);
            EXPECT_EQ(p.InitialFilled, c.initial);
            EXPECT_FLOAT_EQ(p.LowerLimit, 0.2f);
            EXPECT_FLOAT_EQ(p.UpperLimit, 0.6f);
            EXPECT_EQ(p.Generated.size(), 40u);
            const PropertyTable& t = s.Inflow.Sources[2].Emission;
            EXPECT_FLOAT_EQ(t.x[2], 0.5f); // both columns in percent for dependency 1
            EXPECT_FLOAT_EQ(t.y[2], 2.0f);
            // Three points fill indices 1 to 3, so index 4 is the upper pad, a copy of the last
            // value: -1 percent, or -0.01.
            EXPECT_FLOAT_EQ(t.y[4], -0.01f);
            EXPECT_EQ(log, "[PARTICLE_TRACING]\n\tEnabled\n\tThe number of particle is " + std::to_string(c.held) +
                               " by " + std::to_string(c.held) + " for section gate\n\tThe number of particle is " +
                               std::to_string(c.initial) +
                               " for initial filled region at the smallest dimension\n"
                               "\tThe particle is generated during filling 0.6 - 0.2.\n"
                               "\tThe particle is generated 40 times.\n"
                               "\tThe particle is written at every 3 iteration(s).\n");
        }
    InputState off;
    EXPECT_EQ(RunSection(false, [](SetupBytes& w) { w.Label("[PARTICLE_TRACING]").I(0); }, ReadParticleTracing, off),
              "[PARTICLE_TRACING]\n\tDisabled\n");
    // A disabled section ends after its flag and leaves the struct defaults in place.
    EXPECT_EQ(off.Inflow.Particles.InitialFilled, 7);
    EXPECT_EQ(off.Inflow.Particles.Generations, 50);
}

TEST(PouringBasin, ModesAndTheTextPressureFlag) {
    for (bool binary : {false, true}) {
        InputState s;
        s.Mesh.EntityCount = 3;
        s.Mesh.EntityMaterial = {0, 1, 1, 2};
        // Entities 1 and 2 are both of material 1; type 5 singles out entity 2 as the basin, and
        // its initial temperature of 690 becomes the basin's.
        s.Mesh.EntityType = {0, 1, 5, 0};
        s.Materials.Entities.resize(4);
        s.Materials.Entities[2].InitialTemperature = 690.0f;
        const std::string log = RunSection(
            binary, [](SetupBytes& w) { w.Label("[POURING_BASIN]").I(3).F(80).I(1).Table(0, {{0, 1.2e6f}}); },
            ReadPouringBasin, s);
        const PouringBasin& b = s.Inflow.Basin;
        EXPECT_EQ(b.BasinEntity, 2);
        EXPECT_FLOAT_EQ(b.FillTarget, 0.8f);
        EXPECT_FLOAT_EQ(b.Temperature, 690.0f);
        EXPECT_EQ(s.Modules.BasinPresent, 1);
        EXPECT_EQ(log, "[POURING_BASIN]\n\tPouring Cup is filled up until 80.000000 % by VOF algorithm \n"
                       "\t\tEnforced Pressure for void volume of Pouring Basin\n"
                       "\t\t\t\t\t   0.00000e+00\n\t\t\t\t\t   1.20000e+06\n \n");
        InputState none;
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[POURING_BASIN]").I(0); }, ReadPouringBasin, none),
                  "[POURING_BASIN]\n\tNo Pouring Cup \n\n");
    }
    // A pressure flag of 2: the text form reads a table, the binary form does not.
    InputState t;
    // Mode 1 still carries the fill value, here 0, ahead of the pressure flag.
    RunSection(false, [](SetupBytes& w) { w.Label("[POURING_BASIN]").I(1).F(0).I(2).Table(0, {{0, 1}}); },
               ReadPouringBasin, t);
    EXPECT_EQ(t.Inflow.Basin.Pressure.count, 1);
    InputState b;
    // The binary input stops right after the flag, so a reader that went on to a table would find
    // no data.
    RunSection(true, [](SetupBytes& w) { w.Label("[POURING_BASIN]").I(1).F(0).I(2); }, ReadPouringBasin, b);
    EXPECT_TRUE(b.Inflow.Basin.Pressure.empty());
}
