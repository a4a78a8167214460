/*
 * Exercises the CHPDC model, which joins machine, sleeve, shot and plunger data, through its
 * defaults, its output for the solver, its saved record, its XML and its calculations. Most tests
 * build a model by hand or with Fill, run one path and compare the result with literal numbers.
 * The plunger section is written as text and as binary, and the two forms are checked against each
 * other. Saved data go through a temporary file and are loaded into a second model, so a value
 * that survives must have been in the file. Entities, gates and materials are locals that the
 * model only points to, so they must stay alive while it is used.
 */
#include "setup/process/hpdc.h"

#include "common/io/textxml.h"
#include "common/io/xmlelem.h"
#include "platform/base/fileio.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using testsupport::Capture;
using testsupport::SameValues;
using testsupport::ZifTemp;

namespace {

using Points = std::vector<std::pair<float, float>>;

// Turns the points into std::pair, whose == compares both coordinates exactly, so a whole profile
// can be checked against a braced list in one line.
Points P(const std::vector<Float2>& v) {
    Points out;
    for (const Float2& p : v)
        out.emplace_back(p.x, p.y);
    return out;
}

constexpr int32_t kCast = 1;
constexpr int32_t kSleevePart = 3;

// The caller owns the entity. Its init.temperature is what the model reports as pouring
// temperature as long as no inlet is set.
std::unique_ptr<CPrepEntity> SleeveEntity(float temperature) {
    auto e = std::make_unique<CPrepEntity>(4, kCast, kSleevePart, "Sleeve", nullptr, nullptr, nullptr);
    e->init.temperature = temperature;
    return e;
}

// Builds a usable material: assigned is 1 and curves[0] holds density over temperature. Tests that
// need an unusable one clear assigned afterwards or pass an empty curve.
CMaterialInfo Material(std::vector<Float2> density) {
    CMaterialInfo m;
    m.assigned = 1;
    m.curves[0] = std::move(density);
    return m;
}

// A model with every field away from its default.
void Fill(CHPDC& h) {
    h.machine->name = "Bühler 840";
    h.machine->machineType = 2;
    h.machine->maxStroke = 650.0f;
    h.machine->lockForce = 8400.0f;
    h.sleeve->diameter = 80.0f;
    h.sleeve->length = 300.0f;
    h.sleeve->biscuitLength = 20.0f;
    h.sleeve->biscuitInDomain = 1;
    // Arguments are low speed, high speed, low-speed length in mm and transition factor. The
    // stored points are in metres: the first is (0.2, 0.25), the second lies 5 % further on at
    // 1.05 x 200 / 1000 = 0.21 with speed 3.5. The plunger, summary and round-trip tests depend on
    // these values.
    h.shot->setTwoStageProfile(0.25f, 3.5f, 200.0f, 0.05f);
    h.shot->volumeFactor = 0.04f;
    h.shot->meltWeight = 2.5f;
    h.shot->holdTime = 5.0f;
    h.plunger->enable = 1;
    h.plunger->entityId = 7;
    h.plunger->movingDirection = 1;
    h.plunger->sleeveInitialState = 1;
}

// Returns the plunger section as text. The stream state is checked with EXPECT because the ASSERT
// macros need a function that returns void.
std::string PlungerText(const CHPDC& h) {
    Capture c;
    h.writePlungerText(c.file(), 3, 20.0f);
    EXPECT_TRUE(c.file().ok());
    return c.str();
}

// Uses the same arguments as PlungerText, so that SameValues can hold the binary output against
// the text value by value.
std::string PlungerBinary(const CHPDC& h) {
    Capture c;
    h.writePlungerBinary(c.file(), 3, 20.0f);
    EXPECT_TRUE(c.file().ok());
    return c.str();
}

} // namespace

