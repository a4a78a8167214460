#include "setup/model/pouring/addpouring.h"

#include "setup/model/pouring/segregation.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/setupfile.h"

#include <cmath>
#include <cstring>

using condtest::Attr;
using condtest::ChildNames;
using Names = std::vector<std::string>;

namespace {

std::vector<float> Times(const CAdvPouring& c) {
    std::vector<float> t;
    for (const auto& p : c.pouringTimes)
        t.push_back(p.time);
    return t;
}

void ExpectNumbered(const CAdvPouring& c) {
    for (std::size_t i = 0; i < c.pouringTimes.size(); ++i)
        EXPECT_EQ(c.pouringTimes[i].index, static_cast<int32_t>(i));
}

std::unique_ptr<CSpecies> Species(const char* name, float co) {
    auto s = std::make_unique<CSpecies>();
    s->name = name;
    s->setValues(co, 0.1f, 1e-12f, 1e-9f);
    return s;
}

} // namespace

TEST(AdvPouring, NearlyEqualIsRelativeToTheStoredTime) {
    struct Case {
        float stored, probe;
        bool equal;
    };
    const Case cases[] = {
        {10.0f, 10.0f, true},  {10.0f, 10.00001f, true}, {10.0f, 10.001f, false}, {0.0f, 0.0f, true},
        {0.0f, 1e-30f, false}, {-5.0f, -5.00001f, true}, {1e-3f, 1.1e-3f, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CAdvPouring::FloatNearlyEqual(k.stored, k.probe), k.equal) << k.stored << " " << k.probe;
}

TEST(AdvPouring, AddKeepsTheListSortedUniqueAndNumbered) {
    CAdvPouring c;
    EXPECT_EQ(c.addPouringTime(30.0f), 0);
    EXPECT_EQ(c.addPouringTime(10.0f), 0);
    EXPECT_EQ(c.addPouringTime(20.0f), 0);
    EXPECT_EQ(Times(c), (std::vector<float>{10, 20, 30}));
    ExpectNumbered(c);

    c.pouringTimes[1].soluteChange = 1;
    EXPECT_EQ(c.addPouringTime(10.0f), 1);
    EXPECT_EQ(c.addPouringTime(10.00001f), 1); // relative difference 1e-6
    EXPECT_EQ(c.addPouringTime(0.0f), 0);
    EXPECT_EQ(Times(c), (std::vector<float>{0, 10, 20, 30}));
    ExpectNumbered(c);
    EXPECT_EQ(c.pouringTimes[2].soluteChange, 1); // the flag moved with its record

    EXPECT_EQ(c.addPouringTime(std::nanf("")), -1);
    EXPECT_EQ(c.pouringTimes.size(), 4u);

    auto it = c.findPouringTime(20.000001f);
    ASSERT_NE(it, c.pouringTimes.end());
    EXPECT_EQ(it->index, 2);
    EXPECT_EQ(c.findPouringTime(21.0f), c.pouringTimes.end());
    c.clearPouringTimes();
    EXPECT_TRUE(c.pouringTimes.empty());
}

TEST(AdvPouring, SetupSectionBothForms) {
    struct Case {
        int enable;
        std::vector<float> times;
        const char* text;
        std::vector<int32_t> binaryHead; // leading int32 values
    };
    const Case cases[] = {
        {0, {}, "0\n", {0}},
        {1, {}, "0\n", {0}},
        {0, {10, 25}, "0\n", {0}},
        {1, {25, 10}, "1 2 10.000000 25.000000\n", {1, 2}},
    };
    for (const Case& k : cases) {
        CAdvPouring c;
        c.enable = k.enable;
        for (float t : k.times)
            c.addPouringTime(t);
        auto [text, bin] =
            condtest::BothForms([&](CSetupFile& f, bool b) { b ? c.writeBinary(f) : c.writeText(f); });
        EXPECT_EQ(text, k.text);
        EXPECT_TRUE(testsupport::SameValues(text, bin)) << k.text;
        ASSERT_GE(bin.size(), k.binaryHead.size() * 4);
        for (std::size_t i = 0; i < k.binaryHead.size(); ++i)
            EXPECT_EQ(bin.substr(i * 4, 4), condtest::Int32(k.binaryHead[i])) << k.text;
    }
}

// One table over the project versions: what is written, what is read back.
class AdvPouringBlock : public ::testing::TestWithParam<float> {};

TEST_P(AdvPouringBlock, RoundTrip) {
    const float version = GetParam();
    const bool hasRecord = version >= 1.02f;
    testsupport::ZifTemp file("addpouring");
    CAdvPouring c;
    c.enable = 1;
    for (float t : {40.0f, 12.5f, 20.0f})
        c.addPouringTime(t);
    c.pouringTimes[0].soluteChange = 1;
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return c.save(f, version) == 1; }, 1));

    CAdvPouring r;
    r.addPouringTime(99.0f);
    r.pouringTimes[0].index = 7;
    const long long n = file.read([&](ZIF_FILE* f) { return r.load(f, version); });
    if (!hasRecord) {
        EXPECT_EQ(n, 0);
        EXPECT_EQ(r.enable, 0);
        EXPECT_EQ(Times(r), (std::vector<float>{99.0f}));
        ExpectNumbered(r); // renumbered although nothing was read
        return;
    }
    EXPECT_EQ(n, 4 + 4 + 3 * 4);
    EXPECT_EQ(r.enable, 1);
    EXPECT_EQ(Times(r), (std::vector<float>{12.5f, 20.0f, 40.0f}));
    ExpectNumbered(r);
    for (const auto& p : r.pouringTimes)
        EXPECT_EQ(p.soluteChange, 0); // the flags travel in the condition XML only
}

