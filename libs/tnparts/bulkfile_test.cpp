// The bulk data file as the pool reads it: header checks, trait text syntax, records cut
// short and damaged sizes. Files are built byte by byte with the test writer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "libs/tnparts/bulkpool.h"
#include "libs/tnparts/bulkwriter_testutil.h"

using namespace bulktest;

namespace {

// Walks the indexes 0..count-1 and asks for each name's text, so every name the component lists
// must also be found by getTrait. The text getter takes no capacity: a value must fit 1024 code
// units with its NUL.
std::map<std::u16string, std::u16string> Traits(IBulkComponent& c) {
    std::map<std::u16string, std::u16string> out;
    char16_t value[1024];
    for (int i = 0; i < c.getTraitCount(); ++i) {
        const std::u16string name = c.getTraitName(i);
        EXPECT_TRUE(c.getTrait(name, value));
        out[name] = value;
    }
    return out;
}

// The trait text goes in as given, with no NUL added; a test that wants one puts it into `traits`.
RawRecord Simple(const std::string& name, const std::string& traits, std::vector<uint8_t> data = {1, 2, 3}) {
    RawRecord r;
    r.guidText = "7F000180-5AA5-0110-DEAD-BEEF00112233";
    r.name = name;
    r.traitText = traits;
    r.data = std::move(data);
    return r;
}

// The log travels as the callback's userData, so it must outlive every load made while it is
// registered.
struct ProgressLog {
    std::vector<unsigned> values;
    static void Record(unsigned percent, void* self) {
        static_cast<ProgressLog*>(self)->values.push_back(percent);
    }
};

} // namespace

class BulkFile : public TempDirTest {};

TEST_F(BulkFile, HeaderAloneOrMagicAloneIsAnEmptyBulkFile) {
    BulkFileBuilder full;
    full.header();
    // 20 bytes hold the 16-byte magic and the 4-byte version, 16 the magic alone, and 18 cut the
    // version in half. All three load as zero records: a missing or incomplete version is no
    // error.
    for (std::size_t size : {std::size_t(20), std::size_t(16), std::size_t(18)}) {
        full.write(file("b.tqb"), size);
        CBulkPool pool;
        EXPECT_EQ(pool.loadBulkFile(u16(file("b.tqb"))), BULK_LOAD_OK) << size;
        EXPECT_TRUE(pool.empty());
    }
}

TEST_F(BulkFile, WrongMagicIsRejectedAndLeavesPoolUnchanged) {
    BulkFileBuilder good;
    good.header().record(Simple("KEEP", "A=\"1\";"));
    good.write(file("good.tqb"));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"zero-length", {}});
    cases.push_back(
        {"15 bytes of magic", std::vector<uint8_t>(good.bytes().begin(), good.bytes().begin() + 15)});
    for (std::size_t at : {std::size_t(0), std::size_t(7), std::size_t(15)}) {
        std::vector<uint8_t> b = good.bytes();
        b[at] ^= 0x01;
        cases.push_back({"one byte changed", b});
    }
    BulkFileBuilder lower;
    lower.header("_tqbulkdatafile_").record(Simple("KEEP", "A=\"1\";"));
    cases.push_back({"lower case", lower.bytes()});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream out(file("bad.tqb"), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        }
        CBulkPool pool;
        // One component is loaded first, so the size of 1 below shows that the failed load neither
        // added nor removed anything. The callback is registered only after this load, which
        // leaves just the failed load's values in the log: 0 from before the header check and 100
        // from loadPath.
        ASSERT_EQ(pool.loadBulkFile(u16(file("good.tqb"))), BULK_LOAD_OK);
        ProgressLog log;
        pool.registerProgressCallback(&ProgressLog::Record, &log);
        EXPECT_EQ(pool.loadBulkFile(u16(file("bad.tqb"))), BULK_LOAD_NOT_BULK_FILE);
        EXPECT_EQ(pool.size(), 1u);
        EXPECT_EQ(log.values, (std::vector<unsigned>{0, 100}));
    }
}