TEST(Hpdc, DefaultsAndDirections) {
    CHPDC h;
    EXPECT_EQ(h.shot->volumeFactor, 0.03f);
    EXPECT_EQ(h.shot->transitionFactor, 0.001f);
    // A new two-stage profile already has two points, both zero. The tests for damaged records
    // rely on this to see that a failed load left the profile alone.
    EXPECT_EQ(P(h.shot->twoStageProfile.points), (Points{{0, 0}, {0, 0}}));
    EXPECT_EQ(h.shot->twoStageProfile.dependency, 6);
    EXPECT_EQ(h.shot->twoStageProfile.quantity, 16);
    // The default multi-step profile is a single point at position 1e10, the same position the
    // plunger section writes for a constant speed.
    EXPECT_EQ(P(h.shot->multiStepProfile.points), (Points{{1e10f, 0}}));
    EXPECT_EQ(h.shot->multiStepProfile.dependency, 6);
    EXPECT_EQ(h.plunger->entityId, -1);
    EXPECT_EQ(h.getPouringTemperature(), 0.0f);
    h.sleeve->diameter = 10.0f;
    // The factors stand in the order radius, pi, radius with the short value of pi, because
    // EXPECT_EQ on floats allows no rounding difference; another order could change the last bit.
    EXPECT_EQ(h.sleeve->area(), 5.0f * 3.141592f * 5.0f);
    EXPECT_STREQ(PlungerDirectionText(3), "+y");
    const Float3 down = PlungerDirectionVector(4);
    EXPECT_EQ(std::vector<float>({down.x, down.y, down.z}), std::vector<float>({0, 0, -1}));
    const Float3 bad = PlungerDirectionVector(6); // a damaged index never indexes the table
    EXPECT_EQ(std::vector<float>({bad.x, bad.y, bad.z}), std::vector<float>({0, 0, 0}));
}

// Walks the section through its forms on one model: the lone 0, two-stage, multi-step and
// constant. Each step changes the state left by the step before, so the order of the blocks
// matters.
TEST(Hpdc, PlungerSectionForms) {
    CHPDC h;
    Fill(h);
    // No SLEEVE entity: the single value 0, whatever the plunger says.
    EXPECT_EQ(PlungerText(h), "0\n");
    EXPECT_TRUE(SameValues("0", PlungerBinary(h)));

    auto sleeve = SleeveEntity(680.0f);
    // The model borrows this pointer; the local unique_ptr keeps ownership.
    h.sleeveEntity = sleeve.get();
    h.plunger->enable = 0;
    // With the sleeve present, a disabled plunger alone is enough to reduce the section to 0.
    EXPECT_EQ(PlungerText(h), "0\n");
    EXPECT_TRUE(SameValues("0", PlungerBinary(h)));

    h.plunger->enable = 1;
    const std::string two = PlungerText(h);
    // The third line starts with the plunger's entity id 7. The next holds melt weight 2.5, hold
    // time 5 and the sleeve entity's temperature 680, followed by the vector of direction 1. In
    // the last line, 6 is the dependency and 2 the number of points; positions and speeds are
    // multiplied by 100, so (0.2 m, 0.25 m/s) becomes 20 and 25, and (0.21, 3.5) becomes 21 and
    // 350.
    EXPECT_EQ(two, "1\n2\n7 280.000000\n2.500000 5.000000 680.000000\n1.000000 0.000000 0.000000\n"
                   "6 2 2.000000e+01 2.500000e+01 2.100000e+01 3.500000e+02\n");
    EXPECT_TRUE(SameValues(two, PlungerBinary(h)));

    // Multi-step mode writes the multi-step table; a position of 1e10 stays unconverted.
    Points pts{{0.1f, 0.3f}, {0.25f, 4.0f}, {1e10f, 4.0f}};
    h.setShotSpeedPoints(1, pts);
    // The call takes the points over and leaves the caller's vector empty, so a test that needs
    // them again has to spell them out.
    EXPECT_TRUE(pts.empty());
    h.plunger->movingDirection = 4;
    h.plunger->sleeveInitialState = 0;
    const std::string multi = PlungerText(h);
    // The first point (0.1, 0.3) becomes 10 and 30. In the last pair only the speed is scaled, 4
    // to 400, while the position 1e10 is written as it is. Direction 4 gives the vector (0, 0,
    // -1).
    EXPECT_EQ(multi, "1\n1\n7 280.000000\n2.500000 5.000000 680.000000\n0.000000 0.000000 -1.000000\n"
                     "6 3 1.000000e+01 3.000000e+01 2.500000e+01 4.000000e+02 1.000000e+10 4.000000e+02\n");
    EXPECT_TRUE(SameValues(multi, PlungerBinary(h)));

    // A one-point profile is written as a constant.
    Points one{{0.0f, 2.0f}};
    h.setShotSpeedPoints(1, one);
    const std::string constant = PlungerText(h);
    // The dependency turns from 6 to 0 and the point's own position 0 is replaced by 1e+10; the
    // speed 2 is still scaled to 200.
    EXPECT_NE(constant.find("0 1 1e+10 2.000000e+02\n"), std::string::npos) << constant;
    EXPECT_TRUE(SameValues(constant, PlungerBinary(h)));
}

