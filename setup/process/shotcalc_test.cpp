#include "setup/process/hpdc.h"

#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "setup/grid/orthogrid.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using Points = std::vector<std::pair<float, float>>;

Points P(const std::vector<Float2>& v) {
    Points out;
    for (const Float2& p : v)
        out.emplace_back(p.x, p.y);
    return out;
}

// A die-casting model whose melt fills 100 mm of a 400 mm sleeve of 20 mm bore: the empty
// sleeve is E = 30 cm, the sleeve area A = 3.141592 cm^2.
class ShotCalc : public ::testing::Test {
protected:
    ShotCalc()
        : dir_(std::filesystem::temp_directory_path() / ("tn_shotcalc_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        material_.assigned = 1;
        material_.curves[0] = {Float2(0.0f, 2500.0f)};
        h_.sleeve->diameter = 20.0f;
        h_.sleeve->length = 400.0f;
        h_.sleeve->biscuitLength = 20.0f;
        h_.shot->material = &material_;
        h_.shot->meltWeight = 100.0f * 314.1592f * 1e-9f * 2500.0f; // 100 mm of the bore
        gate_.area = 100.0f;
        gate_.addEntityId(5);
        gate_.addEntityId(6);
        gate_.thermalType = 0;
        gate_.tempConst = 680.0f;
        context_.logPath = dir_ / "hpdc.log";
        context_.slicedVolume = [this](int32_t id, int32_t planes) {
            planesSeen_ = planes;
            return sliced_.count(id) ? sliced_[id] : 0.0f;
        };
        context_.showMessage = [this](int32_t id, const std::string& text) {
            messages_.emplace_back(id, text);
        };
    }
    ~ShotCalc() override { std::filesystem::remove_all(dir_); }

    std::string log() const {
        std::vector<uint8_t> bytes;
        if (!tn::ReadFileBytes(context_.logPath, bytes)) return "<none>";
        return std::string(bytes.begin(), bytes.end());
    }

    // The same arithmetic as the calculation, for the expected values.
    float E() const {
        const float r = 10.0f;
        const float V = h_.shot->meltVolume(h_.getPouringTemperature()) * 1e9f;
        return (400.0f - (400.0f * V) / (r * kHpdcPi * r * 400.0f)) / 10.0f;
    }
    static constexpr float A = (10.0f * kHpdcPi * 10.0f) / 100.0f;

    std::filesystem::path dir_;
    CMaterialInfo material_;
    CHPDC h_;
    CGate gate_{0, 1};
    ShotCalcContext context_;
    std::map<int32_t, float> sliced_;
    int32_t planesSeen_ = -1;
    std::vector<std::pair<int32_t, std::string>> messages_;
};

TEST_F(ShotCalc, TwoStagePoolGateWithBiscuitOutsideTheDomain) {
    sliced_[5] = 10000.0f; // 10 cm^3 of runner cut away by the domain
    h_.shot->setTwoStageProfile(0.3f, 4.0f, 350.0f, 0.05f);
    h_.inlet = &gate_;
    ASSERT_NEAR(E(), 30.0f, 1e-3f);
    h_.calculateShot(context_, 2);

    EXPECT_EQ(planesSeen_, 2);
    EXPECT_TRUE(messages_.empty());
    const float Y = A / (100.0f / 100.0f);
    const float S = 10.0f - 2.0f * A; // the biscuit outside the domain is not excluded
    const float le = S / A;
    const float I = 35.0f - (le + E());
    const float tT = I / 30.0f;
    EXPECT_EQ(gate_.flowSel, 4);
    EXPECT_EQ(gate_.velocityType, 1);
    EXPECT_EQ(gate_.constVelFlag, 0);
    const std::vector<Float2>& v = gate_.velocity.points;
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(gate_.velocity.dependency, 0);
    EXPECT_NEAR(v[0].x, tT, 1e-5f);
    EXPECT_NEAR(v[0].y, 0.3f * Y, 1e-5f);
    EXPECT_NEAR(v[1].x, 1.05f * tT, 1e-5f);
    EXPECT_NEAR(v[1].y, 4.0f * Y, 1e-5f);
    EXPECT_EQ(P(gate_.velTable[0].getPoints()), P(v));

    // Both entities are logged once the sum is positive, then the summary entry.
    const std::string expected =
        tn::FormatC("Sliced Entity :\nDefine Number = 5\nVolume Difference= %f mm^3\n", 10000.0) +
        tn::FormatC("Sliced Entity :\nDefine Number = 6\nVolume Difference= %f mm^3\n", 0.0) +
        tn::FormatC(kTextShotLog, 10.0, double(35.0f - E()), double(S), double(le), double(I), double(tT),
                    double(30.0f * Y), double(400.0f * Y)) +
        "\n";
    const std::string got = log();
    EXPECT_EQ(got.substr(0, 60), expected.substr(0, 60));
    EXPECT_NE(got.find("Effective Sleeve Length = 10.0000"), std::string::npos) << got;
    EXPECT_NE(got.find("Transition Time in Simulation = "), std::string::npos);
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), std::count(expected.begin(), expected.end(), '\n'));

    // A second run replaces the log rather than appending to it.
    h_.calculateShot(context_, 2);
    EXPECT_EQ(log().size(), got.size());
    size_t temps = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        temps += e.path().filename() != "hpdc.log";
    EXPECT_EQ(temps, 0u);
}

