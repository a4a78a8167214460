/*
 * Checks the two microstructure models from their defaults through set-up output, project storage,
 * copying and summary. The storage tests save a model to a temporary container file, load it into
 * a fresh object and compare what both objects then write, so a field that is lost or misplaced
 * shows up as a difference in output. Expected binary data is built value by value with Bin, and
 * the text form is held against literal strings or parsed numbers. The helpers at the top supply a
 * number parser and one model whose fields are mostly moved away from their defaults.
 */
#include "setup/model/castproc/microstructure.h"

#include "setup/model/values/blockio.h"
#include "setup/model/castproc/castproctest.h"

#include <sstream>

using castproctest::Bin;
using castproctest::BlockBytes;
using castproctest::Form;
using castproctest::SummaryOf;

namespace {

// Extraction stops at the first token that is not a number, so stray text shortens the list and
// the size check in the caller catches it.
std::vector<double> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> out;
    double v;
    while (in >> v)
        out.push_back(v);
    return out;
}

// The two models get different alloy systems and table rows (2 for param, 3 for determin), so
// exchanged records cannot pass unnoticed. One value in each current set is then overwritten by
// hand, to tell a set that was stored from one that was looked up again in the table.
CMicroStructure Configured() {
    CMicroStructure m;
    m.param.enable = 1;
    m.param.useDefaults = 0;
    m.param.alloySystem = 2;
    m.param.parametricType = 1;
    m.param.current = m.param.defaults[2];
    m.param.current.sdasCoarsening = 0.25f;
    m.determin.enable = 1;
    m.determin.useDefaults = 0;
    m.determin.alloySystem = 3;
    m.determin.model = 1;
    m.determin.eutecticFraction = 0.12f;
    m.determin.current = m.determin.defaults[3];
    m.determin.current.nMax = 4.5e7f;
    return m;
}

} // namespace

TEST(MicroStructure, DefaultTables) {
    const CMicroStructure m;
    EXPECT_EQ(m.getName(), "MICROSTRUCTURE_MODEL");
    EXPECT_EQ(m.determin.alloySystem, 1);
    // The two models start differently: the deterministic current set is the Al-Si row, while the
    // parametric one is all zeros although its alloy system is also 1.
    EXPECT_EQ(m.determin.current, m.determin.defaults[1]);
    EXPECT_EQ(m.determin.defaults[0], (MicDeterminSet{1, 3.0e7f, 22.5f, 0.1f, 1, 0.001798f, 0.002176f}));
    EXPECT_EQ(m.determin.defaults[2], (MicDeterminSet{2, 6.0e6f, 60.0f, 20.0f, 0, 3.87e-6f, 2.0f}));
    EXPECT_EQ(m.determin.defaults[3].k, 1.3915e-5f);
    EXPECT_EQ(m.param.current, MicParamSet{});
    EXPECT_EQ(m.param.defaults[0], MicParamSet{});
    EXPECT_EQ(m.param.defaults[1], (MicParamSet{6.42e-5f, 7.0f, 2.45e-8f, -6.0f, 0.13f, 4.4e-8f, 0.0f}));
    EXPECT_EQ(m.param.defaults[2].liquidusSlope, -92.57f);
    EXPECT_EQ(m.param.defaults[3].partitionCoefficient, 0.393f);
    // Code 4 has a name but no row, because the tables hold indices 0 to 3. Codes 5 and -1 test
    // both sides of the named range.
    EXPECT_STREQ(MicroAlloySystemName(4), "User Defined");
    EXPECT_STREQ(MicroAlloySystemName(5), "unknown");
    EXPECT_STREQ(MicroAlloySystemName(-1), "unknown");
}