TEST(Hpdc, ProjectRecordRoundTrip) {
    struct Case {
        const char* name;
        float version;
        int compressed;
    } cases[] = {{"v102z", 1.02f, 1}, {"v102", 1.02f, 0}, {"v101", 1.01f, 0}};
    // Both record versions are run uncompressed, and 1.02 compressed as well. The byte count
    // expected below is the same for all three cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHPDC src;
        Fill(src);
        src.shot->twoStageProfile.cyclic = 1; // from 1.01 the input's cyclic fields travel too
        // Puts the source into mode 1 with two points, so that the checks at the end can show that
        // neither the mode nor the points enter the record.
        Points pts{{0.1f, 0.3f}, {0.2f, 2.0f}};
        src.setShotSpeedPoints(1, pts);
        ZifTemp file(c.name);
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.save(f, c.version) == 1; }, c.compressed));

        CHPDC dst;
        // load returns the number of bytes it consumed, counted after decompression, since the
        // compressed case expects the same 360.
        const long long n = file.read([&](ZIF_FILE* f) { return dst.load(f, c.version); });
        // 256 name + 7 x 4 head + input (12 + 16 + 4 + 12) + 8 x 4 tail
        EXPECT_EQ(n, 256 + 28 + 44 + 32);
        EXPECT_EQ(dst.machine->name, "Bühler 840");
        EXPECT_EQ(dst.machine->machineType, 2);
        EXPECT_EQ(dst.machine->maxStroke, 650.0f);
        EXPECT_EQ(dst.machine->lockForce, 8400.0f);
        EXPECT_EQ(dst.sleeve->diameter, 80.0f);
        EXPECT_EQ(dst.sleeve->length, 300.0f);
        EXPECT_EQ(dst.sleeve->biscuitLength, 20.0f);
        EXPECT_EQ(dst.sleeve->biscuitInDomain, 1);
        EXPECT_EQ(P(dst.shot->twoStageProfile.points), P(src.shot->twoStageProfile.points));
        EXPECT_EQ(dst.shot->twoStageProfile.cyclic, 1);
        EXPECT_EQ(dst.shot->transitionFactor, 0.05f);
        EXPECT_EQ(dst.shot->volumeFactor, 0.04f);
        EXPECT_EQ(dst.shot->meltWeight, 2.5f);
        EXPECT_EQ(dst.shot->holdTime, 5.0f);
        EXPECT_EQ(dst.plunger->enable, 1);
        EXPECT_EQ(dst.plunger->entityId, 7);
        EXPECT_EQ(dst.plunger->movingDirection, 1);
        EXPECT_EQ(dst.plunger->sleeveInitialState, 1);
        // The multi-step data live only in the condition XML file.
        EXPECT_EQ(dst.shot->shotMode, 0);
        // The one point is the default of a new model; the source had two.
        EXPECT_EQ(dst.shot->multiStepProfile.points.size(), 1u);
    }
}

