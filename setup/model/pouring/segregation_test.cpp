/*
 * Checks how a species list and its concentrations travel through the set-up sections, the
 * versioned project block, the condition XML and the summary. Section cases write one model in
 * both forms through Forms, compare the text with a literal and then the binary with that text
 * through SameValuesNamed. TwoSpecies supplies the usual model, and round trips add a species
 * named Old to tell a replaced list from an untouched one. The last case reads the segregation
 * element before the pourings, because these store their concentrations in its species.
 */
#include "setup/model/pouring/segregation.h"

#include "common/io/textxml.h"
#include "platform/base/text.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/castiron.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/setupfile.h"

#include <fstream>
#include <set>
#include <sstream>

using condtest::Attr;
using condtest::ChildNames;
using Names = std::vector<std::string>;

namespace {

std::unique_ptr<CSpecies> Species(const char* name, float co, float k, float ds, float dl,
                                  float beta = 1.1e-4f) {
    auto s = std::make_unique<CSpecies>();
    s->name = name;
    s->setValues(co, k, ds, dl);
    s->solutalExpansion = beta;
    return s;
}

// SameValues for records with species names: a text token that is one of `names` is a
// 256-byte name field of the binary form.
::testing::AssertionResult SameValuesNamed(const std::string& text, const std::string& binary,
                                           const std::set<std::string>& names) {
    std::istringstream in(text);
    std::string tok, segment;
    std::size_t pos = 0;
    // Compares the pending number tokens with the binary bytes from pos up to end, then starts the
    // next segment at end. Captured by reference, segment and pos move on for the loop as well.
    auto flush = [&](std::size_t end) -> ::testing::AssertionResult {
        auto r = testsupport::SameValues(segment, binary.substr(pos, end - pos));
        segment.clear();
        pos = end;
        return r;
    };
    std::size_t cursor = pos; // binary bytes the pending segment covers end here
    while (in >> tok) {
        if (names.count(tok) == 0) {
            segment += tok + " ";
            // A token that is not a name stands for a four-byte value. In a species section the
            // count 2 moves the cursor to 4, the name Cu covers bytes 4 to 259, and its four
            // numbers end at 276.
            cursor += 4;
            continue;
        }
        if (auto r = flush(cursor); !r) return r;
        // ReadNameField gets a bare pointer and a length of 256, so the whole field must lie
        // inside the buffer before it is called.
        if (pos + 256 > binary.size())
            return ::testing::AssertionFailure() << "binary ends before name " << tok;
        const std::string field = tn::ReadNameField(binary.data() + pos, 256);
        if (field != tok) return ::testing::AssertionFailure() << "name " << tok << " binary " << field;
        pos += 256;
        cursor = pos;
    }
    // The last segment runs to the end of the binary and not to the cursor, so surplus bytes are
    // part of the comparison. With no name in the text, as for the lone 0 of a disabled section,
    // this is the sole comparison.
    return flush(binary.size());
}

template <class W> std::pair<std::string, std::string> Forms(const W& write) {
    return condtest::BothForms(write);
}

// Si's expansion of 2e-3 differs from the default 1.1e-4, so a path that drops it is noticed. The
// diffusivity 1e10 goes into the set-up sections unchanged, while Cu's 3e-13 becomes 3e-9 there.
CMassTransfer TwoSpecies() {
    CMassTransfer m;
    m.SDAS = 5e-5f;
    m.addSpecies(Species("Cu", 4.5f, 0.17f, 3e-13f, 3e-9f));
    m.addSpecies(Species("Si", 7.0f, 0.12f, 1e10f, 2e-9f, 2e-3f));
    return m;
}

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(Segregation, SpeciesPropertyHoldsTenValues) {
    CSpecies s;
    EXPECT_EQ(s.concentration.name, "SOLUTE_CONCENTRATION");
    EXPECT_EQ(s.concentration.ID, 0);
    EXPECT_EQ(s.concentration.dependency, -1);
    ASSERT_EQ(s.concentration.values.size(), 10u);
    EXPECT_EQ(s.solutalExpansion, 1.1e-4f);
    s.setValues(4.5f, 0.2f, 1e-12f, 3e-9f);
    EXPECT_EQ(boost::any_cast<float>(s.concentration.values[0]), 4.5f);
    EXPECT_EQ(s.diffusivityInSolid, 1e-12f);
    EXPECT_EQ(s.diffusivityInLiquid, 3e-9f);
    // Unset pourings give the initial concentration; numbers outside 1..9 are refused.
    EXPECT_EQ(s.pouringConcentration(3), 0.0f);
    EXPECT_TRUE(s.setPouringConcentration(9, 40.0f, 1.5f));
    EXPECT_EQ(s.pouringConcentration(9), 1.5f);
    EXPECT_FALSE(s.setPouringConcentration(10, 50.0f, 2.0f));
    EXPECT_FALSE(s.setPouringConcentration(0, 50.0f, 2.0f));
    // A number out of range reads as the initial concentration, 4.5, whereas pouring 3 above, in
    // range but unset, reads as 0.
    EXPECT_EQ(s.pouringConcentration(10), 4.5f);
    EXPECT_EQ(s.concentration.values.size(), 10u);
}

TEST(Segregation, SpeciesListOwnershipAndCopies) {
    CMassTransfer m = TwoSpecies();
    EXPECT_EQ(m.speciesCount(), 2);
    CSpecies other;
    EXPECT_FALSE(m.removeSpecies(&other));
    // A null species is refused; the count of 1 after the removal below shows that no empty entry
    // was added.
    EXPECT_EQ(m.addSpecies(nullptr), nullptr);

    CMassTransfer copy(m);
    copy.species()[0]->name = "Mg";
    EXPECT_EQ(m.species()[0]->name, "Cu"); // deep copy
    EXPECT_TRUE(m.removeSpecies(m.species()[0].get()));
    ASSERT_EQ(m.speciesCount(), 1);
    EXPECT_EQ(m.species()[0]->name, "Si");
    EXPECT_EQ(m.findSpecies("Si"), m.species()[0].get());
    EXPECT_EQ(m.findSpecies("si"), nullptr);
    m.clearSpecies();
    EXPECT_EQ(m.speciesCount(), 0);
    EXPECT_EQ(copy.speciesCount(), 2);
}

TEST(Segregation, SpeciesTransferSectionBothForms) {
    struct Case {
        const char* what;
        int enable;
        bool species;
        const char* text;
    };
    // A disabled model and one without species both shrink to a single 0. Otherwise the
    // diffusivities are multiplied by 1e4, so 2e-9 is written as 2e-5, but Si's 1e10 passes
    // unscaled.
    const Case cases[] = {
        {"disabled", 0, true, "0\n"},
        {"no species", 1, false, "0\n"},
        {"enabled", 1, true,
         "2\nCu 4.500000 0.170000 3.000000e-09 3.000000e-05\n"
         "Si 7.000000 0.120000 1.000000e+10 2.000000e-05\n"},
    };
    for (const Case& k : cases) {
        CMassTransfer m = k.species ? TwoSpecies() : CMassTransfer();
        m.enable = k.enable;
        auto [text, bin] =
            Forms([&](CSetupFile& f, bool b) { b ? m.writeSpeciesBinary(f) : m.writeSpeciesText(f); });
        EXPECT_EQ(text, k.text) << k.what;
        EXPECT_TRUE(SameValuesNamed(text, bin, {"Cu", "Si"})) << k.what;
    }
}

TEST(Segregation, SegregationSectionBothForms) {
    CAdvPouring none;
    CAdvPouring disabledPouring;
    disabledPouring.addPouringTime(10.0f);
    CAdvPouring pouring;
    pouring.enable = 1;
    pouring.addPouringTime(10.0f);
    pouring.addPouringTime(25.0f);
    // pouringTimes counts from 0, so this is pouring 2, which setPouringConcentration below
    // addresses by the number 2.
    pouring.pouringTimes[1].soluteChange = 1;

    // The block that opens the section and comes back for each pouring: the species count, a row
    // per species, then SDAS scaled by 100 from 5e-5 to 5e-3. Unlike the species section, a row
    // ends with the expansion coefficient, which is not scaled.
    const std::string head = "2\n"
                             "Cu 4.500000e+00 1.700000e-01 3.000000e-09 3.000000e-05 1.100000e-04\n"
                             "Si 7.000000e+00 1.200000e-01 1.000000e+10 2.000000e-05 2.000000e-03\n"
                             "5.000000e-03\n";
    struct Case {
        const char* what;
        int enable;
        bool species;
        const CAdvPouring* pouring;
        std::string text;
    };
    const Case cases[] = {
        {"disabled", 0, true, &pouring, "0\n"},
        {"no species", 1, false, &pouring, "0\n"},
        {"no pourings", 1, true, &none, head + "0\n"},
        {"pouring disabled", 1, true, &disabledPouring, head + "0\n"},
        {"pourings", 1, true, &pouring,
         head + "2\n"
                // pouring 1: solute change clear, so the initial concentrations
                "10.000000\n2\n"
                "Cu 4.500000e+00 1.700000e-01 3.000000e-09 3.000000e-05 1.100000e-04\n"
                "Si 7.000000e+00 1.200000e-01 1.000000e+10 2.000000e-05 2.000000e-03\n"
                "5.000000e-03\n"
                // pouring 2: Cu has its own value, Si has none set (the fresh pair's 0)
                "25.000000\n2\n"
                "Cu 3.250000e+00 1.700000e-01 3.000000e-09 3.000000e-05 1.100000e-04\n"
                "Si 0.000000e+00 1.200000e-01 1.000000e+10 2.000000e-05 2.000000e-03\n"
                "5.000000e-03\n"},
    };
    for (const Case& k : cases) {
        CMassTransfer m = k.species ? TwoSpecies() : CMassTransfer();
        m.enable = k.enable;
        if (k.species) {
            m.species()[0]->setPouringConcentration(1, 10.0f, 9.0f); // ignored: flag clear
            // Pouring 2 has its flag set, so Cu takes 3.25 there. Si gets no value of its own and
            // is written as 0 and not as its initial 7.
            m.species()[0]->setPouringConcentration(2, 25.0f, 3.25f);
        }
        auto [text, bin] = Forms(
            [&](CSetupFile& f, bool b) { b ? m.writeBinary(f, *k.pouring) : m.writeText(f, *k.pouring); });
        EXPECT_EQ(text, k.text) << k.what;
        EXPECT_TRUE(SameValuesNamed(text, bin, {"Cu", "Si"})) << k.what;
    }
}

// One table over the project versions: the record exists from 1.007, the flag from 1.02.
class SegregationBlock : public ::testing::TestWithParam<float> {};

TEST_P(SegregationBlock, RoundTrip) {
    const float version = GetParam();
    testsupport::ZifTemp file("segregation");
    CMassTransfer m = TwoSpecies();
    m.enable = 0;
    m.species()[1]->name = std::string(300, 'x'); // cut to the field
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return m.save(f, version) == 1; }, 1));

    CMassTransfer r;
    r.addSpecies(Species("Old", 1, 1, 1, 1));
    const long long n = file.read([&](ZIF_FILE* f) { return r.load(f, version); });
    // Before 1.007 the load takes no bytes and leaves the model as it was, Old included. The
    // threshold is a float like the parameter, so 1.007f compares as equal and skips this branch.
    if (version < 1.007f) {
        EXPECT_EQ(n, 0);
        ASSERT_EQ(r.speciesCount(), 1);
        EXPECT_EQ(r.enable, 1);
        return;
    }
    const bool hasFlag = version >= 1.02f;
    // Four bytes for the count and 272 per species, a 256-byte name and four floats, make 548; the
    // flag from 1.02 on brings it to 552.
    EXPECT_EQ(n, 4 + 2 * (256 + 16) + (hasFlag ? 4 : 0));
    EXPECT_EQ(r.enable, hasFlag ? 0 : 1);
    ASSERT_EQ(r.speciesCount(), 2);
    const CSpecies& cu = *r.species()[0];
    EXPECT_EQ(cu.name, "Cu");
    EXPECT_EQ(cu.initialConcentration, 4.5f);
    EXPECT_EQ(boost::any_cast<float>(cu.concentration.values[0]), 4.5f);
    EXPECT_EQ(cu.partitionCoefficient, 0.17f);
    EXPECT_EQ(cu.diffusivityInSolid, 3e-13f);
    EXPECT_EQ(cu.diffusivityInLiquid, 3e-9f);
    // Of the 300 characters 255 come back, one fewer than the field has bytes.
    EXPECT_EQ(r.species()[1]->name, std::string(255, 'x'));
    EXPECT_EQ(r.species()[1]->solutalExpansion, 1.1e-4f); // comes from the condition XML only
}