// Trait text -> traits, one row per rule of the syntax.
TEST_F(BulkFile, TraitTextSyntax) {
    using Map = std::map<std::u16string, std::u16string>;
    // `what` is also the record's name, by which the component is found again, so it must be
    // unique. Texts with a NUL need an explicit length, since a string built from a plain literal
    // stops at the first one. The 31 in the first row is 29 characters, the NUL written out and
    // the literal's own closing NUL.
    struct Case {
        const char* what;
        std::string text;
        Map expected;
    } cases[] = {
        {"solver form with NUL",
         std::string("SEQUENCE=\"1\";TIME=\"0.500000\";\0", 31),
         {{u"SEQUENCE", u"1"}, {u"TIME", u"0.500000"}}},
        {"without NUL", "A=\"x\";", {{u"A", u"x"}}},
        {"second item lacks its ';'", "A=\"1\";B=\"2\"", {{u"A", u"1"}}},
        {"repeated name keeps the first value", "X=\"1\";X=\"2\";", {{u"X", u"1"}}},
        {"three quotes: first to last", "A=\"a\"b\";", {{u"A", u"a\"b"}}},
        {"one quote: everything after it", "A=\"abc;", {{u"A", u"abc"}}},
        {"no quotes: empty value", "A=abc;", {{u"A", u""}}},
        {"no '=': empty name", "\"v\";", {{u"", u"v"}}},
        {"blanks before '=' belong to the name", " A =  \"v w\" ;", {{u" A ", u"v w"}}},
        {"empty items give nothing", ";;A=\"1\";;", {{u"A", u"1"}}},
        {"text after an inner NUL is cut", std::string("A=\"1\";\0B=\"2\";", 13), {{u"A", u"1"}}},
        {"UTF-8 text",
         "T=\"1600 \xC2\xB0"
         "C\";",
         {{u"T", u"1600 \u00B0C"}}},
        {"empty text", "", {}},
    };
    BulkFileBuilder b;
    b.header();
    for (const Case& c : cases)
        b.record(Simple(c.what, c.text));
    b.write(file("traits.tqb"));
    CBulkPool pool;
    ASSERT_EQ(pool.loadBulkFile(u16(file("traits.tqb"))), BULK_LOAD_OK);
    for (const Case& c : cases) {
        std::u16string name(c.what, c.what + std::strlen(c.what));
        IBulkComponent* comp = pool.findComponent(name);
        ASSERT_NE(comp, nullptr) << c.what;
        EXPECT_EQ(Traits(*comp), c.expected) << c.what;
        // The length is the one stored in the file, not that of the parsed part: 13 for the text
        // with an inner NUL, although only its first 6 bytes give a trait.
        EXPECT_EQ(comp->getTraitLength(), int32_t(c.text.size())) << c.what;
    }
}

// A file the solver is still writing can end anywhere. Cut a two-record file at every
// length: records whose head is complete stay, the rest are dropped quietly, and a data
// block that is cut short is reported by readData.
TEST_F(BulkFile, FileCutAtEveryLengthKeepsTheCompleteRecords) {
    BulkFileBuilder b;
    b.header()
        .record(Simple("FIRST", "A=\"1\";", {10, 11, 12, 13, 14, 15, 16, 17}))
        .record(Simple("SECOND", "B=\"2\";C=\"3\";", {20, 21, 22, 23}));
    const fs::path path = file("cut.tqb");
    for (std::size_t size = 0; size <= b.bytes().size(); ++size) {
        SCOPED_TRACE(size);
        b.write(path, size);
        CBulkPool pool;
        const int result = pool.loadBulkFile(u16(path));
        if (size < 16) {
            EXPECT_EQ(result, BULK_LOAD_NOT_BULK_FILE);
            continue;
        }
        ASSERT_EQ(result, BULK_LOAD_OK);
        std::size_t expected = 0;
        // A head that ends exactly at the cut counts as complete: the record is kept with none of
        // its data bytes present.
        for (const RecordPlace& p : b.places())
            expected += p.headEnd <= size;
        ASSERT_EQ(pool.size(), expected);
        for (const auto& [name, comp] : pool) {
            // The pool is new in each round, so the load index equals the record's place in the
            // file, whatever the name order of the pool.
            const RecordPlace& p = b.places()[std::size_t(comp->getIndex())];
            EXPECT_EQ(comp->getDataPosition(), int64_t(p.dataPosition));
            // 0xEE occurs in neither data block, so a byte that readData left alone can be told
            // from one it wrote. With the file cut 3 bytes into FIRST's block, the buffer must
            // hold 10, 11, 12 and then 0xEE five times, and the result is false.
            std::vector<uint8_t> data(std::size_t(comp->getDataSize()), 0xEE);
            const bool whole = p.end <= size;
            EXPECT_EQ(comp->readData(data.data(), data.size()), whole);
            // What could be read is there; the rest of the buffer is untouched.
            for (std::size_t i = 0; i < data.size(); ++i) {
                const std::size_t at = p.dataPosition + i;
                EXPECT_EQ(data[i], at < size ? b.bytes()[at] : 0xEE);
            }
        }
    }
}