// Checks that load is all or nothing: it returns -1 and the target keeps its old values, even when
// only the last field is incomplete.
TEST(Hpdc, DamagedRecordChangesNothing) {
    CHPDC src;
    Fill(src);
    ZifTemp file("damaged");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.save(f, 1.02f) == 1; }, 0));
    const auto full = std::filesystem::file_size(file.path());
    // Cut inside the name, inside the profile and in the last field.
    for (std::uintmax_t cut : {std::uintmax_t(100), full - 60, full - 2}) {
        SCOPED_TRACE(cut);
        file.truncate(cut);
        CHPDC dst;
        // Values unlike both the defaults and the source, so that neither a partial load nor a
        // reset to defaults goes unnoticed.
        dst.machine->name = "kept";
        dst.sleeve->length = 11.0f;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return dst.load(f, 1.02f); }), -1);
        EXPECT_EQ(dst.machine->name, "kept");
        EXPECT_EQ(dst.sleeve->length, 11.0f);
        EXPECT_EQ(P(dst.shot->twoStageProfile.points), (Points{{0, 0}, {0, 0}}));
        EXPECT_EQ(dst.plunger->entityId, -1);
        // Writes the full record again, since the cut has shortened the file that the next pass
        // starts from.
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return src.save(f, 1.02f) == 1; }, 0));
    }
    // A negative point count in the profile is a damaged record too.
    ASSERT_TRUE(file.write(
        [&](ZIF_FILE* f) {
            CHPDC bad;
            // Without points the count field holds 0, and it is the only thing about the profile
            // that the bytes patched below have to change.
            bad.shot->twoStageProfile.points.clear();
            bad.save(f, 1.02f);
            return true;
        },
        0));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tn::ReadFileBytes(file.path(), bytes));
    const int32_t minusOne = -1;
    // Name (256) and head (28) come before the profile, whose third 32-bit field, 8 bytes in, is
    // the point count. That puts it at byte 292, which holds only because the file was written
    // uncompressed.
    std::memcpy(bytes.data() + 256 + 28 + 8, &minusOne, 4);
    ASSERT_TRUE(tn::WriteFileAtomic(file.path(), bytes.data(), bytes.size()));
    CHPDC dst;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return dst.load(f, 1.02f); }), -1);
    // Two points are the default profile, so the rejected record did not replace it.
    EXPECT_EQ(dst.shot->twoStageProfile.points.size(), 2u);
}

TEST(Hpdc, Summary) {
    CHPDC h;
    Fill(h);
    CTextXML root("Model");
    h.writeSummary(&root, 1.02f);
    std::string text;
    CTextXML::WriteText(&root, 0, text);
    const char* expected[] = {"[HPDC]",
                              "[HPDC Machine]",
                              "Name : Bühler 840",
                              "Machine Type : 2",
                              "Max Stroke : 650",
                              "Lock Force : 8400",
                              "[HPDC Sleeve]",
                              "Diameter : 80",
                              "Length : 300",
                              "Biscuit : 20",
                              "Biscuit Geometry : TRUE",
                              "[HPDC Shot]",
                              "Transition Factor : 0.05",
                              "Volume Factor : 0.04",
                              "Melt Weight : 2.5",
                              "Hold Time : 5",
                              "[HPDC Plunger]",
                              "Enable : TRUE",
                              "Entity ID : 7",
                              "Moving Direction : 1",
                              "Sleeve Initial State : 1"};
    size_t pos = 0;
    for (const char* line : expected) {
        // Each search starts at the previous hit, so the test fixes the order of the lines as well
        // as their presence.
        const size_t at = text.find(line, pos);
        ASSERT_NE(at, std::string::npos) << line << "\n" << text;
        pos = at;
    }
    // The profile's own summary is the first element of the shot item.
    const CElem* item = root.GetChildren().front();
    // The four children are machine, sleeve, shot and plunger in that order, which makes index 2
    // the shot.
    ASSERT_EQ(item->GetChildren().size(), 4u);
    const CElem* shotItem = item->GetChildren()[2];
    EXPECT_EQ(shotItem->GetText(), "HPDC Shot");
    ASSERT_EQ(shotItem->GetChildren().size(), 1u);
    EXPECT_EQ(shotItem->GetChildren().front()->GetText(), "Input");
    // This is the second profile point, 1.05 x 200 / 1000 = 0.21 m at 3.5 m/s.
    EXPECT_NE(text.find("Data : (0.21, 3.5)"), std::string::npos);
}

