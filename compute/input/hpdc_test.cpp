// Outlets, plunger and biscuit gravity.
#include "compute/input/conditionreader.h"
#include "compute/input/testwriter_test.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::test::RunSection;
using tn::compute::test::SetupBytes;

// Feeds hand-written sections to the readers through RunSection and compares both the resulting
// state and the exact log text. Most cases run in text and binary form, since the two must give
// the same result. The plunger cases first fill in a small mesh and a density table, because
// ReadPlunger derives the sleeve volume and fill rate from them. The angle function is called
// directly.
TEST(Outlets, NoneAndPressureByStroke) {
    for (bool binary : {false, true}) {
        InputState s;
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[OUTLET]").I(0); }, ReadOutlets, s),
                  "[OUTLET]\n\tNumber of Continuous Outflow  =     0 \n\n");
        InputState t;
        const std::string log = RunSection(
            binary,
            [](SetupBytes& w) {
                w.Label("[OUTLET]").I(2);
                // Direction 6, rectangle 1 to 4, type 2, then a table on dependency 6 with two
                // points: 100 mm at 1e6 and 200 mm at 2e6.
                w.I(6).I(1).I(2).I(3).I(4).I(2).I(6).I(2).F(100).F(1e6f).F(200).F(2e6f).NewLine();
                // Direction 9 is outside 1 to 6, so the echo has no direction line for this
                // outlet; type 1 ends the record without a table.
                w.I(9).I(0).I(0).I(0).I(0).I(1).NewLine();
            },
            ReadOutlets, t);
        const PropertyTable& p = t.Hpdc.Outlets[1].Pressure;
        // Strokes arrive in cm, between the low guard -273 and the high guard 1e10.
        EXPECT_EQ(p.x, (std::vector<float>{-273, 10, 20, 1e10f}));
        EXPECT_EQ(p.y, (std::vector<float>{1e6f, 1e6f, 2e6f, 2e6f}));
        EXPECT_TRUE(t.Hpdc.Outlets[2].Pressure.empty());
        EXPECT_EQ(log, "[OUTLET]\n\tNumber of Continuous Outflow  =     2 \n"
                       "\t\tNo( 1) GATE DIREC = Z+  X1=  1  Y1=  2  X2=  3  Y2=  4\n"
                       "\t\t\tOutlet is fixed by given Pressure with change of Shot Stroke Distance(cm)\n"
                       "\t\t\t\t\t   1.00000e+01     2.00000e+01\n\t\t\t\t\t   1.00000e+06     2.00000e+06\n"
                       "\t\t\tOutlet exposed to environmental Air\n\n");
    }
}

// Covers unit conversion, sleeve search, density interpolation and the echo in one run, then the
// two short paths: no plunger, and a plunger without a sleeve.
TEST(Plunger, FillRateAnglesAndEcho) {
    for (bool binary : {false, true}) {
        InputState s;
        // Entity 1: the sleeve (cast material, type 4), ten cells of 10 × 10 × 10 cm.
        MeshEntities& m = s.Mesh;
        m.EntityCount = 2;
        m.EntityMaterial = {0, 1, 2};
        m.EntityType = {0, 4, 0};
        // Twelve cells in a row, of which the first and last go to entity 2. The ten left for the
        // sleeve have 1000 cm3 each.
        m.IMAX = 12;
        m.JMAX = 1;
        m.KMAX = 1;
        // Thirteen entries for twelve cells, because sizes and nodes are counted from 1.
        m.Dx.assign(13, 10.0f);
        m.Dy = {0, 10};
        m.Dz = {0, 10};
        m.EntityOfNode.assign(13, 1);
        m.EntityOfNode[1] = 2;
        m.EntityOfNode[12] = 2;
        s.Materials.Entities.resize(3);
        PropertyTable& d = s.Materials.Entities[1].Density;
        d.count = 2;
        // Guards are written by hand here, as the reader expects the density table to carry them
        // already.
        d.x = {-273, 600, 700, 1e10f};
        d.y = {2.4f, 2.4f, 2.6f, 2.6f};
        const std::string log = RunSection(
            binary,
            [](SetupBytes& w) {
                // Setting, mode, piston entity, stroke 500 mm, weight 2 kg, holding time 3 s, melt
                // at 650 and the shot direction straight down z.
                w.Label("[PLUNGER]").I(1).I(1).I(2).F(500).F(2).F(3).F(650).F(0).F(0).F(-1);
                w.I(6).I(2).F(0).F(20).F(300).F(50);
            },
            ReadPlunger, s);
        const PlungerSettings& p = s.Hpdc.Plunger;
        EXPECT_EQ(p.SleeveEntity, 1);
        EXPECT_FLOAT_EQ(p.SleeveVolume, 10000.0f);
        // The melt temperature lies midway between 600 and 700, so the density is 2.5 and the rate
        // 800 / 10000 = 0.08.
        EXPECT_NEAR(p.FillRate, 2000.0f / 2.5f / 10000.0f, 1e-6);
        EXPECT_FLOAT_EQ(p.Azimuth, 0.0f);
        EXPECT_NEAR(p.Inclination, 3.1415927f, 1e-6);
        EXPECT_FLOAT_EQ(p.Speed.x[2], 300.0f); // strokes of the speed table stay as stored
        EXPECT_EQ(s.Modules.PlungerCount, 1);
        EXPECT_EQ(log, "[PLUNGER]\n\tSleeve Entity Number =     1\n\t\tPlunger is working with initially fill-up\n"
                       "\t\tInitial Temperature of Melt =  650.00000 \xE2\x84\x83\n"
                       "\t\tFillRate for Plunger =    8.00000 % ( Filling Weight : 2000.000000 g )\n"
                       "\t\tMaximun Stroke       =   50.00000 cm\n\t\tHolding Time for Plunger =    3.00000 sec \n"
                       "\tPiston  Entity Number =     2\n\t\tPiston Moving Depend on Stroke(cm-cm/s)\n"
                       "\t\t\t\t\t   0.00000e+00     3.00000e+02\n\t\t\t\t\t   2.00000e+01     5.00000e+01\n\n");
        InputState none;
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[PLUNGER]").I(0); }, ReadPlunger, none),
                  "[PLUNGER]\n\tNo Plunger Setting\n\n");
        // An empty mesh gives a sleeve volume of 0, for which the fill rate cannot be formed, so
        // the reader must throw.
        InputState noSleeve;
        EXPECT_THROW(RunSection(
                         binary,
                         [](SetupBytes& w) {
                             w.Label("[PLUNGER]").I(1).I(1).I(2).F(500).F(2).F(3).F(650).F(0).F(0).F(-1).I(0).I(0);
                         },
                         ReadPlunger, noSleeve),
                     InputError);
    }
}