TEST_F(BulkFile, ImpossibleSizesStopLoadingWithoutHarm) {
    struct Case {
        const char* what;
        RawRecord bad;
        std::size_t padding; // bytes after the bad record
        int result;
        std::size_t kept;
    };
    RawRecord hugeTrait = Simple("BAD", "A=\"1\";");
    // This is over the limit too, yet BULK_LOAD_OK is expected: a length the rest of the file
    // cannot hold counts as a record cut short, and that comes before the limit.
    hugeTrait.traitLength = 0xFFFFFFFFu;
    RawRecord overLimit = Simple("BAD", "A=\"1\";");
    overLimit.traitLength = (1u << 20) + 1; // in the file, but no writer's trait text
    RawRecord hugeData = Simple("BAD", "A=\"1\";");
    // One more than the largest int32_t, the type in which a component keeps its data size.
    hugeData.dataSize = 0x80000000u;
    RawRecord pastEnd = Simple("BAD", "A=\"1\";");
    pastEnd.dataSize = 1000; // the block is cut short: the record is kept
    Case cases[] = {
        {"trait length past the end", hugeTrait, 0, BULK_LOAD_OK, 1},
        {"trait length over the limit", overLimit, (1u << 20) + 64, BULK_LOAD_DAMAGED, 1},
        {"data size over 2 GiB", hugeData, 0, BULK_LOAD_DAMAGED, 1},
        {"data block past the end", pastEnd, 0, BULK_LOAD_OK, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BulkFileBuilder b;
        b.header().record(Simple("GOOD", "A=\"1\";")).record(c.bad);
        std::vector<uint8_t> bytes = b.bytes();
        // The bad record is the last one, so the padding extends its trait text. In the limit case
        // 1048640 bytes of padding cover the claimed 1048577; with fewer the record would merely
        // count as cut short.
        bytes.resize(bytes.size() + c.padding, 'x');
        {
            std::ofstream out(file("bad.tqb"), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        CBulkPool pool;
        EXPECT_EQ(pool.loadBulkFile(u16(file("bad.tqb"))), c.result);
        EXPECT_EQ(pool.size(), c.kept);
        EXPECT_EQ(pool.countComponent(u"GOOD"), 1u);
        // Only the block that runs past the end leaves a BAD component. Its buffer has the full
        // claimed 1000 bytes, so readData fails for the missing bytes and not for a small
        // capacity.
        if (IBulkComponent* bad = pool.findComponent(u"BAD")) {
            std::vector<uint8_t> data(std::size_t(bad->getDataSize()));
            EXPECT_FALSE(bad->readData(data.data(), data.size()));
        }
    }
}

TEST_F(BulkFile, FieldsWithoutNulAndIdentifiersThatDoNotParse) {
    const std::string longName(256, 'N');
    RawRecord noNul = Simple(longName, "A=\"1\";");
    noNul.guidText = std::string(256, 'A'); // 40 digits within the limit: no identifier
    RawRecord bad = Simple("BADGUID", "A=\"1\";");
    bad.guidText = "{not-a-guid}";
    RawRecord good = Simple("GOODGUID", "A=\"1\";");
    good.guidText = "{000607e0-001d-0005-1b00-19007b003412}";
    BulkFileBuilder b;
    // File order is GOODGUID, NNN..., BADGUID, so a search in load order would return the long
    // name for the null identifier instead of BADGUID.
    b.header().record(good).record(noNul).record(bad);
    b.write(file("fields.tqb"));

    CBulkPool pool;
    ASSERT_EQ(pool.loadBulkFile(u16(file("fields.tqb"))), BULK_LOAD_OK);
    ASSERT_EQ(pool.size(), 3u);
    IBulkComponent* longOne = pool.findComponent(std::u16string(256, u'N'));
    ASSERT_NE(longOne, nullptr);
    EXPECT_TRUE(CXGuid(longOne->getGuid()) == CXGuid::XGuidNull());
    // Index order is name order: "BADGUID" < "GOODGUID" < "NNN...".
    EXPECT_EQ(pool.findComponent(CXGuid::XGuidNull()), pool.findComponent(u"BADGUID"));
    EXPECT_EQ(pool.findComponent(CXGuid("000607E0-001D-0005-1B00-19007B003412")),
              pool.findComponent(u"GOODGUID"));
}