TEST_F(ShotCalc, InsideGateTakesTheBiscuitAndIgnoresExcludedVolume) {
    CXGate inside(5);
    sliced_[5] = 50000.0f;
    h_.sleeve->biscuitInDomain = 1;
    h_.shot->setTwoStageProfile(0.5f, 2.0f, 350.0f, 0.1f);
    h_.inlet = &inside;
    h_.calculateShot(context_, 0);

    EXPECT_TRUE(messages_.empty());
    const float Is = 35.0f - E() + 2.0f; // biscuit of 2 cm inside the domain, Y = 1, S = 0
    const float tT = Is / 50.0f;
    EXPECT_EQ(inside.flowKind, 0);
    const CInput& in = inside.velocity;
    EXPECT_EQ(in.dependency, 0);
    EXPECT_EQ(in.quantity, 16);
    ASSERT_EQ(in.points.size(), 2u);
    EXPECT_NEAR(in.points[0].x, tT, 1e-5f);
    EXPECT_NEAR(in.points[0].y, 0.5f, 1e-6f);
    EXPECT_NEAR(in.points[1].x, 1.1f * tT, 1e-5f);
    EXPECT_NEAR(in.points[1].y, 2.0f, 1e-6f);
    EXPECT_NE(log().find("Excluded Volume = 0.000000 cm^3"), std::string::npos) << log();
}

TEST_F(ShotCalc, InsideGateNeedsTheBiscuitInTheDomain) {
    CXGate inside(5);
    inside.velocity.setConstant(1.25f);
    h_.shot->setTwoStageProfile(0.5f, 2.0f, 350.0f, 0.1f);
    h_.inlet = &inside;
    h_.calculateShot(context_, 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, 59555);
    EXPECT_EQ(messages_[0].second, kTextGateNeedsBiscuit);
    EXPECT_EQ(P(inside.velocity.points), (Points{{1e10f, 1.25f}}));
    EXPECT_FALSE(std::filesystem::exists(context_.logPath));
}

TEST_F(ShotCalc, ShortLowSpeedStrokesFillAtHighSpeed) {
    struct Case {
        const char* name;
        float lowSpeedLength; // mm
        float sliced;         // mm^3 of entity 5
        int32_t message;
        bool logged;
    } cases[] = {
        {"shorter than the empty sleeve", 250.0f, 0.0f, 59556, false},
        {"equal to the empty sleeve", 300.0f, 0.0f, 59556, false},
        {"shorter than empty sleeve plus excluded length", 310.0f, 80000.0f, 59558, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(context_.logPath);
        messages_.clear();
        sliced_[5] = c.sliced;
        gate_.flowSel = 4;
        h_.shot->setTwoStageProfile(0.3f, 4.0f, c.lowSpeedLength, 0.05f);
        h_.inlet = &gate_;
        h_.calculateShot(context_, 1);
        const float Y = A;
        EXPECT_EQ(gate_.flowSel, 3);
        EXPECT_EQ(gate_.constVelFlag, 1);
        EXPECT_NEAR(gate_.velConst[0], 4.0f * Y, 1e-4f);
        EXPECT_EQ(gate_.velocity.points.size(), 1u);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].first, c.message);
        EXPECT_EQ(std::filesystem::exists(context_.logPath), c.logged);
    }
    EXPECT_EQ(
        messages_[0].second.rfind("Because Low speed length is shorter than effectiv low speed length(", 0),
        0u);
    EXPECT_NE(messages_[0].second.find("cm),\nCavity will be filled in hight speed."), std::string::npos);
    EXPECT_EQ(log().rfind("Sliced Entity :\nDefine Number = 5\n", 0), 0u) << log();
}