INSTANTIATE_TEST_SUITE_P(Versions, SegregationBlock,
                         ::testing::Values(1.005f, 1.006f, 1.007f, 1.01f, 1.02f, 1.03f));

// Older projects hold names in the Windows code page: they read as that, never empty, and
// the rest of the record is kept.
TEST(Segregation, LegacyCodePageNamesAreDecoded) {
    testsupport::ZifTemp file("segregation_cp1252");
    CMassTransfer m = TwoSpecies();
    // The byte e9 opens a three-byte UTF-8 sequence but a single continuation byte follows, so the
    // name is not valid UTF-8. Read as code page 1252, e9 and 80 are e acute and the euro sign,
    // which become c3 a9 and e2 82 ac.
    m.species()[0]->name = "Kupfer \xe9\x80"; // as a Windows program stored it
    // c3 a9 is valid UTF-8 for one letter, so it must not be decoded byte by byte into two.
    m.species()[1]->name = "Si \xc3\xa9";     // UTF-8 stays as it is
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return m.save(f, 1.02f) == 1; }, 1));
    CMassTransfer r;
    ASSERT_GT(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), 0);
    ASSERT_EQ(r.speciesCount(), 2);
    EXPECT_EQ(r.species()[0]->name, "Kupfer \xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(r.species()[0]->partitionCoefficient, 0.17f);
    EXPECT_EQ(r.species()[1]->name, "Si \xc3\xa9");
    CElem root("ROOT");
    ASSERT_EQ(r.writeXml(&root), 1);
    auto back = condtest::ThroughFile(root);
    EXPECT_EQ(Attr(back->FindChild("SEGREGATION_MODEL")->GetChildren()[0], "NAME"),
              "Kupfer \xc3\xa9\xe2\x82\xac");
}