TEST(Hpdc, ShotSpeedXmlRoundTrip) {
    CHPDC src;
    Points pts{{0.1f, 0.3f}, {0.2f, 1.5f}, {0.35f, 4.25f}};
    src.setShotSpeedPoints(1, pts);
    CElem root("TARNOVALIS");
    // Without a parent element nothing is written and the result is 0; success is 1.
    EXPECT_EQ(src.writeShotSpeedXml(nullptr), 0);
    ASSERT_EQ(src.writeShotSpeedXml(&root), 1);
    const auto path =
        std::filesystem::temp_directory_path() / ("tn_hpdc_" + std::to_string(::getpid()) + ".xml");
    ASSERT_TRUE(root.Save(path));
    std::unique_ptr<CElem> back(CElem::Load(path));
    // Removed before the result is checked, so a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_NE(back, nullptr);
    const CElem* e = back->FindChild("ADVANCED_SHOT_SPEED");
    ASSERT_NE(e, nullptr);
    std::string enable;
    VariantGetText(e->GetAttribute("ENABLE"), enable);
    EXPECT_EQ(enable, "TRUE");
    // One child element for each point.
    EXPECT_EQ(e->GetChildren().size(), 3u);

    CHPDC dst;
    ASSERT_EQ(dst.readShotSpeedXml(e), 1);
    int32_t mode = -1;
    Points got;
    dst.getShotSpeedPoints(mode, got);
    EXPECT_EQ(mode, 1);
    // Compared without tolerance: the coordinates must pass through the XML with enough digits to
    // give back the same floats. The list is repeated because setShotSpeedPoints emptied pts.
    EXPECT_EQ(got, (Points{{0.1f, 0.3f}, {0.2f, 1.5f}, {0.35f, 4.25f}}));

    // Mode 0 writes FALSE.
    dst.shot->shotMode = 0;
    CElem root2("R");
    dst.writeShotSpeedXml(&root2);
    VariantGetText(root2.FindChild("ADVANCED_SHOT_SPEED")->GetAttribute("ENABLE"), enable);
    EXPECT_EQ(enable, "FALSE");
}

// One model reads four sample elements in turn. A successful read replaces mode and points
// completely, and the last, refused read is checked against what the third one left.
TEST(Hpdc, ShotSpeedXmlReadingRules) {
    std::unique_ptr<CElem> root(CElem::Load(TN_TESTDATA_DIR "/hpdc/shotspeed.xml"));
    ASSERT_NE(root, nullptr);
    const CElem* report = root->FindChild("AUTO_REPORT");
    ASSERT_NE(report, nullptr);
    const auto& ch = report->GetChildren();
    ASSERT_EQ(ch.size(), 4u);
    CHPDC h;
    int32_t mode = -1;
    Points got;

    // Children of another name and points without Y are skipped.
    ASSERT_EQ(h.readShotSpeedXml(ch[0]), 1);
    h.getShotSpeedPoints(mode, got);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(got, (Points{{0.1f, 0.3f}, {0.25f, 4.5f}}));

    // No complete point: an empty profile with the mode of ENABLE.
    ASSERT_EQ(h.readShotSpeedXml(ch[1]), 1);
    h.getShotSpeedPoints(mode, got);
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(got.empty());

    // A missing ENABLE reads as false.
    ASSERT_EQ(h.readShotSpeedXml(ch[2]), 1);
    h.getShotSpeedPoints(mode, got);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(got, (Points{{1.0f, 2.0f}}));

    // Names are compared exactly: nothing changes.
    EXPECT_EQ(h.readShotSpeedXml(ch[3]), 0);
    h.getShotSpeedPoints(mode, got);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(got.size(), 1u);
}