INSTANTIATE_TEST_SUITE_P(Versions, AdvPouringBlock, ::testing::Values(1.01f, 1.02f, 1.03f));

TEST(AdvPouring, DamagedBlockLeavesTheConditionUnchanged) {
    testsupport::ZifTemp file("addpouring_bad");
    CAdvPouring c;
    c.enable = 1;
    c.addPouringTime(5.0f);
    c.addPouringTime(6.0f);
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return c.save(f, 1.02f) == 1; }, 0));
    file.truncate(4 + 4 + 4); // the second time is missing
    CAdvPouring r;
    r.addPouringTime(1.0f);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), -1);
    EXPECT_EQ(r.enable, 0);
    EXPECT_EQ(Times(r), (std::vector<float>{1.0f}));

    // A negative count is refused before anything is read into the list.
    ASSERT_TRUE(file.write(
        [&](ZIF_FILE* f) {
            const int32_t head[2] = {1, -3};
            return ZifWrite(head, sizeof head, 1, f) == 1;
        },
        0));
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), -1);
    EXPECT_EQ(Times(r), (std::vector<float>{1.0f}));

    // So is a time that is not finite.
    ASSERT_TRUE(file.write(
        [&](ZIF_FILE* f) {
            const int32_t head[2] = {1, 2};
            const float times[2] = {5.0f, std::nanf("")};
            return ZifWrite(head, sizeof head, 1, f) == 1 && ZifWrite(times, sizeof times, 1, f) == 1;
        },
        0));
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), -1);
    EXPECT_EQ(Times(r), (std::vector<float>{1.0f}));
}

TEST(AdvPouring, XmlRoundTripCarriesPerPouringConcentrations) {
    CMassTransfer seg;
    seg.enable = 0; // species are written whether the model is on or not
    CSpecies* cu = seg.addSpecies(Species("Cu", 4.5f));
    seg.addSpecies(Species("Si", 7.0f));
    CAdvPouring c;
    c.enable = 1;
    c.addPouringTime(10.0f);
    c.addPouringTime(25.0f);
    c.pouringTimes[1].soluteChange = 1;
    cu->setPouringConcentration(2, 25.0f, 3.25f);

    CElem root("ROOT");
    EXPECT_EQ(c.writeXml(nullptr, seg), 0);
    ASSERT_EQ(c.writeXml(&root, seg), 1);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->FindChild("ADDITIONAL_POURING");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Attr(e, "ENABLE"), "TRUE");
    EXPECT_EQ(ChildNames(e), (Names{"POURING", "POURING"}));
    const CElem* second = e->GetChildren()[1];
    EXPECT_EQ(condtest::AttrNames(second), (Names{"ID", "TIME", "ENABLE_SOLUTE_CONCENTRATION_CHANGE"}));
    EXPECT_EQ(Attr(second, "ID"), "2");
    EXPECT_EQ(Attr(second, "TIME"), "25");
    EXPECT_EQ(Attr(second, "ENABLE_SOLUTE_CONCENTRATION_CHANGE"), "TRUE");
    EXPECT_EQ(ChildNames(second), (Names{"SPECIES", "SPECIES"}));
    EXPECT_EQ(Attr(second->GetChildren()[0], "NAME"), "Cu");
    EXPECT_EQ(Attr(second->GetChildren()[0], "SOLUTE_CONCENTRATION"), "3.25");
    // An unset pouring value shows the pair (0, 0) of a fresh property.
    EXPECT_EQ(Attr(second->GetChildren()[1], "SOLUTE_CONCENTRATION"), "0");

    CMassTransfer seg2;
    seg2.addSpecies(Species("Cu", 4.5f));
    seg2.addSpecies(Species("Si", 7.0f));
    CAdvPouring r;
    r.addPouringTime(3.0f);
    ASSERT_EQ(r.readXml(e, seg2), 1);
    EXPECT_EQ(r.enable, 1);
    EXPECT_EQ(Times(r), (std::vector<float>{10.0f, 25.0f}));
    EXPECT_EQ(r.pouringTimes[0].soluteChange, 0);
    EXPECT_EQ(r.pouringTimes[1].soluteChange, 1);
    float t = 0, v = 0;
    ASSERT_TRUE(seg2.species()[0]->getPouringConcentration(2, t, v));
    EXPECT_EQ(t, 25.0f);
    EXPECT_EQ(v, 3.25f);
    ASSERT_TRUE(seg2.species()[0]->getPouringConcentration(1, t, v));
    EXPECT_EQ(t, 10.0f); // the pair takes this pouring's time
    EXPECT_EQ(v, 0.0f);

    // The same element written again from the read objects gives the same file.
    CElem root2("ROOT");
    r.writeXml(&root2, seg2);
    std::string a, b;
    root.SaveToString(a);
    root2.SaveToString(b);
    EXPECT_EQ(a, b);
}