TEST(Segregation, DamagedBlockLeavesTheModelUnchanged) {
    testsupport::ZifTemp file("segregation_bad");
    CMassTransfer m = TwoSpecies();
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return m.save(f, 1.02f) == 1; }, 0));
    // A species takes 272 bytes. A size of 376 ends inside the second name, and 548 has room for
    // both species but not for the four-byte flag that 1.02 adds.
    for (std::uintmax_t size : {std::uintmax_t(4 + 272 + 100), std::uintmax_t(4 + 2 * 272)}) {
        file.truncate(size);
        CMassTransfer r;
        // The flag and the species differ from those of a new model, so a load that overwrote part
        // of it before failing would show.
        r.enable = 0;
        r.addSpecies(Species("Old", 1, 1, 1, 1));
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), -1) << size;
        ASSERT_EQ(r.speciesCount(), 1);
        EXPECT_EQ(r.species()[0]->name, "Old");
        EXPECT_EQ(r.enable, 0);
    }
}

TEST(Segregation, XmlRoundTripThroughFile) {
    CMassTransfer m = TwoSpecies();
    m.enable = 0;
    CElem root("ROOT");
    EXPECT_EQ(m.writeXml(nullptr), 0);
    ASSERT_EQ(m.writeXml(&root), 1);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->FindChild("SEGREGATION_MODEL");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(condtest::AttrNames(e), (Names{"ENABLE", "SDAS"}));
    EXPECT_EQ(Attr(e, "ENABLE"), "FALSE");
    EXPECT_EQ(ChildNames(e), (Names{"SPECIES", "SPECIES"}));
    EXPECT_EQ(condtest::AttrNames(e->GetChildren()[0]),
              (Names{"NAME", "INITIAL_SOLUTE_CONCENTRATION", "PARTITION_COEFF", "DIFFUSIVITY_IN_SOLID",
                     "DIFFUSIVITY_IN_LIQUID", "SOLUTAL_EXPANSION_COEFF"}));
    EXPECT_EQ(Attr(e->GetChildren()[0], "DIFFUSIVITY_IN_SOLID"), "3e-13"); // SI as stored

    CMassTransfer r;
    r.addSpecies(Species("Old", 1, 1, 1, 1));
    ASSERT_EQ(r.readXml(e), 1);
    EXPECT_EQ(r.enable, 0);
    EXPECT_EQ(r.SDAS, 5e-5f);
    ASSERT_EQ(r.speciesCount(), 2);
    EXPECT_EQ(r.species()[1]->name, "Si");
    EXPECT_EQ(r.species()[1]->diffusivityInSolid, 1e10f);
    EXPECT_EQ(r.species()[1]->solutalExpansion, 2e-3f);
    EXPECT_EQ(boost::any_cast<float>(r.species()[1]->concentration.values[0]), 7.0f);
    // Writing the model that was read and comparing the two strings covers the attributes not
    // checked one by one above.
    CElem root2("ROOT");
    r.writeXml(&root2);
    std::string a, b;
    root.SaveToString(a);
    root2.SaveToString(b);
    EXPECT_EQ(a, b);
}