TEST(Hpdc, MaterialAndMeltVolume) {
    const CMaterialInfo light = Material({Float2(600, 2500), Float2(700, 2300)});
    const CMaterialInfo heavy = Material({Float2(600, 5000), Float2(700, 4600)});
    CMaterialInfo unassigned = Material({Float2(0, 7000)});
    unassigned.assigned = 0;
    const CMaterialInfo empty = Material({});

    // Halfway between 600 and 700 the density is the mean of 2500 and 2300. Outside the curve the
    // value of the nearest end is kept, with no extrapolation, and 700 hits the last point itself.
    EXPECT_FLOAT_EQ(MaterialDensityAt(light, 650.0f), 2400.0f);
    EXPECT_FLOAT_EQ(MaterialDensityAt(light, 500.0f), 2500.0f);
    EXPECT_FLOAT_EQ(MaterialDensityAt(light, 800.0f), 2300.0f);
    EXPECT_FLOAT_EQ(MaterialDensityAt(light, 700.0f), 2300.0f);

    CHPDCShot s;
    s.meltWeight = 2.4f;
    EXPECT_EQ(s.meltVolume(650.0f), 0.0f); // no material
    s.setMaterial(&light, 650.0f);
    EXPECT_EQ(s.meltWeight, 2.4f); // from no material: unchanged
    // 2.4 kg at 2400 kg/m^3 is 0.001 m^3, so the result is in cubic metres.
    EXPECT_FLOAT_EQ(s.meltVolume(650.0f), 0.001f);
    s.setMaterial(&heavy, 650.0f); // twice the density: the same volume weighs twice as much
    // Changing the material keeps the volume, not the weight: 0.001 m^3 at (5000 + 4600) / 2 =
    // 4800 gives 4.8 kg. This needs a usable density on both sides of the change; otherwise the
    // weight stays as entered.
    EXPECT_FLOAT_EQ(s.meltWeight, 4.8f);
    s.setMaterial(&unassigned, 650.0f);
    EXPECT_FLOAT_EQ(s.meltWeight, 4.8f);
    EXPECT_EQ(s.meltVolume(650.0f), 0.0f);
    s.setMaterial(&heavy, 650.0f);
    EXPECT_FLOAT_EQ(s.meltWeight, 4.8f); // from an unusable material: unchanged
    s.setMaterial(&empty, 650.0f);
    // The new material is stored even though its empty curve allows no conversion of the weight.
    EXPECT_EQ(s.material, &empty);
    EXPECT_FLOAT_EQ(s.meltWeight, 4.8f);

    s.setMaterial(&light, 650.0f);
    // The first weight is the float machine epsilon, which still counts as no melt, as do zero and
    // negative weights.
    for (float w : {1.1920929e-7f, 0.0f, -1.0f}) {
        s.meltWeight = w;
        EXPECT_EQ(s.meltVolume(650.0f), 0.0f) << w;
    }
    s.meltWeight = 2.4e-7f;
    // The limit applies to the weight and not to the volume: 2.4e-7 kg gives about 1e-10 m^3, far
    // below the epsilon, and must still be positive.
    EXPECT_GT(s.meltVolume(650.0f), 0.0f);
}

TEST(Hpdc, TwoStageProfileAccessors) {
    CHPDCShot s;
    s.setTwoStageProfile(0.3f, 4.0f, 150.0f, 0.1f);
    // The second x is written as factor, length, divisor so that it rounds as the stored value
    // does; the comparison is exact.
    EXPECT_EQ(P(s.twoStageProfile.points), (Points{{0.15f, 0.3f}, {1.1f * 150.0f / 1000.0f, 4.0f}}));
    EXPECT_EQ(s.twoStageProfile.dependency, 6);
    float lo, hi, len, f;
    s.getTwoStageProfile(lo, hi, len, f);
    EXPECT_EQ(lo, 0.3f);
    EXPECT_EQ(hi, 4.0f);
    // The length is recovered from the first point's position in metres, so the conversion to mm
    // and back may cost a rounding step.
    EXPECT_FLOAT_EQ(len, 150.0f);
    EXPECT_EQ(f, 0.1f);
    // A damaged profile is never read beyond its points.
    s.twoStageProfile.points.resize(1);
    s.getTwoStageProfile(lo, hi, len, f);
    EXPECT_EQ(lo, 0.3f);
    // With one point left, the low speed is still found and the missing high speed reads as 0.
    EXPECT_EQ(hi, 0.0f);
    s.twoStageProfile.points.clear();
    s.getTwoStageProfile(lo, hi, len, f);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(len, 0.0f);
    // The transition factor is a field of the shot and is not worked out from the points, so it
    // survives an empty profile.
    EXPECT_EQ(f, 0.1f);
}