TEST(AdvPouring, XmlReadingRules) {
    std::unique_ptr<CElem> root(CElem::LoadFromString(
        "<R>"
        "<ADDITIONAL_POURING>"
        "<POURING ID=\"1\" TIME=\"30\"><SPECIES NAME=\"Cu\" SOLUTE_CONCENTRATION=\"2\"/></POURING>"
        "<POURING ID=\"2\" TIME=\"30.0001\" ENABLE_SOLUTE_CONCENTRATION_CHANGE=\"TRUE\"/>"
        "<POURING><SPECIES NAME=\"cu\" SOLUTE_CONCENTRATION=\"9\"/><SPECIES NAME=\"Cu\"/></POURING>"
        "<POURING ID=\"3\" TIME=\"nan\"><SPECIES NAME=\"Cu\" SOLUTE_CONCENTRATION=\"7\"/></POURING>"
        "<POURING ID=\"12\" TIME=\"50\"><SPECIES NAME=\"Cu\" SOLUTE_CONCENTRATION=\"8\"/></POURING>"
        "</ADDITIONAL_POURING>"
        "<ADDITIONAL_POURING_X ENABLE=\"TRUE\"/>"
        "</R>"));
    ASSERT_NE(root, nullptr);
    CMassTransfer seg;
    CSpecies* cu = seg.addSpecies(Species("Cu", 4.5f));
    CAdvPouring c;
    c.enable = 1;
    EXPECT_EQ(c.readXml(root->GetChildren()[1], seg), 0);
    EXPECT_EQ(c.enable, 1);

    ASSERT_EQ(c.readXml(root->GetChildren()[0], seg), 1);
    EXPECT_EQ(c.enable, 1); // no ENABLE attribute: kept
    // The near-duplicate of 30 is dropped; the POURING without attributes reads as time 0.
    EXPECT_EQ(Times(c), (std::vector<float>{0.0f, 30.0f, 50.0f}));
    ExpectNumbered(c);
    EXPECT_EQ(c.pouringTimes[1].soluteChange, 0);
    float t = 0, v = 0;
    ASSERT_TRUE(cu->getPouringConcentration(1, t, v));
    EXPECT_EQ(t, 30.0f);
    EXPECT_EQ(v, 2.0f);
    // Names compare exactly; a SPECIES without a value, or a number past nine, sets nothing.
    for (int n = 2; n < CSpecies::kValueCount; ++n) {
        ASSERT_TRUE(cu->getPouringConcentration(n, t, v));
        EXPECT_EQ(v, 0.0f) << n;
    }
    EXPECT_EQ(cu->concentration.values.size(), std::size_t(CSpecies::kValueCount));
}

TEST(AdvPouring, PouringsPastNineCarryNoSpecies) {
    CMassTransfer seg;
    seg.addSpecies(Species("Cu", 4.5f));
    CAdvPouring c;
    for (int i = 1; i <= 10; ++i)
        c.addPouringTime(float(i));
    CElem root("ROOT");
    c.writeXml(&root, seg);
    const auto& pourings = root.GetChildren().front()->GetChildren();
    ASSERT_EQ(pourings.size(), 10u);
    EXPECT_EQ(pourings[8]->GetChildren().size(), 1u);
    EXPECT_TRUE(pourings[9]->GetChildren().empty());
}

TEST(AdvPouring, PouringElementBeforeSegregationKeepsItsConcentrations) {
    // The condition XML lists ADDITIONAL_POURING before SEGREGATION_MODEL.
    std::unique_ptr<CElem> root(CElem::LoadFromString(
        "<R><ADDITIONAL_POURING ENABLE=\"TRUE\"><POURING ID=\"1\" TIME=\"8\" "
        "ENABLE_SOLUTE_CONCENTRATION_CHANGE=\"TRUE\"><SPECIES NAME=\"Cu\" SOLUTE_CONCENTRATION=\"1.5\"/>"
        "</POURING></ADDITIONAL_POURING>"
        "<SEGREGATION_MODEL ENABLE=\"TRUE\"><SPECIES NAME=\"Cu\" INITIAL_SOLUTE_CONCENTRATION=\"4\"/>"
        "</SEGREGATION_MODEL></R>"));
    ASSERT_NE(root, nullptr);
    CMassTransfer seg;
    CAdvPouring c;
    EXPECT_EQ(ReadPouringAndSegregationXml(nullptr, c, seg), 0);
    ASSERT_EQ(ReadPouringAndSegregationXml(root.get(), c, seg), 2);
    ASSERT_EQ(seg.speciesCount(), 1);
    EXPECT_EQ(seg.species()[0]->initialConcentration, 4.0f);
    EXPECT_EQ(seg.species()[0]->pouringConcentration(1), 1.5f);
    EXPECT_EQ(Times(c), (std::vector<float>{8.0f}));
}