TEST(Segregation, XmlReadingRules) {
    std::unique_ptr<CElem> root(CElem::LoadFromString(
        "<R><SEGREGATION_MODEL><SPECIES INITIAL_SOLUTE_CONCENTRATION=\"2\"/><OTHER/>"
        "<SPECIES NAME=\"Mg\" PARTITION_COEFF=\"x\" SOLUTAL_EXPANSION_COEFF=\"0.5\"/></SEGREGATION_MODEL>"
        "<SEGREGATION/></R>"));
    ASSERT_NE(root, nullptr);
    CMassTransfer m = TwoSpecies();
    m.enable = 0;
    EXPECT_EQ(m.readXml(root->GetChildren()[1]), 0);
    EXPECT_EQ(m.speciesCount(), 2);
    ASSERT_EQ(m.readXml(root->GetChildren()[0]), 1);
    EXPECT_EQ(m.enable, 0);   // absent: kept
    EXPECT_EQ(m.SDAS, 5e-5f); // absent: kept
    // There were two species before as well; the blank name of the first shows that they were
    // replaced, and OTHER added none.
    ASSERT_EQ(m.speciesCount(), 2);
    EXPECT_EQ(m.species()[0]->name, "");
    EXPECT_EQ(m.species()[0]->initialConcentration, 2.0f);
    EXPECT_EQ(m.species()[0]->solutalExpansion, 1.1e-4f);
    EXPECT_EQ(m.species()[1]->partitionCoefficient, 0.0f); // malformed counts as missing
    EXPECT_EQ(m.species()[1]->solutalExpansion, 0.5f);
}