// Takes the path of a density table with a single point, which applies at every melt temperature.
TEST(Plunger, FillRateOfTheWorkedExample) {
    // 2 kg into a 1000 cm³ sleeve of melt at 2.5 g/cm³ fills 80 %.
    InputState s;
    s.Mesh.EntityCount = 1;
    s.Mesh.EntityMaterial = {0, 1};
    s.Mesh.EntityType = {0, 4};
    s.Mesh.IMAX = s.Mesh.JMAX = s.Mesh.KMAX = 1;
    s.Mesh.Dx = s.Mesh.Dy = s.Mesh.Dz = {0, 10};
    // One cell of 10 x 10 x 10 cm belongs to the sleeve. No cut-cell volumes are set, so it counts
    // whole.
    s.Mesh.EntityOfNode = {0, 1};
    s.Materials.Entities.resize(2);
    s.Materials.Entities[1].Density.count = 1;
    s.Materials.Entities[1].Density.x = {-273, 0, 1e10f};
    s.Materials.Entities[1].Density.y = {2.5f, 2.5f, 2.5f};
    const std::string log = RunSection(
        false, [](SetupBytes& w) { w.Label("[PLUNGER]").I(1).I(2).I(1).F(100).F(2).F(1).F(700).F(0).F(0).F(-1).I(0).I(0); },
        ReadPlunger, s);
    // 2000 / 2.5 / 1000 = 0.8; the state keeps the fraction and only the log shows 80 %.
    EXPECT_FLOAT_EQ(s.Hpdc.Plunger.FillRate, 0.8f);
    EXPECT_NE(log.find("\t\tFillRate for Plunger =   80.00000 % ( Filling Weight : 2000.000000 g )\n"), std::string::npos);
}

// Walks through the axis cases, two oblique quadrants and the zero vector, which must give 0 for
// both angles and no NaN.
TEST(Plunger, Angles) {
    struct Case {
        float x, y, z, phi, theta;
    } cases[] = {{0, 0, -1, 0, 3.1415927f},         {-1, 0, 0, 3.1415927f, 1.5707964f},
                 {0, -2, 0, 4.712389f, 1.5707964f}, {1, 1, 0, 0.7853982f, 1.5707964f},
                 {1, -1, 0, 5.497787f, 1.5707964f}, {0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        float theta, phi;
        ComputePlungerAngles(c.x, c.y, c.z, &theta, &phi);
        EXPECT_NEAR(phi, c.phi, 1e-6) << c.x << " " << c.y;
        EXPECT_NEAR(theta, c.theta, 1e-6);
    }
}

// A set flag and a value of 0.5 must be consumed, yet leave no trace in the state or the log.
TEST(BiscuitGravity, ReadAndSwitchedOff) {
    for (bool binary : {false, true}) {
        InputState s;
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[HPDC_BISCUIT_GRAVITY]").I(1).F(0.5f); },
                             ReadBiscuitGravity, s),
                  "[HPDC_BISCUIT_GRAVITY]\n\tNo Gravity Force Control \n\n");
        EXPECT_EQ(s.Hpdc.BiscuitFlag, 0);
        EXPECT_FLOAT_EQ(s.Hpdc.BiscuitValue, 0.0f);
    }
}
