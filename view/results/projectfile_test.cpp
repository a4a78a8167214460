// The result project file: the line reader, the three versions, the key table and the
// microstructure lengths; then whole projects of each version as the generator wrote them.
#include <gtest/gtest.h>

#include "platform/base/usermsg.h"
#include "view/results/resultproject.h"
#include "view/results/results_testutil.h"
#include "view/results/resulttypes.h"

#include <cmath>

using namespace resultstest;

namespace {

// A project with an empty property table, as Load makes it before the version reader runs.
std::unique_ptr<CResultProject> Fresh() {
    auto p = std::make_unique<CResultProject>();
    p->properties = std::make_unique<CProperty>();
    return p;
}

const char* kHeader2 = "cast title\n1\n1\n2 2\n1 1 1\ncasting\n255\n2 2 0\nmould\n128\n";

float Prop(const CResultProject& p, const char* key) {
    float v = -999.0f;
    p.properties->GetFloat(key, v);
    return v;
}

} // namespace

TEST(ProjectFileLines, CommentsBlanksAndLongLines) {
    CTextLines lines("  // a comment\n\n\t \n  6 // six\r\n  word  \t\n" + std::string(1500, 'x') + "\nlast");
    std::string line;
    ASSERT_TRUE(ReadDataLine(lines, line));
    EXPECT_EQ(line, "6");
    ASSERT_TRUE(ReadDataLine(lines, line));
    EXPECT_EQ(line, "word");
    ASSERT_TRUE(ReadDataLine(lines, line));
    EXPECT_EQ(line.size(), 1023u); // a longer line reads as several
    ASSERT_TRUE(ReadDataLine(lines, line));
    EXPECT_EQ(line.size(), 477u);
    ASSERT_TRUE(ReadDataLine(lines, line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(ReadDataLine(lines, line));

    char version[8] = "000000";
    CTextLines v("0100020123 rest\n");
    EXPECT_TRUE(ReadVersionLine(v, version));
    EXPECT_STREQ(version, "0100020"); // seven characters at most: never a valid version
}

TEST(ProjectFileKeys, TheKeyTable) {
    CResultTypeHelper::GetInstance().Initialize();
    auto p = Fresh();
    CTextLines lines(std::string(kHeader2) + "$LIQUIDUS_TEMP= 6.15000e+02\n"
                                             "$LIQUIDUS_TEMP= 9.99000e+02\n"
                                             "$SOLIDUS_TEMP = 5 .5 5e+0 2\n"
                                             "$CYCLE_COUNT= 3\n"
                                             "$CYCLE_TIME= 2.0e1\n"
                                             "$SENSOR_COUNT = 2\n"
                                             "$SENSOR_002= 10 20 30 1.5 2.5 3.5 Probe\n"
                                             "$SENSOR_003= 10 20 30 1.5 2.5 3.5\n"
                                             "$SENSOR_0004= 1 2 3 1 2 3 Long\n"
                                             "$MATERIAL= 1 A356 CATEGORY\n"
                                             "$MATERIAL= 2 A356 T6\n"
                                             "$MATERIAL= 5 Steel CATEGORY\n"
                                             "$SOLUTE_NAME01= \"Gas Pocket\" \n"
                                             "$SOLUTE_NAME02= \"Si  content\" \n"
                                             "$CASTING_PROCESS= h p d c\n"
                                             "$CAST_IRON= Ductile\n"
                                             "$CENTRIFUGAL_VECTOR= 1.0e+00 0.0e+00\n"
                                             "$TILTING_ORIGIN= 1 2 3\n"
                                             "=5\n"
                                             "$NOEQUALS 5\n"
                                             "not a key= 3\n");
    p->ReadProjectV010002(lines);
    EXPECT_EQ(Prop(*p, "LIQUIDUS_TEMPERATURE"), 615.0f); // the first value wins
    EXPECT_EQ(Prop(*p, "SOLIDUS_TEMPERATURE"), 555.0f);
    EXPECT_EQ(Prop(*p, "CYCLE_TIME"), 20.0f);
    int32_t cycles = 0;
    EXPECT_TRUE(p->properties->GetInt("CYCLE_COUNT", cycles));
    EXPECT_EQ(cycles, 3);
    ASSERT_EQ(p->sensors.size(), 1u);
    EXPECT_EQ(p->sensors[0].number, 2);
    EXPECT_EQ((std::array<int, 3>{p->sensors[0].i, p->sensors[0].j, p->sensors[0].k}),
              (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ((std::array<float, 3>{p->sensors[0].x, p->sensors[0].y, p->sensors[0].z}),
              (std::array<float, 3>{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(p->sensors[0].name, "Probe");
    EXPECT_EQ(p->entitySet->Get(1)->material, "A356");
    EXPECT_EQ(p->entitySet->Get(2)->material, "A356 T6");
    EXPECT_EQ(CResultTypeHelper::GetInstance().GetProgressResultName(50), "Gas Pocket");
    EXPECT_EQ(CResultTypeHelper::GetInstance().GetSensorTypeName(51), "Si  content");
    EXPECT_EQ(p->castingProcess, 2);
    EXPECT_EQ(p->castIronKind, 2);
    EXPECT_EQ(
        (std::array<float, 3>{p->centrifugalVector[0], p->centrifugalVector[1], p->centrifugalVector[2]}),
        (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(p->tiltingOrigin[2], 3.0f);
    EXPECT_EQ(p->finalSlotListCount, 100);
    EXPECT_EQ(p->entitySet->Get(1)->name, "casting");
    EXPECT_EQ(p->entitySet->Get(2)->type, 2);
    EXPECT_EQ(p->entitySet->Get(2)->colour, 128);
}

TEST(ProjectFileKeys, MicrostructureNeedsAllNineCountedLinesAndThePartitionCoefficientIsAKeyOfItsOwn) {
    const std::string eight =
        "$DIFFUS_COEFFI= 1e-5\n$CAST_CHR_TEMP= 2\n$G_T_COEEFICIE= 1e-5\n$FIN_TIME_STEP= 0.01\n"
        "$FIN_SOLD_TIME= 300\n$LIQUIDUS_SLOP= -6.5\n$INI_CONCENTRA= 7\n$ATOMIC_LENGTH= 3e-8\n";
    struct Case {
        std::string keys;
        int flag;
        bool partition; // the partition coefficient is there (0.13)
    } cases[] = {
        {eight, 0, false},
        {eight + "$THERMAL_DIFFU= 0.4\n", 1, false},  // an older solver's file: no partition coefficient
        {eight + "$FIN_TIME_STEP= 0.02\n", 1, false}, // one of them twice among nine counted lines
        // The current solver's: the partition coefficient after the nine, not counted.
        {eight + "$THERMAL_DIFFU= 0.4\n$PARTITN_COEFF= 1.30000e-01\n", 1, true},
        {eight + "$PARTITN_COEFF= 0.13\n", 0, true},
    };
    for (const Case& c : cases) {
        auto p = Fresh();
        CTextLines lines(std::string(kHeader2) + c.keys);
        p->ReadProjectV010002(lines);
        EXPECT_EQ(p->sideFileFlags[kSideMicrostructure], c.flag) << c.keys;
        EXPECT_EQ(Prop(*p, "TIME_STEP"), 0.01f);
        EXPECT_EQ(p->properties->Has("PARTITION_COEFF"), c.partition) << c.keys;
        if (c.partition) {
            EXPECT_EQ(Prop(*p, "PARTITION_COEFF"), 0.13f);
        }
    }
}

TEST(ProjectFileKeys, ShrinkagePresetsTheDefectPotential) {
    auto p = Fresh();
    CTextLines lines(std::string(kHeader2) + "$SHRINKAGE_RAT= 4.0e-02\n$CRI_SOL_FRAC2= 7.5e-01\n");
    p->ReadProjectV010002(lines);
    EXPECT_FLOAT_EQ(p->probabilisticDefect.defectPotential, 0.01f);
    auto none = Fresh();
    CTextLines empty(kHeader2);
    none->ReadProjectV010002(empty);
    EXPECT_EQ(none->probabilisticDefect.defectPotential, 0.0f);
}

TEST(ProjectFileKeys, EntityGroupsOfTheCurrentVersionGoByNumber) {
    auto p = Fresh();
    // Groups name entity 2 first; a group numbering entity 9 (of 2) is ignored.
    CTextLines lines("t\n1\n1\n2 2\n2 2 0\nmould\n128\n9 1 1\nstray\n7\n");
    p->ReadProjectV010002(lines);
    EXPECT_EQ(p->entitySet->Get(2)->name, "mould");
    EXPECT_EQ(p->entitySet->Get(1)->name, "default");
    EXPECT_EQ(p->entitySet->Get(1)->type, 0);
}

TEST(ProjectFileKeys, AnEntityCountBeyondTheFileMakesNoRecordsForIt) {
    // A damaged count of two thousand million allocated that many records (the viewer froze
    // or ran out of memory); the groups the file holds still load.
    for (int version : {0, 2}) {
        auto p = Fresh();
        CTextLines lines("t\n1\n1\n2000000000 2\n1 1 1\ncasting\n255\n");
        version == 0 ? p->ReadProjectV010000(lines) : p->ReadProjectV010002(lines);
        ASSERT_TRUE(p->entitySet);
        EXPECT_LT(p->entitySet->GetCount(), 100);
        EXPECT_EQ(p->entitySet->Get(1)->name, "casting");
        EXPECT_EQ(p->entitySet->Get(1)->type, 1);
    }
}

// Names as the solver writes them: each on the line after its group's numbers, the material
// whole and closed by "CATEGORY". Before, a blank name line was passed over (every later group
// shifted by a line) and a material kept two words.
TEST(ProjectFileKeys, EntityNamesAndMaterialsAsTheSolverWritesThem) {
    auto p = Fresh();
    CTextLines lines("t\n1\n1\n4 4\n1 1 1\nPlate\n255\n2 1 2\n\n128\n3 2 0\n  Riser // top \r\n64\n"
                     "4 2 0\n//\n32\n\n// Variables\n"
                     "$MATERIAL= 1 AlSi7Mg0.3 (A356) CATEGORY\n"
                     "$MATERIAL= 2 Silica  sand, resin-bonded CATEGORY \r\n"
                     "$MATERIAL= 3 A356 T6\n"          // an older file's second name part
                     "$MATERIAL= 4 X CATEGORY CATEGORY\n"); // a name ending in the closing word
    p->ReadProjectV010002(lines);
    struct Row {
        int entity;
        const char *name, *material;
        int type, colour;
    } rows[] = {
        {1, "Plate", "AlSi7Mg0.3 (A356)", 1, 255},
        {2, "", "Silica  sand, resin-bonded", 1, 128},
        {3, "Riser // top", "A356 T6", 2, 64},
        {4, "//", "X CATEGORY", 2, 32},
    };
    ASSERT_TRUE(p->entitySet);
    for (const Row& r : rows) {
        const CEntity* e = p->entitySet->Get(r.entity);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name, r.name) << r.entity;
        EXPECT_EQ(e->material, r.material) << r.entity;
        EXPECT_EQ(e->type, r.type) << r.entity;
        EXPECT_EQ(e->colour, r.colour) << r.entity;
    }
}

TEST(ProjectFileVersions, OlderVersionsAndTheirSlotLists) {
    auto v0 = Fresh();
    CTextLines a("t\n1\n1\n1\n5 1 1\ncasting\n255\n700 560 720 200\nskip\n3 2 2\n4 1 1 1 1 1 1 1\n");
    v0->ReadProjectV010000(a);
    EXPECT_EQ(Prop(*v0, "MOLD_TEMPERATURE"), 200.0f);
    EXPECT_EQ(Prop(*v0, "SOLIDUS_TEMPERATURE"), 560.0f);
    // Entity 1 takes the second and third numbers; the first is ignored.
    EXPECT_EQ(v0->entitySet->Get(1)->type, 1);
    EXPECT_EQ(v0->finalSlotListCount, 3);
    EXPECT_EQ((std::array<int, 4>{v0->finalDefaultFlags[0], v0->finalDefaultFlags[1],
                                  v0->finalDefaultFlags[2], v0->finalDefaultFlags[3]}),
              (std::array<int, 4>{2, 2, 0, 0})); // a missing token counts as 0
    EXPECT_EQ(v0->progressSlotListCount, 4);
    EXPECT_EQ(v0->progressDefaultFlags[4], 0); // beyond the count

    auto partial = Fresh();
    CTextLines b("t\n1\n1\n1\n5 1 1\ncasting\n255\n700 560\n");
    partial->ReadProjectV010000(b);
    EXPECT_EQ(Prop(*partial, "MOLD_TEMPERATURE"), 0.0f);

    auto v1 = Fresh();
    CTextLines c(
        "t\n1\n1\n1\n5 1 1\ncasting\n255\n615 555 700 250 1e-5 2 7 0.01 300 -6.5 0.13 7 3e-8 0.4\nskip\n0\n");
    v1->ReadProjectV010001(c);
    EXPECT_EQ(v1->sideFileFlags[kSideMicrostructure], 1);
    EXPECT_EQ(Prop(*v1, "PARTITION_COEFF"), 0.13f);
    EXPECT_EQ(Prop(*v1, "TIME"), 300.0f);
    auto v1short = Fresh();
    CTextLines d("t\n1\n1\n1\n5 1 1\ncasting\n255\n615 555 700 250 1e-5 2 7 0.01 300 -6.5 0.13 7 3e-8\n");
    v1short->ReadProjectV010001(d);
    EXPECT_EQ(v1short->sideFileFlags[kSideMicrostructure], 0);
}

TEST(ProjectFileLengths, ZeroVelocityGivesZeroUndercooling) {
    auto p = Fresh();
    p->properties->SetFloat("PARTITION_COEFF", 0.13f);
    p->properties->SetFloat("INTER_ATOMIC_DISTANCE", 3e-8f);
    p->properties->SetFloat("DIFFUSION_COEFF", 1e-5f);
    p->properties->SetFloat("LIQUIDUS_SLOPE", -6.5f);
    p->properties->SetFloat("INITIAL_SOLUTE_CONCENTRATION", 7.0f);
    p->properties->SetFloat("THERMAL_DIFFUSIVITY", 0.4f);
    p->properties->SetFloat("GIBBS_THOMSON_COEFF", 1e-5f);
    for (float g : {1.0f, -3.0f, 250.0f})
        EXPECT_EQ(p->ThermalDiffusionLength(g, 0.0f), 0.0f);
    // With r > 0: beta = a0 / (D r), k = (beta + k0) / (beta + 1), then the undercooling.
    const float r = 2.0f;
    const float beta = 3e-8f / (1e-5f * r), k = (beta + 0.13f) / (beta + 1.0f);
    const float dT = (k * std::log(k / 0.13f) + (1.0f - k)) / (1.0f - 0.13f) * -6.5f * 7.0f * (k - 1.0f) / k;
    EXPECT_FLOAT_EQ(p->ThermalDiffusionLength(1000.0f, r), std::min(dT / 1000.0f, 0.4f * r));
    EXPECT_FLOAT_EQ(p->CapillarityLength(r), 1e-5f / dT);
}

TEST(ProjectLoad, QuietLoadsOfTheThreeVersions) {
    struct Case {
        const char* path;
        const char* version;
        int packed;
        std::size_t sensors;
    } cases[] = {
        {"v0/cast_Res/cast.rlt", "010000", 0, 0},
        {"v1/cast_Res/cast.rltx", "010001", 1, 0},
        {"v2/cast_Res/cast.rltx", "010002", 1, 2},
    };
    for (const Case& c : cases) {
        tn::UserMessageRecorder messages;
        CResultProject p;
        ASSERT_EQ(p.Load(Generated(c.path), 1), 1) << c.path;
        EXPECT_STREQ(p.GetVersionText(), c.version);
        EXPECT_EQ(p.IsPacked(), c.packed);
        EXPECT_EQ(p.GetName(), "cast");
        EXPECT_EQ(p.sensors.size(), c.sensors);
        ASSERT_TRUE(p.entitySet);
        EXPECT_EQ(p.entitySet->GetCount(), 3);
        EXPECT_EQ(p.entitySet->Get(3)->kind, 2);
        EXPECT_FALSE(p.mesh); // a quiet load reads the project file only
        EXPECT_TRUE(messages.ids().empty());
    }
}