TEST_F(ShotCalc, EmptySleeveMessageNamesTheEmptyLength) {
    h_.shot->material = nullptr; // no usable material: the whole sleeve is empty, E = 40 cm
    h_.shot->setTwoStageProfile(0.3f, 4.0f, 350.0f, 0.05f);
    h_.inlet = &gate_;
    h_.calculateShot(context_, 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].second,
              "Because Low speed length is shorter than effective low speed length(40cm),\nCavity will be "
              "filled in high speed.");
}

TEST_F(ShotCalc, MultiStepShiftsTheProfileToTheInlet) {
    CXGate inside(5);
    h_.sleeve->biscuitInDomain = 1;
    h_.sleeve->biscuitLength = 0.0f;
    h_.inlet = &inside;
    // The melt reaches the inlet at w = 0.3 m.
    Points pts{{0.2f, 0.3f}, {0.4f, 0.5f}, {0.4f, 4.0f}, {0.6f, 4.0f}};
    h_.setShotSpeedPoints(1, pts);
    h_.calculateShot(context_, 0);
    const std::vector<Float2>& p = inside.velocity.points;
    ASSERT_EQ(p.size(), 4u);
    const float t2 = 0.2f + (0.1f / 4.0f) * 0.001f; // equal positions: the transition
    const float expected[4][2] = {{0.0f, 0.4f}, {0.2f, 0.5f}, {t2, 4.0f}, {t2 + 0.05f, 4.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i].x, expected[i][0], 2e-6f) << i;
        EXPECT_NEAR(p[i].y, expected[i][1], 2e-6f) << i;
    }
    EXPECT_EQ(inside.velocity.dependency, 0);
    EXPECT_FALSE(std::filesystem::exists(context_.logPath)); // no log in this branch

    // A start beyond every point gives the last speed as a constant.
    Points far{{0.1f, 0.3f}, {0.2f, 2.5f}};
    h_.setShotSpeedPoints(1, far);
    h_.calculateShot(context_, 0);
    EXPECT_EQ(P(inside.velocity.points), (Points{{1e10f, 2.5f}}));
    EXPECT_EQ(inside.velocity.dependency, -1);
}

TEST_F(ShotCalc, MultiStepPoolGateScalesByTheAreaRatio) {
    h_.sleeve->biscuitLength = 0.0f;
    h_.inlet = &gate_;
    Points pts{{0.35f, 0.5f}, {0.5f, 3.0f}};
    h_.setShotSpeedPoints(1, pts);
    h_.calculateShot(context_, 0);
    const float Y = A;
    const std::vector<Float2>& v = gate_.velocity.points;
    ASSERT_EQ(v.size(), 2u);
    const float x0 = 0.35f - E() * 0.01f;
    EXPECT_NEAR(v[0].y, 0.5f * Y, 1e-5f);
    EXPECT_NEAR(v[0].x, x0 / (0.5f * Y), 1e-5f);
    EXPECT_NEAR(v[1].x, v[0].x + 0.15f / (3.0f * Y), 1e-5f);
    EXPECT_EQ(gate_.flowSel, 4);
}