TEST(MicroStructure, SetupBody) {
    CMicroStructure fresh;
    auto [text, binary] =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? fresh.writeBinary(f) : fresh.writeText(f); });
    // A disabled model writes its flag and nothing else, which gives two text lines or two int32
    // zeros, 8 bytes in total.
    EXPECT_EQ(text, "0\n0\n");
    EXPECT_EQ(binary, Bin().i(0).i(0).bytes);

    // The Al-Si parametric set: C0 (7.0) is the fifth value in text and the second in binary.
    CMicroStructure m;
    m.param.enable = 1;
    m.param.current = m.param.defaults[1];
    m.determin.enable = 1;
    m.determin.eutecticFraction = 0.3f;
    std::tie(text, binary) =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? m.writeBinary(f) : m.writeText(f); });
    const MicParamSet& p = m.param.current;
    // The scaling is done in float here because the binary comparison below is byte for byte. For
    // example 6.42e-5 becomes about 6.42e-3, 2.45e-8 becomes about 2.45e-4 and 4.4e-8 becomes
    // about 4.4e-6.
    const float gt = p.gibbsThomson * 100.0f, d = p.liquidDiffusivity * 10000.0f,
                dist = p.interAtomicDistance * 100.0f;
    const std::size_t eol = text.find('\n');
    ASSERT_NE(eol, std::string::npos);
    const std::vector<double> first = Numbers(text.substr(0, eol));
    const std::vector<double> expected = {1, gt, d, -6.0, 0.13f, 7.0, dist, 0.0};
    ASSERT_EQ(first.size(), expected.size()) << text;
    // "%e" keeps seven significant digits, so the parsed value may differ from the float by a
    // relative 5e-7 at most, and 1e-6 leaves room for that. An expected value of 0 has no
    // tolerance and must match exactly.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_NEAR(first[i], expected[i], 1e-6 * std::abs(expected[i])) << i;
    // The two equation codes, 2 for nucleation and 1 for growth, are printed as integers between
    // the "%e" values, so a shifted field also changes the format of the line.
    EXPECT_EQ(text.substr(eol + 1),
              "1 3.000000e-01 2 5.000000e+06 6.000000e+00 1.000000e+00 1 2.904000e-04 1.488000e-04\n");
    // The flag and seven floats of the parametric part take 8 * 4 = 32 bytes. That is the offset
    // at which the deterministic part is cut out of the binary form further down.
    const std::string expectedBinary = Bin()
                                           .i(1)
                                           .f(gt)
                                           .f(7.0f)
                                           .f(d)
                                           .f(-6.0f)
                                           .f(0.13f)
                                           .f(dist)
                                           .f(0.0f)
                                           .i(1)
                                           .f(0.3f)
                                           .i(2)
                                           .f(5.0e6f)
                                           .f(6.0f)
                                           .f(1.0f)
                                           .i(1)
                                           .f(2.904e-4f)
                                           .f(1.488e-4f)
                                           .bytes;
    EXPECT_EQ(binary, expectedBinary);
    // The deterministic record carries the same values in both forms.
    EXPECT_TRUE(testsupport::SameValues(text.substr(eol + 1), binary.substr(32)));

    // Unset values are never scaled.
    m.param.current.gibbsThomson = 1e10f;
    // The limit is inclusive: one value sits exactly on 1e10 and the other lies above it. Had the
    // factors been applied, the line would show 1e+12 and 2e+14.
    m.param.current.liquidDiffusivity = 2e10f;
    m.determin.enable = 0;
    const std::string unset = Form([&](CSetupFile& f) { m.writeText(f); });
    // The first 30 characters cover the flag, both unscaled values and the start of the slope: 2 +
    // 12 + 1 + 12 + 1 + 2.
    EXPECT_EQ(unset.substr(0, 30), "1 1.000000e+10 2.000000e+10 -6") << unset;
    EXPECT_EQ(unset.substr(unset.size() - 2), "0\n");
}

// One table over the records: each configuration through a real container file into a
// fresh condition, which then writes the same set-up forms and summary.
TEST(MicroStructure, ProjectRecordRoundTripTable) {
    // The cases cover both models off, both on, one on, and codes outside the known ranges, which
    // have to survive storage as they are. In the last case both models are disabled, so the
    // set-up forms are just two zeros and the summary does the real comparison.
    CMicroStructure onlyParam;
    onlyParam.param.enable = 1;
    onlyParam.param.current = onlyParam.param.defaults[3];
    CMicroStructure unknownCodes;
    unknownCodes.determin.alloySystem = 9;
    unknownCodes.determin.model = 4;
    unknownCodes.determin.current.growth = 7;
    unknownCodes.param.alloySystem = -2;
    const struct Case {
        const char* name;
        CMicroStructure m;
    } cases[] = {{"fresh", CMicroStructure()},
                 {"configured", Configured()},
                 {"parametric only", onlyParam},
                 {"unknown codes", unknownCodes}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string bytes = BlockBytes([&](ZIF_FILE* f) { return k.m.save(f) == 1; });
        // The deterministic record has five leading fields and a set of seven, 12 * 4 = 48 bytes.
        // The parametric one has four and seven, 11 * 4 = 44 bytes.
        ASSERT_EQ(bytes.size(), 48u + 44u);
        testsupport::ZifTemp file("micro");
        // The marker 31 directly after the record proves that load consumes exactly what save
        // wrote: one field too many or too few and the next read returns something else.
        ASSERT_TRUE(file.write([&](ZIF_FILE* f) {
            BlockWriter after(f);
            const bool ok = k.m.save(f) == 1;
            after.i32(31);
            return ok && after.ok();
        }));
        CMicroStructure r;
        int32_t next = 0;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) {
            const long long n = r.load(f, 1.02f);
            next = BlockReader(f).i32();
            return n;
        }),
                  92);
        EXPECT_EQ(next, 31);
        EXPECT_EQ(Form([&](CSetupFile& f) { r.writeText(f); }),
                  Form([&](CSetupFile& f) { k.m.writeText(f); }));
        EXPECT_EQ(Form([&](CSetupFile& f) { r.writeBinary(f); }),
                  Form([&](CSetupFile& f) { k.m.writeBinary(f); }));
        EXPECT_EQ(SummaryOf([&](CElem* p) { r.addSummary(p); }),
                  SummaryOf([&](CElem* p) { k.m.addSummary(p); }));
        EXPECT_EQ(r.determin.useDefaults, k.m.determin.useDefaults);
        EXPECT_EQ(r.param.parametricType, k.m.param.parametricType);
    }
}