TEST(Segregation, Summary) {
    CMassTransfer m = TwoSpecies();
    struct Case {
        float version;
        bool enableLine;
    };
    // The versions lie on either side of 1.02, where the enable flag enters the project block;
    // below it the summary has no Enable line.
    for (const Case k : {Case{1.01f, false}, Case{1.02f, true}}) {
        CTextXML root("casting");
        m.addSummary(&root, k.version);
        std::string out;
        CTextXML::WriteText(root.GetChildren().front(), 0, out);
        EXPECT_NE(out.find("[Segregation]\nCount : 2\n"), std::string::npos) << out;
        EXPECT_NE(out.find("[Species]\n    Name :  : Cu\n    Co :  : 4.5\n    K :  : 0.17\n"
                           "    Ds :  : 3e-13\n    Dl :  : 3e-09\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("Enable : TRUE") != std::string::npos, k.enableLine) << out;
    }
}

// A condition XML file as the pre-processor saves it, read into the three conditions and
// turned into the set-up sections the solver reads.
TEST(Segregation, ConditionFileToSetupSections) {
    std::unique_ptr<CElem> root(CElem::Load(TN_TESTDATA_DIR "/conditions.xml"));
    ASSERT_NE(root, nullptr);
    CMassTransfer seg;
    CAdvPouring pouring;
    CCastIron iron;
    // The segregation model first: the pourings' concentrations go into its species.
    ASSERT_EQ(seg.readXml(root->FindChild("SEGREGATION_MODEL")), 1);
    ASSERT_EQ(pouring.readXml(root->FindChild("ADDITIONAL_POURING"), seg), 1);
    ASSERT_EQ(CCastIron::readXml(root->FindChild("CAST_IRON"), &iron), 1);

    testsupport::Capture text;
    // The writers give the body without its section name, so the name is written here; the three
    // sections must come in the order of the expected file.
    text.file().text("%s\n", CAdvPouring::kSection);
    pouring.writeText(text.file());
    text.file().text("%s\n", CMassTransfer::kSpeciesSection);
    seg.writeSpeciesText(text.file());
    text.file().text("%s\n", CMassTransfer::kSection);
    seg.writeText(text.file(), pouring);
    EXPECT_EQ(text.str(), ReadFile(TN_TESTDATA_DIR "/setup_sections.txt"));

    float c = 0;
    ASSERT_TRUE(iron.values.getFloat("C", c));
    EXPECT_EQ(c, 3.6f);
    EXPECT_EQ(iron.enable, 1);
}
