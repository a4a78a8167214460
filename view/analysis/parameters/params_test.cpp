/*
 * Checks the parameter-list readers and writers by way of real files in a scratch folder. Some
 * tests write with the production code and read back, which proves the two sides agree; others
 * write the text or bytes by hand to pin down the format and the handling of damaged input. The
 * defect tests share a fixture that sets up the result-type table, because the XML list stores
 * results by name. The material tests need no such setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "view/analysis/parameters/defectparams.h"
#include "view/analysis/parameters/materialparams.h"
#include "view/analysis/testutil.h"
#include "view/results/resulttypes.h"

namespace {

using analysistest::Scratch;
using analysistest::WriteText;

// The table must be initialized before sets are written or read as XML, since ids are turned into
// display names and back through it.
class DefectParams : public ::testing::Test {
protected:
    void SetUp() override { CResultTypeHelper::GetInstance().Initialize(); }
    // Gives every number a non-default value, and expA to expD four different ones, so a field
    // lost or swapped on the way through a file shows up in the comparison. The name is copied
    // unchecked and must stay below 1024 bytes.
    static CombinedDefectParamSet Set(const char* name, int a, int b, int c) {
        CombinedDefectParamSet s;
        std::strcpy(s.name, name);
        s.resultA = a;
        s.resultB = b;
        s.resultC = c;
        s.expA = 0.5f;
        s.expB = -1.25f;
        s.expC = 2.0f;
        s.expD = 0.1f;
        s.maxFactor = 0.9f;
        s.minFactor = 0.1f;
        s.paramK = 3.0f;
        return s;
    }
    // Runs the two passes a caller needs: count with null sets, then fill a vector of that size.
    // rc receives the result of the counting pass, which tells a refused file from a valid empty
    // one; both return an empty vector.
    static std::vector<CombinedDefectParamSet> ReadAll(const std::string& path, int32_t* rc = nullptr) {
        int32_t n = 0;
        const int32_t r = ReadCombinedDefectParams(path, nullptr, n);
        if (rc != nullptr) *rc = r;
        std::vector<CombinedDefectParamSet> v(static_cast<std::size_t>(n));
        if (r == 1 && n > 0) ReadCombinedDefectParams(path, v.data(), n);
        return v;
    }
};

TEST_F(DefectParams, XmlRoundTrip) {
    const auto dir = Scratch();
    const std::string p = (dir / "l.dpc").string();
    // The first name holds quotes and angle brackets, which have to be escaped in an XML
    // attribute, and a percent sign.
    const CombinedDefectParamSet sets[] = {Set("100% sound, \"quoted\" <x>", 1, 2, 3), Set("no C", 4, 5, -1)};
    ASSERT_EQ(WriteCombinedDefectParams(p, sets, 2), 1);
    const auto back = ReadAll(p);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(IsSameParamSet(back[0], sets[0]));
    // C = none is written with EXP_D and reads back as a three-input set with C = -1.
    EXPECT_TRUE(IsSameParamSet(back[1], sets[1]));
    // Zero sets: the section is there, empty.
    ASSERT_EQ(WriteCombinedDefectParams(p, sets, 0), 1);
    // Starts at 0 so that the expected 1 can only come from the read.
    int32_t rc = 0;
    EXPECT_TRUE(ReadAll(p, &rc).empty());
    EXPECT_EQ(rc, 1);
}

TEST_F(DefectParams, XmlReadingRules) {
    const auto dir = Scratch();
    const std::string p = (dir / "l.dpc").string();
    // Taken from the table, so the test does not depend on how result 1 is called.
    const std::string name1 = CResultTypeHelper::GetInstance().GetFinalResultName(1);
    // Builds one element with all required attributes, leaves out the one named by drop and
    // appends extra as raw text. Using both replaces a value: dropping EXP_C and adding EXP_C="x"
    // gives an element with a malformed number. The empty default of drop matches no attribute.
    auto args = [&](const std::string& extra, const std::string& drop = "") {
        const std::pair<const char*, std::string> attrs[] = {
            {"ID", "1"},    {"NAME", "s"},  {"RESULT_A", name1}, {"RESULT_B", "none"}, {"PARAM_K", "2"},
            {"EXP_A", "1"}, {"EXP_B", "1"}, {"EXP_C", "0.7"},    {"MAX_FACTOR", "1"},  {"MIN_FACTOR", "0"}};
        std::string e = "<ARGUMENTS";
        for (const auto& [k, v] : attrs)
            if (drop != k) e += std::string(" ") + k + "=\"" + v + "\"";
        return e + extra + "/>";
    };
    // The root name is a parameter so that a root in the wrong case can be tried.
    auto doc = [](const std::string& root, const std::string& body) {
        return "<?xml version=\"1.0\"?><" + root + "><COMBINED_DEFECT_PARAMETER>" + body +
               "</COMBINED_DEFECT_PARAMETER></" + root + ">";
    };
    // Two-input sets: without RESULT_C, or with RESULT_C but no EXP_D, EXP_C is d.
    WriteText(p, doc("TARNOVALIS", args("") + args(" RESULT_C=\"none\"")));
    auto v = ReadAll(p);
    ASSERT_EQ(v.size(), 2u);
    for (const auto& s : v) {
        EXPECT_EQ(s.resultA, 1);
        EXPECT_EQ(s.resultB, -1);
        EXPECT_EQ(s.resultC, -1);
        EXPECT_EQ(s.expC, 0.0f);
        EXPECT_EQ(s.expD, 0.7f);
    }
    // From the first incomplete element on, nothing more is taken.
    WriteText(p, doc("TARNOVALIS", args("") + args("", "MIN_FACTOR") + args("")));
    // The third element is complete, yet only the first counts, because reading stops at the
    // second.
    EXPECT_EQ(ReadAll(p).size(), 1u);
    WriteText(p, doc("TARNOVALIS", args("", "EXP_B")));
    EXPECT_EQ(ReadAll(p).size(), 0u);
    // A name differing in case from the table's reads as none.
    std::string lower = name1;
    // tolower needs a value in the unsigned char range, hence the inner cast. The case is only
    // meaningful while the display name contains a capital letter.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    WriteText(p, doc("TARNOVALIS", args(" RESULT_A=\"" + lower + "\"", "RESULT_A")));
    v = ReadAll(p);
    // The set is still taken: an unknown result name does not make the element incomplete, it only
    // yields the id -1.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].resultA, -1);
    // A number that does not convert counts as missing.
    WriteText(p, doc("TARNOVALIS", args(" EXP_C=\"x\"", "EXP_C")));
    EXPECT_EQ(ReadAll(p).size(), 0u);
    // Starts at 1 so that the 0 for the wrong root must come from the read.
    int32_t rc = 1;
    WriteText(p, doc("tarnovalis", args("")));
    ReadAll(p, &rc);
    EXPECT_EQ(rc, 0);
    // Right root, but without the section element.
    WriteText(p, "<TARNOVALIS/>");
    ReadAll(p, &rc);
    EXPECT_EQ(rc, 0);
    WriteText(p, "not xml");
    ReadAll(p, &rc);
    EXPECT_EQ(rc, 0);
    // A destination smaller than the file: filled to its capacity, never beyond.
    WriteText(p, doc("TARNOVALIS", args("") + args("") + args("")));
    CombinedDefectParamSet two[3];
    // A marker in the entry just past the capacity of 2; the file offers three sets, so a reader
    // that ignored the capacity would overwrite it.
    two[2].resultA = 77;
    int32_t cap = 2;
    EXPECT_EQ(ReadCombinedDefectParams(p, two, cap), 1);
    EXPECT_EQ(two[2].resultA, 77);
}

TEST_F(DefectParams, TextList) {
    const auto dir = Scratch();
    const std::string p = (dir / "l.csp").string();
    // The second name is longer than the 1023 bytes a set can hold, and its numbers mix plain and
    // exponent notation.
    WriteText(p, "2\nfirst 0 1 1 1 1 1 0\n" + std::string(1500, 'n') + " 3 4 0.5 2e-1 1.5 0.9 0.1\n");
    int32_t n = 0;
    ASSERT_EQ(ReadCombinedDefectParamsText(p, nullptr, n), 1);
    ASSERT_EQ(n, 2);
    CombinedDefectParamSet s[2];
    // One below the announced two, which must refuse the whole read rather than fill one entry.
    int32_t small = 1;
    EXPECT_EQ(ReadCombinedDefectParamsText(p, s, small), 0);
    ASSERT_EQ(ReadCombinedDefectParamsText(p, s, n), 1);
    EXPECT_STREQ(s[0].name, "first");
    EXPECT_EQ(s[0].resultA, 0);
    EXPECT_EQ(s[0].resultB, 1);
    EXPECT_EQ(s[0].resultC, -1);
    EXPECT_EQ(s[0].expC, 0.0f);
    // The values after the ids are a, b, d, maximum and minimum, so the third one lands in expD
    // while expC stays 0.
    EXPECT_EQ(s[0].expD, 1.0f);
    EXPECT_EQ(s[0].maxFactor, 1.0f);
    EXPECT_EQ(s[0].minFactor, 0.0f);
    EXPECT_EQ(s[0].paramK, 1.0f);
    EXPECT_EQ(std::strlen(s[1].name), 1023u); // a long name is cut, the numbers after it still read
    EXPECT_EQ(s[1].resultA, 3);
    EXPECT_EQ(s[1].expB, 0.2f);
    // No leading number: the file opens, so the call succeeds with a count of 0. Only a file that
    // cannot be opened gives 0 as result.
    WriteText(p, "words only");
    EXPECT_EQ(ReadCombinedDefectParamsText(p, nullptr, n), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ReadCombinedDefectParamsText((dir / "none").string(), nullptr, n), 0);
}

TEST_F(DefectParams, SampleListReadsAsText) {
    // The shipped sample is a text list: the XML reader refuses it, the text reader takes it.
    int32_t n = 0;
    EXPECT_EQ(ReadCombinedDefectParams(TN_SAMPLE_CSP, nullptr, n), 0);
    ASSERT_EQ(ReadCombinedDefectParamsText(TN_SAMPLE_CSP, nullptr, n), 1);
    // Tied to the content of the sample; adding or removing a set there means changing this number
    // and the array size below.
    ASSERT_EQ(n, 4);
    CombinedDefectParamSet s[4];
    ASSERT_EQ(ReadCombinedDefectParamsText(TN_SAMPLE_CSP, s, n), 1);
    // Each set names two results (the selection refuses a set without its A and B).
    for (const auto& set : s) {
        EXPECT_GE(set.resultA, 0) << set.name;
        EXPECT_GE(set.resultB, 0) << set.name;
        EXPECT_FALSE(GetResultNameOrNone(set.resultA).empty()) << set.name;
        EXPECT_FALSE(GetResultNameOrNone(set.resultB).empty()) << set.name;
    }
    // Expects the forward slash that std::filesystem inserts on POSIX systems.
    EXPECT_EQ(GetDefaultCombinedDefectListPath("/opt/tn/bin"), "/opt/tn/bin/ParametricShrinkage.csp");
}

TEST(MaterialParams, MechanicalFile) {
    const auto dir = Scratch();
    const std::string p = (dir / "m.mch").string();
    MechanicalParamLists l;
    CParamVickers v;
    // 100 characters, the 79th byte in the middle of a two-byte character.
    v.title = std::string(78, 'a') + "\xC3\xA9" + std::string(20, 'b');
    v.a = 1, v.b = 2, v.c = 3;
    l.vickers.push_back(v);
    CParamElongation e;
    e.title = "E";
    e.c = -0.5f;
    // Tensile stays empty on purpose: its zero count must still be written between the other two
    // lists, or elongation would be read in its place.
    l.elongation = {e, e};
    ASSERT_TRUE(WriteMechanicalParamFile(p, l));
    EXPECT_EQ(l.vickers[0].title, std::string(78, 'a')); // the text as written
    auto bytes = analysistest::ReadBytes(p);
    // Version, count 1 with one 92-byte record, count 0, then count 2 with two records: 292 bytes.
    ASSERT_EQ(bytes.size(), 4u + 4 + 92 + 4 + 4 + 2 * 92);
    MechanicalParamLists r;
    ASSERT_TRUE(ReadMechanicalParamFile(p, r));
    ASSERT_EQ(r.vickers.size(), 1u);
    EXPECT_EQ(r.vickers[0].title, std::string(78, 'a'));
    EXPECT_EQ(r.vickers[0].c, 3.0f);
    EXPECT_TRUE(r.tensile.empty());
    ASSERT_EQ(r.elongation.size(), 2u);
    // Version 1 reads alike; a file cut inside the last record keeps the complete ones.
    bytes[0] = 1;
    // Leaves 282 bytes. The first elongation record ends at 200, so 82 remain, too few for the
    // announced second record of 92.
    bytes.resize(bytes.size() - 10);
    WriteText(p, std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(ReadMechanicalParamFile(p, r));
    EXPECT_EQ(r.vickers.size(), 1u);
    EXPECT_EQ(r.elongation.size(), 1u);
    // An unreadable file changes nothing.
    EXPECT_FALSE(ReadMechanicalParamFile((dir / "none.mch").string(), r));
    // Still the one record from the previous read.
    EXPECT_EQ(r.vickers.size(), 1u);
}

TEST(MaterialParams, MicrostructureFile) {
    const auto dir = Scratch();
    const std::string p = DefaultMicrostructureParamPath(dir.string());
    EXPECT_EQ(std::filesystem::path(p).filename(), "micro_str.mpf");
    MicrostructureParamLists l;
    CParamMLS m;
    m.title = "mls";
    // Six different values, so that a swapped pair of fields could be noticed.
    m.m = 2, m.a = 0.2f, m.b = 0.3f, m.c = 0.5f, m.maxFactor = 0.8f, m.minFactor = 0.05f;
    l.lengthScale.push_back(m);
    CParamSDAS s;
    s.title = "sdas";
    s.b = 2.0f;
    s.n = 0.5f;
    l.sdas.push_back(s);
    ASSERT_TRUE(WriteMicrostructureParamFile(p, l));
    const auto bytes = analysistest::ReadBytes(p);
    // Version, count, one 104-byte length-scale record, count, one 88-byte SDAS record: 204 bytes.
    ASSERT_EQ(bytes.size(), 4u + 4 + 104 + 4 + 88);
    float onDisk[2];
    // Looks at the last two floats directly, because a round trip alone would also pass if writer
    // and reader both had the order reversed.
    std::memcpy(onDisk, bytes.data() + bytes.size() - 8, 8);
    EXPECT_EQ(onDisk[0], 2.0f); // b before n
    EXPECT_EQ(onDisk[1], 0.5f);
    MicrostructureParamLists r;
    ASSERT_TRUE(ReadMicrostructureParamFile(p, r));
    ASSERT_EQ(r.lengthScale.size(), 1u);
    EXPECT_EQ(r.lengthScale[0].minFactor, 0.05f);
    ASSERT_EQ(r.sdas.size(), 1u);
    EXPECT_EQ(r.sdas[0].b, 2.0f);
    EXPECT_EQ(r.sdas[0].n, 0.5f);
}

// A title filling its 80-byte field without a terminator reads as the 79 bytes a save keeps,
// so what was read saves unchanged.
TEST(MaterialParams, UnterminatedTitleReadsAsSaved) {
    const auto dir = Scratch();
    const std::string p = (dir / "t.mpf").string();
    // The explicit length 8 is needed, as the literal contains zero bytes and would otherwise end
    // after the first character. It holds version 2 and a count of 1, both little-endian.
    std::string file("\2\0\0\0\1\0\0\0", 8);
    // A title without terminator, six zero floats, and a zero count for the SDAS list.
    file += std::string(80, 'T') + std::string(24, '\0') + std::string(4, '\0');
    WriteText(p, file);
    MicrostructureParamLists l;
    ASSERT_TRUE(ReadMicrostructureParamFile(p, l));
    ASSERT_EQ(l.lengthScale.size(), 1u);
    EXPECT_EQ(l.lengthScale[0].title, std::string(79, 'T'));
    ASSERT_TRUE(WriteMicrostructureParamFile(p, l));
    MicrostructureParamLists again;
    ASSERT_TRUE(ReadMicrostructureParamFile(p, again));
    // Saving and reading a second time must not shorten the title further.
    EXPECT_EQ(again.lengthScale[0].title, l.lengthScale[0].title);
}

// Covers sums that reach 1 only within float rounding, such as 0.01 + 0.78 + 0.21, next to clear
// misses at 1.5 and 0.
TEST(MaterialParams, ExponentSum) {
    const struct {
        float a, b, c;
        bool ok;
    } cases[] = {{0.2f, 0.3f, 0.5f, true},
                 {0.5f, 0.5f, 0.5f, false},
                 {0.01f, 0.78f, 0.21f, true},
                 {0, 0, 0, false},
                 {0.3f, 0.3f, 0.4f, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsExponentSumOne(c.a, c.b, c.c), c.ok) << c.a << " " << c.b << " " << c.c;
}

} // namespace