TEST_F(ShotCalc, NothingChangesWithoutWork) {
    h_.shot->setTwoStageProfile(0.3f, 4.0f, 350.0f, 0.05f);
    gate_.setConstantInput(1.5f);
    // No inlet: nothing to do.
    h_.calculateShot(context_, 0);
    // A SLEEVE entity simulates the plunger itself.
    CInit init;
    CPrepEntity sleeve(3, 1, 3, "Sleeve", nullptr, &init, nullptr);
    h_.inlet = &gate_;
    h_.sleeveEntity = &sleeve;
    h_.calculateShot(context_, 0);
    EXPECT_EQ(gate_.getConstantInput(), 1.5f);
    EXPECT_TRUE(messages_.empty());
}

// A value the formulas divide by is missing: the inlet keeps its inflow and the user is told
// which value it is.
TEST_F(ShotCalc, MissingValuesAreNamed) {
    struct Case {
        const char* missing;
        void (*spoil)(CHPDC&, CGate&);
    } cases[] = {
        {"the sleeve diameter is zero", [](CHPDC& h, CGate&) { h.sleeve->diameter = 0.0f; }},
        {"the sleeve length is zero", [](CHPDC& h, CGate&) { h.sleeve->length = 0.0f; }},
        {"the inlet area is zero", [](CHPDC&, CGate& g) { g.area = 0.0f; }},
        {"the low speed is zero",
         [](CHPDC& h, CGate&) { h.shot->setTwoStageProfile(0.0f, 4.0f, 350.0f, 0.05f); }},
        {"the shot profile has no points",
         [](CHPDC& h, CGate&) {
             Points none;
             h.setShotSpeedPoints(1, none);
         }},
        {"a speed of the shot profile is zero",
         [](CHPDC& h, CGate&) {
             Points stops{{0.35f, 0.5f}, {0.5f, 0.0f}};
             h.setShotSpeedPoints(1, stops);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        CHPDC h;
        h.sleeve->diameter = 20.0f;
        h.sleeve->length = 400.0f;
        h.shot->material = &material_;
        h.shot->meltWeight = h_.shot->meltWeight;
        h.shot->setTwoStageProfile(0.3f, 4.0f, 350.0f, 0.05f);
        CGate gate{0, 1};
        gate.area = 100.0f;
        gate.setConstantInput(1.5f);
        h.inlet = &gate;
        c.spoil(h, gate);
        messages_.clear();
        h.calculateShot(context_, 0);
        EXPECT_EQ(gate.getConstantInput(), 1.5f);
        EXPECT_EQ(gate.flowSel, 3);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].first, kMsgShotNotCalculated);
        EXPECT_EQ(messages_[0].second, "The shot was not calculated: " + std::string(c.missing) +
                                           ".\nThe inlet keeps its inflow.");
    }
    // Without a user the message goes to the log.
    tn::DebugCapture captured;
    ShotCalcContext quiet;
    quiet.logPath = context_.logPath;
    h_.sleeve->diameter = 0.0f;
    h_.inlet = &gate_;
    h_.calculateShot(quiet, 0);
    EXPECT_NE(captured.text().find("the sleeve diameter is zero"), std::string::npos) << captured.text();
}

} // namespace

TEST(MeshSlicedVolume, CutEntitiesOnly) {
    COrthoGrid mesh;
    for (int a = 0; a < 3; ++a)
        ASSERT_TRUE(mesh.setUniformAxis(a, 0.0f, 1.0f, 10));
    mesh.allocateCells();
    CGeomEntityPool pool;
    CEntity* cut = pool.createGeneratedEntity("Runner", Float3(-5, 2, 2), Float3(5, 4, 4));
    CEntity* inner = pool.createGeneratedEntity("Cavity", Float3(1, 1, 1), Float3(9, 9, 9));
    cut->volume = 200.0f;
    inner->volume = 500.0f;
    mesh.fillBox(0, 2, 2, 5, 4, 4, cut->id); // 20 cells of 1 mm^3 inside the domain
    mesh.fillBox(6, 6, 6, 8, 8, 8, inner->id);
    const auto sliced = MeshSlicedVolume(mesh, pool);
    EXPECT_FLOAT_EQ(sliced(cut->id, 0), 180.0f);
    EXPECT_FLOAT_EQ(sliced(cut->id, 2), 200.0f / 4.0f - 20.0f);
    EXPECT_EQ(sliced(inner->id, 0), 0.0f);
    EXPECT_EQ(sliced(99, 0), 0.0f);
}