TEST(Hpdc, OptimalTransitionPosition) {
    CHPDC h;
    h.sleeve->diameter = 2.0f; // A = 3.141592 mm^2
    const float A = h.sleeve->area();
    h.sleeve->length = 12.0f;
    // Without a material the melt volume is 0, which leaves length + argument / area: 12 + 0.5 =
    // 12.5. The argument is a volume in mm^3.
    EXPECT_EQ(h.optimalTransitionPosition(A * 0.5f), 13.0f); // 12.5 rounds up
    h.sleeve->length = -13.0f;
    EXPECT_EQ(h.optimalTransitionPosition(A * 0.5f), -13.0f); // -12.5 rounds away from zero
    h.sleeve->length = 12.0f;
    // 12.25 rounds down, so the function rounds to the nearest whole number and not always up.
    EXPECT_EQ(h.optimalTransitionPosition(A * 0.25f), 12.0f);

    // The melt fills part of the sleeve: V = 1e-6 m^3 = 1000 mm^3.
    const CMaterialInfo m = Material({Float2(0, 2500)});
    auto sleeve = SleeveEntity(650.0f);
    h.sleeveEntity = sleeve.get();
    h.sleeve->diameter = 20.0f;
    h.sleeve->length = 100.0f;
    h.shot->material = &m;
    h.shot->meltWeight = 0.0025f;
    const float a = h.sleeve->area();
    // The area is 314.1592 mm^2. The melt takes 1000 / 314.16 = 3.18 mm off the length and the
    // argument adds 5000 / 314.16 = 15.92 mm: 112.73 in all, rounded to 113.
    const float expected = std::floor(100.0f - 1000.0f / a + 5000.0f / a + 0.5f);
    EXPECT_EQ(h.optimalTransitionPosition(5000.0f), expected);

    // One point in the active profile: exactly 0.
    Points one{{0.1f, 1.0f}};
    h.setShotSpeedPoints(1, one);
    EXPECT_EQ(h.optimalTransitionPosition(5000.0f), 0.0f);
    h.shot->shotMode = 0;
    // Mode 0 uses the two-stage profile, whose two default points are enough; the single
    // multi-step point is still stored but no longer counts.
    EXPECT_NE(h.optimalTransitionPosition(5000.0f), 0.0f);
    // A sleeve without section gives 0 rather than an infinite position.
    h.sleeve->diameter = 0.0f;
    EXPECT_EQ(h.optimalTransitionPosition(5000.0f), 0.0f);
}

TEST(Hpdc, PouringTemperature) {
    CHPDC h;
    h.setPouringTemperature(700.0f); // nowhere to go
    // With neither inlet nor sleeve entity the set value is dropped, and reading gives 0.
    EXPECT_EQ(h.getPouringTemperature(), 0.0f);

    auto sleeve = SleeveEntity(650.0f);
    // Cleared first, to show that setting the temperature also switches the entity to a constant
    // one.
    sleeve->init.temperatureConstant = 0;
    h.sleeveEntity = sleeve.get();
    EXPECT_EQ(h.getPouringTemperature(), 650.0f);
    h.setPouringTemperature(690.0f);
    EXPECT_EQ(sleeve->getInit().temperature, 690.0f);
    EXPECT_EQ(sleeve->getInit().temperatureConstant, 1);

    // The inlet wins over the sleeve entity.
    CGate gate(0, 1);
    gate.thermalType = 0;
    gate.tempConst = 705.0f;
    h.inlet = &gate;
    EXPECT_EQ(h.getPouringTemperature(), 705.0f);
    h.setPouringTemperature(710.0f);
    EXPECT_EQ(gate.tempConst, 710.0f);
    // The sleeve keeps 690: with an inlet set, the value goes to the inlet alone and the two may
    // differ.
    EXPECT_EQ(sleeve->getInit().temperature, 690.0f);

    CXGate inside(9);
    h.inlet = &inside;
    h.setPouringTemperature(720.0f);
    // This gate class has no tempConst in use here; the value goes into the first point of
    // tempDuring, and the getter reads it back through the same model call.
    EXPECT_EQ(inside.tempDuring.points.front().y, 720.0f);
    EXPECT_EQ(h.getPouringTemperature(), 720.0f);
}