TEST(MicroStructure, LoadRestoresDefaultTableAndShortRecordChangesNothing) {
    const CMicroStructure saved = Configured();
    CMicroStructure r;
    r.determin.defaults[1].nMax = 1.0f; // a table damaged in memory
    r.param.defaults[2].liquidusSlope = 0.0f;
    testsupport::ZifTemp file("micro_defaults");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return saved.save(f) == 1; }));
    ASSERT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f, 1.02f); }), 92);
    // The row altered above is back at its built-in value, because loading refills the table
    // before the stored set is applied.
    EXPECT_EQ(r.determin.defaults, CMicDetermin().defaults);
    EXPECT_EQ(r.determin.current.nMax, 4.5e7f); // the current set does come from the file

    const std::string bytes = BlockBytes([&](ZIF_FILE* f) { return saved.save(f) == 1; });
    // A cut at 30 ends inside the first record. A cut at 60 leaves the 48-byte deterministic
    // record whole and breaks the parametric one after 12 bytes, so it shows that a good first
    // record is not applied when the second fails.
    for (std::size_t cut : {std::size_t{30}, std::size_t{60}}) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(castproctest::WriteRaw(file, bytes.substr(0, cut)));
        CMicroStructure s;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return s.load(f, 1.02f); }), -1);
        EXPECT_EQ(Form([&](CSetupFile& f) { s.writeBinary(f); }), Bin().i(0).i(0).bytes);
        // The file holds alloy systems 3 and 2, so finding 1 in both models means neither was
        // taken from it.
        EXPECT_EQ(s.determin.alloySystem, 1);
        EXPECT_EQ(s.param.alloySystem, 1);
    }
}

TEST(MicroStructure, CopiesKeepOwnDefaultTable) {
    const CMicroStructure source = Configured();
    CMicroStructure target;
    // The value 99 marks the target's own table. It must outlive the assignment, while the flags,
    // codes and current sets are replaced.
    target.determin.defaults[0].k = 99.0f;
    target = source;
    EXPECT_EQ(target.determin.defaults[0].k, 99.0f);
    EXPECT_EQ(target.determin.current, source.determin.current);
    EXPECT_EQ(target.determin.model, 1);
    EXPECT_EQ(target.param.current, source.param.current);
    EXPECT_EQ(target.param.alloySystem, 2);
    const CMicDetermin copied(source.determin);
    // The copy constructor fills the table itself before it assigns, so the copy has the built-in
    // rows and the source's values.
    EXPECT_EQ(copied.defaults, CMicDetermin().defaults);
    EXPECT_EQ(copied.eutecticFraction, 0.12f);
}

TEST(MicroStructure, Summary) {
    CMicroStructure m;
    // Growth code 5 is outside the known range and is listed as "Unknown", whereas the unknown
    // model code 3 gives an empty text. The values of disabled models are listed all the same.
    m.determin.current.growth = 5;
    m.determin.model = 3;
    EXPECT_EQ(SummaryOf([&](CElem* p) { m.addSummary(p); }),
              "\n[MicroStructure Model, Deterministic]\nEnable : FALSE\nDefault : TRUE\n"
              "Eutectic Fraction : 0\nAlloy System : Al-Si\nDeterministic Model : \nN Max : 5e+06\n"
              "Mean U Cool : 6\nStd. Dev. : 1\nGrowth Kinetic Equation : Unknown\nParam K : 0.0002904\n"
              "Param N : 0.0001488\n"
              "\n[MicroStructure Model, Parametric]\nEnable : FALSE\nDefault : TRUE\nAlloy System : Al-Si\n"
              "Microstructure Parametric Type : 0\nGibbs Thomson Coeff : 0\nInitial Soulte Conc : 0\n"
              "Solute Diffusivity In Liq : 0\nLiq Slope : 0\nPartition Coeff : 0\nInter Atomic Distance : 0\n"
              "SDAS Coarse Coeff : 0\n");
    const std::string configured = SummaryOf([](CElem* p) { Configured().addSummary(p); });
    EXPECT_NE(
        configured.find("Alloy System : MG\nDeterministic Model : Advanced Deterministic\nN Max : 4.5e+07\n"),
        std::string::npos)
        << configured;
    // Row 3 of the deterministic table, which Configured uses, has growth code 0, hence "Power".
    EXPECT_NE(configured.find("Growth Kinetic Equation : Power\n"), std::string::npos);
    EXPECT_NE(configured.find("Alloy System : DCI\nMicrostructure Parametric Type : 1\n"), std::string::npos);
}