TEST(Hpdc, LegacyGateValuesFillTheModel) {
    CHPDC h;
    LegacyGateDieCasting v;
    // The order is length, diameter, biscuit length.
    v.sleeve[0] = 320.0f, v.sleeve[1] = 70.0f, v.sleeve[2] = 25.0f, v.biscuitInDomain = 1;
    // The order is weight, transition factor, volume factor, and the last two differ so that a
    // swap would be noticed.
    v.shot[0] = 3.2f, v.shot[1] = 0.02f, v.shot[2] = 0.05f;
    // Low speed comes first, then high speed, then the low-speed length in mm.
    v.phases[0] = 0.2f, v.phases[1] = 3.0f, v.phases[2] = 180.0f, v.phases[3] = 0.02f;
    TakeLegacyGateValues(h, v);
    EXPECT_EQ(h.sleeve->length, 320.0f);
    EXPECT_EQ(h.sleeve->diameter, 70.0f);
    EXPECT_EQ(h.sleeve->biscuitLength, 25.0f);
    EXPECT_EQ(h.sleeve->biscuitInDomain, 1);
    EXPECT_EQ(h.shot->meltWeight, 3.2f);
    EXPECT_EQ(h.shot->volumeFactor, 0.05f);
    EXPECT_EQ(h.shot->transitionFactor, 0.02f);
    float lo, hi, len, f;
    h.shot->getTwoStageProfile(lo, hi, len, f);
    EXPECT_EQ(lo, 0.2f);
    EXPECT_EQ(hi, 3.0f);
    EXPECT_FLOAT_EQ(len, 180.0f);
}

// An old gate block (version 1.005) of the picked inlet, with the die-casting values written
// by the gate: length 320, bore 70, melt 3.2 kg, speeds 0.2 / 3.0 m/s over 180 mm.
TEST(Hpdc, LegacyGateBlockFillsTheModel) {
    ZifTemp file("legacy_gate");
    ASSERT_TRUE(file.write(
        [](ZIF_FILE* f) {
            // The format has no field names, so the calls below must keep the exact order and
            // width that loadLegacy reads.
            BlockWriter w(f);
            w.i32(1);
            w.name("Old gate");
            w.i32(kGateInletPicked);
            for (int i = 0; i < 6; ++i)
                w.i32(0);
            w.i32(1);
            w.f32(0.0f), w.f32(0.0f), w.f32(0.3f);
            w.i32(1);
            w.f32(690.0f);
            w.i32(0);
            w.f32(0.0f);
            w.vec3(Float3());
            // L1..L14: L2 length, L3 bore, L5 melt, L7 low-speed length, L8 low speed,
            // L10 high speed, L11 transition factor, L13 biscuit, L14 volume factor x 100.
            const float L[15] = {0, 0, 320, 70, 0, 3.2f, 0, 180, 0.2f, 0, 3.0f, 0.02f, 0, 25, 5};
            for (int i = 1; i <= 14; ++i)
                w.f32(L[i]);
            w.i32(1); // biscuit in the domain
            for (int i = 0; i < 7; ++i)
                w.i32(-1);
            for (int i = 0; i < 7; ++i)
                w.i32(i == 0 ? 1 : 2);
            w.i32(1);
            CInput p;
            p.quantity = 18;
            // The block ends with a complete input record, and the write counts as good only if
            // both that record and the values before it were written.
            return p.save(f, 1.005f) == 1 && w.ok();
        },
        0));
    CGate gate(0, 5);
    CHPDC h;
    std::vector<LegacyGateDieCasting> values;
    ASSERT_GT(file.read([&](ZIF_FILE* f) { return gate.loadLegacy(f, 1.005f, &values, Float3()); }), 0);
    // The gate passes its die-casting values on through this vector, one entry for the one gate
    // read; they reach the model only through TakeLegacyGateValues.
    ASSERT_EQ(values.size(), 1u);
    TakeLegacyGateValues(h, values[0]);
    EXPECT_EQ(h.sleeve->length, 320.0f);
    EXPECT_EQ(h.sleeve->diameter, 70.0f);
    EXPECT_EQ(h.sleeve->biscuitLength, 25.0f);
    EXPECT_EQ(h.sleeve->biscuitInDomain, 1);
    EXPECT_EQ(h.shot->meltWeight, 3.2f);
    EXPECT_EQ(h.shot->volumeFactor, 0.05f);
    EXPECT_EQ(h.shot->transitionFactor, 0.02f);
    float lo, hi, len, f;
    h.shot->getTwoStageProfile(lo, hi, len, f);
    EXPECT_EQ(lo, 0.2f);
    EXPECT_EQ(hi, 3.0f);
    EXPECT_FLOAT_EQ(len, 180.0f);
    // The second point lies beyond the 180 mm stroke by the transition factor 0.02: 1.02 x 0.18 =
    // 0.1836 m.
    EXPECT_FLOAT_EQ(h.shot->twoStageProfile.points[1].x, 1.02f * 0.18f);
}
