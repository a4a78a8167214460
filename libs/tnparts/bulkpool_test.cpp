// The pool over real tracer files: loading, lookups, traits, data blocks and saving.
#include "libs/tnparts/bulkpool.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "libs/tnparts/bulkwriter_testutil.h"

using namespace bulktest;

namespace {

// The pool reports progress through a plain function pointer and a void pointer. Record is static
// to fit that shape, and the log object itself travels in the second argument, so the log must be
// alive while a load reports to it.
struct ProgressLog {
    std::vector<unsigned> values;
    static void Record(unsigned percent, void* self) {
        static_cast<ProgressLog*>(self)->values.push_back(percent);
    }
};

// Gives three floats per particle, so count particles make count * 12 bytes of data. The values
// depend only on the arguments, which lets a test compute the expected block again instead of
// keeping it. Positions(3, 7.5f) starts with 7.5, -3.75, 0 and goes on with 8.5, -3.5, 0.001.
std::vector<float> Positions(int count, float base) {
    std::vector<float> xyz;
    for (int i = 0; i < count; ++i) {
        xyz.push_back(base + float(i));
        xyz.push_back(-base * 0.5f + float(i) * 0.25f);
        xyz.push_back(1.0e-3f * float(i));
    }
    return xyz;
}

// The placeholder keeps an absent trait apart from one with an empty value. getTrait is given no
// buffer size, so the array must hold the longest value a test stores, at present 300 characters
// and the NUL.
std::u16string Trait(IBulkComponent& c, const std::u16string& name) {
    char16_t text[512];
    return c.getTrait(name, text) ? std::u16string(text) : u"<missing>";
}

// A component of the caller's own making, as addComponent accepts it.
class OwnComponent : public IBulkComponent {
public:
    OwnComponent(std::u16string name, bool* deleted) : name_(std::move(name)), deleted_(deleted) {}
    // The flag is how a test sees the moment of deletion, so it must outlive the component. A null
    // pointer means nobody is watching.
    ~OwnComponent() override {
        if (deleted_) *deleted_ = true;
    }
    const std::u16string& getFilePath() const override { return empty_; }
    int getIndex() const override { return -1; }
    const std::u16string& getName() const override { return name_; }
    int64_t getTraitPosition() const override { return 0; }
    int32_t getTraitLength() const override { return 0; }
    int64_t getDataPosition() const override { return 0; }
    int32_t getDataSize() const override { return 0; }
    // Both reads fail, because no file stands behind this component. The save test adds one to get
    // BULK_SAVE_NOT_WRITABLE.
    bool readData(void*, std::size_t, std::FILE*) override { return false; }
    bool readData(void*, std::size_t) override { return false; }
    const XGUID& getGuid() const override { return guid_; }
    bool getTrait(const std::u16string&, char16_t*) const override { return false; }
    bool getTrait(const std::u16string&, int&) const override { return false; }
    bool getTrait(const std::u16string&, float&) const override { return false; }
    bool getTrait(const std::u16string&, double&) const override { return false; }
    bool getTrait(const std::u16string&, bool&) const override { return false; }
    bool setTrait(const std::u16string&, const char16_t*) override { return false; }
    bool setTrait(const std::u16string&, int) override { return false; }
    bool setTrait(const std::u16string&, float) override { return false; }
    bool setTrait(const std::u16string&, double) override { return false; }
    bool setTrait(const std::u16string&, bool) override { return false; }
    bool addTrait(const std::u16string&, const char16_t*) override { return false; }
    bool addTrait(const std::u16string&, int) override { return false; }
    bool addTrait(const std::u16string&, float) override { return false; }
    bool addTrait(const std::u16string&, double) override { return false; }
    bool addTrait(const std::u16string&, bool) override { return false; }
    int getTraitCount() const override { return 0; }
    // The result is a reference, so it has to name a member; a temporary empty string would be
    // gone before the caller could look at it.
    const std::u16string& getTraitName(int) const override { return empty_; }

private:
    std::u16string name_, empty_;
    XGUID guid_{};
    bool* deleted_;
};

} // namespace

class BulkPool : public TempDirTest {
protected:
    // A tracer file as the solver writes it: one record per output step.
    BulkFileBuilder WriteTracer(const fs::path& path, const std::vector<int>& counts, int firstSequence = 1) {
        // Record i gets sequence firstSequence + i, time 0.25 * (i + 1), filling rate 10 * i and
        // positions based on 7.5 * i. The builder is returned so that tests can compare the pool's
        // offsets with the byte positions it noted.
        BulkFileBuilder b;
        b.header();
        for (std::size_t i = 0; i < counts.size(); ++i)
            b.record(TracerRecord(firstSequence + int(i), 0.25 * double(i + 1), 10.0 * double(i),
                                  Positions(counts[i], float(i) * 7.5f)));
        b.write(path);
        return b;
    }
};

TEST_F(BulkPool, NewPoolIsEmpty) {
    CBulkPool pool;
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_TRUE(pool.empty());
    EXPECT_TRUE(pool.begin() == pool.end());
    EXPECT_EQ(pool.findComponent(u"PARTICLE_TRACE"), nullptr);
    // A name that is not there gives two end iterators, so a loop over the range runs zero times
    // without a special check.
    const auto range = pool.findMultiComponent(u"PARTICLE_TRACE");
    EXPECT_TRUE(range.first == pool.end() && range.second == pool.end());
}

// The three tracer streams (particles, chill, sand) read back as the post-processor reads
// them: walk the index, take TIME and PARTICLE_COUNT, read each block through one handle.
TEST_F(BulkPool, TracerStreamsReadBackAsWritten) {
    struct Stream {
        const char* file;
        std::vector<int> counts;
    } streams[] = {{"particle.tqb", {1, 100, 3}}, {"chill.tqb", {5, 2}}, {"sand.tqb", {4}}};
    std::vector<std::u16string> paths;
    std::vector<std::vector<float>> expected;
    // Sequences run on across the files: 1 to 3, then 4 and 5, then 6. That is what makes SEQUENCE
    // equal to the index plus one over the whole pool.
    int sequence = 1;
    for (const Stream& s : streams) {
        WriteTracer(file(s.file), s.counts, sequence);
        // The base starts again at 0 for each file, as it does in WriteTracer; the two formulas
        // must change together.
        for (std::size_t i = 0; i < s.counts.size(); ++i)
            expected.push_back(Positions(s.counts[i], float(i) * 7.5f));
        sequence += int(s.counts.size());
        paths.push_back(u16(file(s.file)));
    }
    CBulkPool pool;
    ASSERT_EQ(pool.loadBulkFile(paths), BULK_LOAD_OK);
    // This has to stop the test on a mismatch, since the loop below uses the component index to
    // reach into expected.
    ASSERT_EQ(pool.countComponent(u"PARTICLE_TRACE"), expected.size());

    std::FILE* open = nullptr;
    std::u16string openPath;
    int index = 0;
    for (const auto& [name, c] : pool) {
        EXPECT_EQ(c->getIndex(), index++); // one name: index order is load order
        int count = 0, seq = 0;
        float time = 0;
        ASSERT_TRUE(c->getTrait(u"PARTICLE_COUNT", count));
        ASSERT_TRUE(c->getTrait(u"SEQUENCE", seq));
        ASSERT_TRUE(c->getTrait(u"TIME", time));
        EXPECT_EQ(seq, c->getIndex() + 1);
        // One particle is three 4-byte floats: the record with 100 particles has a block of 1200
        // bytes.
        EXPECT_EQ(count * 12, c->getDataSize());
        // The four are SEQUENCE, TIME, FILLING_RATE and PARTICLE_COUNT. The stored text also
        // counts a closing NUL, which must not turn up as a fifth trait.
        EXPECT_EQ(c->getTraitCount(), 4);
        // Components of one file follow each other in the walk, so changing the handle only when
        // the path changes opens each file once.
        if (c->getFilePath() != openPath) {
            if (open) std::fclose(open);
            openPath = c->getFilePath();
            open = std::fopen(fs::path(openPath).c_str(), "rb");
            ASSERT_NE(open, nullptr);
        }
        std::vector<float> xyz(std::size_t(count) * 3);
        ASSERT_TRUE(c->readData(xyz.data(), xyz.size() * sizeof(float), open));
        EXPECT_EQ(xyz, expected[std::size_t(c->getIndex())]);
        // The overload without a handle must deliver the same bytes as the one reading through the
        // shared handle.
        std::vector<float> again(xyz.size());
        ASSERT_TRUE(c->readData(again.data(), again.size() * sizeof(float)));
        EXPECT_EQ(again, xyz);
        // A buffer that is too small is refused, not overrun.
        if (!xyz.empty()) {
            // One byte short is the tightest refusal. The check for an empty block matters because
            // 0 - 1 would wrap to the largest size_t and no longer be a small buffer.
            EXPECT_FALSE(c->readData(again.data(), again.size() * sizeof(float) - 1));
        }
    }
    if (open) std::fclose(open);
}

TEST_F(BulkPool, LoadingTwiceGivesEveryRecordTwiceWithContinuingIndices) {
    WriteTracer(file("p.tqb"), {2, 3, 4});
    CBulkPool pool;
    ASSERT_EQ(pool.loadBulkFile(u16(file("p.tqb"))), BULK_LOAD_OK);
    ASSERT_EQ(pool.loadBulkFile(u16(file("p.tqb"))), BULK_LOAD_OK);
    ASSERT_EQ(pool.countComponent(u"PARTICLE_TRACE"), 6u);
    const auto range = pool.findMultiComponent(u"PARTICLE_TRACE");
    int index = 0;
    for (auto it = range.first; it != range.second; ++it) {
        EXPECT_EQ(it->second->getIndex(), index);
        int seq = 0;
        it->second->getTrait(u"SEQUENCE", seq);
        // The six records have indices 0 to 5 and sequences 1, 2, 3, 1, 2, 3; index 4 gives 4 % 3
        // + 1 = 2.
        EXPECT_EQ(seq, index % 3 + 1);
        ++index;
    }
    // With several components of one name, the single lookup gives the first of the range.
    EXPECT_EQ(pool.findComponent(u"PARTICLE_TRACE"), range.first->second);
    // Every record is found by its identifier.
    for (const auto& entry : pool) {
        // Both loads bring in the same stored identifiers, so each occurs twice in the pool and
        // the lookup may return the other copy. The check therefore compares identifiers and not
        // pointers.
        IBulkComponent* found = pool.findComponent(CXGuid(entry.second->getGuid()));
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(CXGuid(found->getGuid()) == entry.second->getGuid());
    }
}

TEST_F(BulkPool, PathResultsAndProgress) {
    const BulkFileBuilder b = WriteTracer(file("p.tqb"), {3, 50, 1, 7});
    fs::create_directories(file("folder"));
    CBulkPool pool;
    ProgressLog log;
    pool.registerProgressCallback(&ProgressLog::Record, &log);

    EXPECT_EQ(pool.loadBulkFile(u""), BULK_LOAD_EMPTY_PATH);
    EXPECT_EQ(pool.loadBulkFile(u16(file("missing.tqb"))), BULK_LOAD_CANNOT_OPEN);
    EXPECT_EQ(pool.loadBulkFile(u16(file("folder"))), BULK_LOAD_CANNOT_OPEN);
    // An empty list is a success with nothing to do, unlike an empty path. None of the four calls
    // up to here may report progress, not even the starting 0.
    EXPECT_EQ(pool.loadBulkFile(std::vector<std::u16string>{}), BULK_LOAD_OK);
    EXPECT_TRUE(log.values.empty());

    // The missing second file sets the result but does not undo the first: its four records stay
    // in the pool, and the log still holds the starting 0, one value per record and the closing
    // 100.
    EXPECT_EQ(pool.loadBulkFile({u16(file("p.tqb")), u16(file("missing.tqb"))}), BULK_LOAD_CANNOT_OPEN);
    EXPECT_EQ(pool.size(), 4u);
    ASSERT_EQ(log.values.size(), 4u + 2u);
    EXPECT_EQ(log.values.front(), 0u);
    EXPECT_EQ(log.values.back(), 100u);
    for (std::size_t i = 1; i < log.values.size(); ++i)
        EXPECT_LE(log.values[i - 1], log.values[i]);
    // Per record: how far its data block starts into the file.
    const double size = double(b.bytes().size());
    // The log is one ahead of the records because its first value is the starting 0. The fraction
    // is cut off, not rounded: the first data block starts at byte 613 of 3128, which is 19.6
    // percent and is reported as 19.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(log.values[i + 1], unsigned(double(b.places()[i].dataPosition) / size * 100.0));

    pool.unregisterProgressCallback();
    log.values.clear();
    EXPECT_EQ(pool.loadBulkFile(u16(file("p.tqb"))), BULK_LOAD_OK);
    EXPECT_TRUE(log.values.empty());
}

// A caller's handle is read from its current position; positions stay absolute.
TEST_F(BulkPool, LoadsFromCallersHandleAtItsPosition) {
    const BulkFileBuilder b = WriteTracer(file("p.tqb"), {2, 3});
    // Thirteen bytes of filler push the bulk data away from the start of the file, so an offset
    // counted from the wrong origin shows up.
    std::vector<uint8_t> bytes(13, 'j');
    bytes.insert(bytes.end(), b.bytes().begin(), b.bytes().end());
    {
        // The inner block closes the stream, which puts the bytes into the file before it is
        // opened again for reading.
        std::ofstream out(file("prefixed.bin"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::FILE* f = std::fopen(file("prefixed.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fseek(f, 13, SEEK_SET), 0);
    CBulkPool pool;
    ProgressLog log;
    pool.registerProgressCallback(&ProgressLog::Record, &log);
    ASSERT_EQ(pool.loadBulkFile(f, u16(file("prefixed.bin"))), BULK_LOAD_OK);
    EXPECT_EQ(log.values.size(), 3u); // 0 and one per record, no final 100
    ASSERT_EQ(pool.size(), 2u);
    IBulkComponent* second = std::next(pool.begin())->second;
    // The builder counts from its own first byte, so the filler length is added to get the
    // position in the file.
    EXPECT_EQ(second->getDataPosition(), int64_t(13 + b.places()[1].dataPosition));
    // The second record has 3 particles, hence 9 floats or 36 bytes, and as record 1 its base is
    // 7.5.
    std::vector<float> xyz(9);
    EXPECT_TRUE(second->readData(xyz.data(), xyz.size() * 4, f)); // still open for us
    EXPECT_EQ(xyz, Positions(3, 7.5f));
    // A null handle makes the read fail, although the component knows its path and the file
    // exists.
    EXPECT_FALSE(second->readData(xyz.data(), xyz.size() * 4, nullptr));
    std::fclose(f);
}

TEST_F(BulkPool, TypedTraitsKeepTheirTextForm) {
    BulkFileBuilder b;
    RawRecord r = TracerRecord(1, 0.5, 12.5, Positions(1, 0));
    // This text has no closing NUL, unlike the one from TracerRecord, so the last trait has to be
    // found without it.
    r.traitText = "S=\"txt\";I=\" "
                  "-42abc\";F=\"2.5e1x\";B1=\"TRUE\";B2=\"true\";B3=\"1\";N=\"none\";BIG=\"99999999999\";";
    b.header().record(r);
    b.write(file("t.tqb"));
    CBulkPool pool;
    ASSERT_EQ(pool.loadBulkFile(u16(file("t.tqb"))), BULK_LOAD_OK);
    IBulkComponent& c = *pool.begin()->second;

    int i = 1;
    float f = 0;
    double d = 0;
    bool flag = false;
    // The result only tells whether the name exists, not whether the text was a clean number.
    // Leading space and trailing letters are passed over, so " -42abc" gives -42; "none" gives 0,
    // and 99999999999 is held at INT32_MAX.
    EXPECT_TRUE(c.getTrait(u"I", i) && i == -42);
    EXPECT_TRUE(c.getTrait(u"N", i) && i == 0);
    EXPECT_TRUE(c.getTrait(u"BIG", i) && i == INT32_MAX);
    EXPECT_TRUE(c.getTrait(u"F", f) && f == 25.0f);
    EXPECT_TRUE(c.getTrait(u"F", d) && d == 25.0);
    EXPECT_TRUE(c.getTrait(u"N", d) && d == 0.0);
    // Only the exact text TRUE reads as true here. "true" and "1" are found, so the call succeeds,
    // but the value is false.
    EXPECT_TRUE(c.getTrait(u"B1", flag) && flag);
    EXPECT_TRUE(c.getTrait(u"B2", flag) && !flag);
    EXPECT_TRUE(c.getTrait(u"B3", flag) && !flag);
    // A failed lookup must leave the caller's variable alone, so a default set beforehand
    // survives.
    i = 7;
    EXPECT_FALSE(c.getTrait(u"ABSENT", i));
    EXPECT_EQ(i, 7);
    EXPECT_FALSE(c.getTrait(u"s", i)); // names are case-sensitive

    // Setters need the name, adders need it absent; the first value stays.
    EXPECT_FALSE(c.setTrait(u"NEW", 5));
    EXPECT_TRUE(c.addTrait(u"NEW", 5));
    EXPECT_FALSE(c.addTrait(u"NEW", 6));
    EXPECT_EQ(Trait(c, u"NEW"), u"5");

    // Stored texts are the C locale's, whatever the program's locale is.
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma, so a setter that followed the program's locale would store
    // 1,500000. If the locale is not installed, setlocale returns null and changes nothing.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    EXPECT_TRUE(c.setTrait(u"F", 1.5f));
    EXPECT_EQ(Trait(c, u"F"), u"1.500000");
    EXPECT_TRUE(c.setTrait(u"F", 1234.5));
    // The double setter stores exponent form while the float setter stores fixed form, both with
    // six decimals. The next check reads the text back with the German locale still set, so
    // parsing is covered as well.
    EXPECT_EQ(Trait(c, u"F"), u"1.234500e+03");
    EXPECT_TRUE(c.getTrait(u"F", d) && d == 1234.5);
    EXPECT_TRUE(c.addTrait(u"G", -0.25f));
    EXPECT_EQ(Trait(c, u"G"), u"-0.250000");
    // The locale belongs to the whole process; left German, it would carry over into the tests
    // that run after this one.
    std::setlocale(LC_ALL, oldLocale.c_str());
    if (!german) std::printf("(de_DE.UTF-8 missing: formatting checked in the C locale only)\n");

    EXPECT_TRUE(c.setTrait(u"B2", true));
    EXPECT_EQ(Trait(c, u"B2"), u"TRUE");
    EXPECT_TRUE(c.addTrait(u"B4", false));
    EXPECT_EQ(Trait(c, u"B4"), u"FALSE");
    const std::u16string longText(300, u'x');
    EXPECT_TRUE(c.setTrait(u"S", longText.c_str()));
    // The setter cuts a text to 255 characters, so 45 of the 300 are lost.
    EXPECT_EQ(Trait(c, u"S").size(), 255u);
    EXPECT_TRUE(c.addTrait(u"LONG", longText.c_str()));
    EXPECT_EQ(Trait(c, u"LONG").size(), 300u); // the adder keeps it whole

    // Names come in code-unit order; outside the range the name is empty.
    std::vector<std::u16string> names;
    for (int k = 0; k < c.getTraitCount(); ++k)
        names.push_back(c.getTraitName(k));
    // By code unit, digits come before letters, which puts B1 to B4 ahead of BIG.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names.front(), u"B1");
    EXPECT_EQ(c.getTraitName(-1), u"");
    EXPECT_EQ(c.getTraitName(c.getTraitCount()), u"");
}

TEST_F(BulkPool, OwnsAddedComponentsAndRemovesOnlyItsOwn) {
    WriteTracer(file("p.tqb"), {1, 2});
    // The flags live outside the inner block because the pool's destructor, run at the end of that
    // block, still writes to one of them.
    bool firstGone = false, secondGone = false, strangerGone = false, extraGone = false;
    {
        CBulkPool pool;
        ASSERT_EQ(pool.loadBulkFile(u16(file("p.tqb"))), BULK_LOAD_OK);
        // Once addComponent returns 0 the pool owns the object, and the test must not delete it.
        auto* first = new OwnComponent(u"MINE", &firstGone);
        auto* second = new OwnComponent(u"MINE", &secondGone);
        EXPECT_EQ(pool.addComponent(first), 0);
        EXPECT_EQ(pool.addComponent(second), 0);
        EXPECT_EQ(pool.addComponent(first), 1); // already there: would be deleted twice
        EXPECT_EQ(pool.addComponent(nullptr), 1);
        EXPECT_EQ(pool.size(), 4u);
        EXPECT_EQ(pool.findComponent(u"MINE"), first);
        auto range = pool.findMultiComponent(u"MINE");
        ASSERT_EQ(std::distance(range.first, range.second), 2);
        EXPECT_EQ(range.first->second, first);
        EXPECT_EQ(std::next(range.first)->second, second);
        // Index order is name order.
        EXPECT_EQ(pool.begin()->first, u"MINE");

        // This one lives on the stack and shares its name with pool members, so removal by pointer
        // has to go by identity. Matching by name would delete the wrong component, and deleting
        // this one would be undefined behaviour. Asking for a component the pool does not hold
        // still returns 0.
        OwnComponent stranger(u"MINE", &strangerGone);
        EXPECT_EQ(pool.removeComponent(&stranger), 0);
        EXPECT_FALSE(strangerGone);
        EXPECT_EQ(pool.size(), 4u);

        // The object is deleted here, so first may not be used after this line.
        EXPECT_EQ(pool.removeComponent(first), 0);
        EXPECT_TRUE(firstGone);
        EXPECT_EQ(pool.findComponent(u"MINE"), second);
        // Removal by name takes every component of that name: both tracer records go, and of the
        // three components only second is left.
        EXPECT_EQ(pool.removeComponent(u"PARTICLE_TRACE"), 0);
        EXPECT_EQ(pool.size(), 1u);
        EXPECT_EQ(pool.removeComponent(u"NOTHING"), 0);
        EXPECT_EQ(pool.addComponent(new OwnComponent(u"EXTRA", &extraGone)), 0);
        pool.removeAllComponents();
        EXPECT_TRUE(pool.empty());
        EXPECT_TRUE(secondGone && extraGone);
        // The flag is already true from the component just deleted; without the reset the last
        // check would pass whatever the destructor did.
        extraGone = false;
        EXPECT_EQ(pool.addComponent(new OwnComponent(u"EXTRA", &extraGone)), 0);
    }
    EXPECT_TRUE(extraGone); // the destructor deletes what is left
}

// saveBulkFile writes the pool as a bulk data file that loads back the same.
TEST_F(BulkPool, SavedPoolLoadsBackTheSame) {
    WriteTracer(file("a.tqb"), {2, 100});
    WriteTracer(file("b.tqb"), {3}, 10);
    CBulkPool pool;
    ASSERT_EQ(pool.loadBulkFile({u16(file("a.tqb")), u16(file("b.tqb"))}), BULK_LOAD_OK);
    IBulkComponent* first = pool.begin()->second;
    // The two changes make the first component differ from its source file, so a save that merely
    // copied the stored records would fail the comparison below.
    ASSERT_TRUE(first->setTrait(u"TIME", 9.75f));
    ASSERT_TRUE(first->addTrait(u"NOTE", u"quoted \"text\" kept"));

    EXPECT_EQ(pool.saveBulkFile(u""), BULK_SAVE_EMPTY_PATH);
    ASSERT_EQ(pool.saveBulkFile(u16(file("saved.tqb"))), BULK_SAVE_OK);

    CBulkPool back;
    ASSERT_EQ(back.loadBulkFile(u16(file("saved.tqb"))), BULK_LOAD_OK);
    ASSERT_EQ(back.size(), pool.size());
    // Only the first iterator is tested for the end; the second cannot run past its own because
    // the sizes were asserted equal.
    for (auto a = pool.begin(), b = back.begin(); a != pool.end(); ++a, ++b) {
        IBulkComponent& x = *a->second;
        IBulkComponent& y = *b->second;
        EXPECT_EQ(y.getName(), x.getName());
        EXPECT_TRUE(CXGuid(y.getGuid()) == x.getGuid());
        ASSERT_EQ(y.getTraitCount(), x.getTraitCount());
        for (int k = 0; k < x.getTraitCount(); ++k) {
            EXPECT_EQ(y.getTraitName(k), x.getTraitName(k));
            // Traits are compared as text, so a change of number format in the round trip would
            // show even where the value stays equal.
            EXPECT_EQ(Trait(y, y.getTraitName(k)), Trait(x, x.getTraitName(k)));
        }
        std::vector<uint8_t> dx(std::size_t(x.getDataSize())), dy(std::size_t(y.getDataSize()));
        ASSERT_TRUE(x.readData(dx.data(), dx.size()));
        ASSERT_TRUE(y.readData(dy.data(), dy.size()));
        EXPECT_EQ(dx, dy);
    }
    EXPECT_EQ(Trait(*back.begin()->second, u"TIME"), u"9.750000");
    // The source files are the pool's still.
    EXPECT_EQ(first->getFilePath(), u16(file("a.tqb")));
}

// Saving over the file the components came from moves them into the new file.
TEST_F(BulkPool, SavingOverTheSourceFileKeepsComponentsReadable) {
    WriteTracer(file("a.tqb"), {4, 2, 9});
    CBulkPool pool;
    ASSERT_EQ(pool.loadBulkFile(u16(file("a.tqb"))), BULK_LOAD_OK);
    std::vector<std::vector<uint8_t>> before;
    for (const auto& [name, c] : pool) {
        before.emplace_back(std::size_t(c->getDataSize()));
        ASSERT_TRUE(c->readData(before.back().data(), before.back().size()));
        // The added trait makes every record's text longer, so the data blocks lie further back in
        // the new file. A component that kept its old position would then read the wrong bytes.
        ASSERT_TRUE(c->addTrait(u"A_LONGER_TRAIT_THAT_MOVES_THE_DATA", u"x"));
    }
    ASSERT_EQ(pool.saveBulkFile(u16(file("a.tqb"))), BULK_SAVE_OK);
    std::size_t i = 0;
    for (const auto& [name, c] : pool) {
        // The blocks are matched by order of walking, so this also requires that saving does not
        // reorder the pool.
        std::vector<uint8_t> now(std::size_t(c->getDataSize()));
        ASSERT_TRUE(c->readData(now.data(), now.size()));
        EXPECT_EQ(now, before[i++]);
    }
    // A second pool looks at the file itself, while the loop above only showed that the first pool
    // can still find its data.
    CBulkPool back;
    ASSERT_EQ(back.loadBulkFile(u16(file("a.tqb"))), BULK_LOAD_OK);
    EXPECT_EQ(back.size(), 3u);
    EXPECT_EQ(Trait(*back.begin()->second, u"A_LONGER_TRAIT_THAT_MOVES_THE_DATA"), u"x");
}

// A pool that cannot be stored faithfully leaves the target as it was.
TEST_F(BulkPool, SaveFailuresLeaveTheTargetUntouched) {
    const fs::path target = file("target.tqb");
    const std::string oldContent = "the old file";
    // The stream is a temporary and closes at the end of the statement, so the old content is in
    // the file when the lambda returns.
    auto writeOld = [&] { std::ofstream(target, std::ios::binary | std::ios::trunc) << oldContent; };
    auto targetIsOld = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {}) == oldContent;
    };
    auto onlyTargetAndSources = [&] {
        // The files this test creates all end in .tqb, so any other extension in the folder is
        // something a failed save left behind. A new file in this test needs that extension too.
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().extension() != ".tqb") return false;
        return true;
    };
    writeOld();

    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. It runs after
        // the load and before the save, so the pool has already accepted the source when things go
        // wrong.
        void (*spoil)(CBulkPool&, const fs::path& source);
        int result;
    } cases[] = {
        {"a component not from a file",
         [](CBulkPool& p, const fs::path&) { p.addComponent(new OwnComponent(u"MINE", nullptr)); },
         BULK_SAVE_NOT_WRITABLE},
        {"a value holding ';'",
         [](CBulkPool& p, const fs::path&) { p.begin()->second->addTrait(u"BAD", u"a;b"); },
         BULK_SAVE_NOT_WRITABLE},
        {"a name holding '='",
         [](CBulkPool& p, const fs::path&) { p.begin()->second->addTrait(u"A=B", u"v"); },
         BULK_SAVE_NOT_WRITABLE},
        {"the source file shrank",
         [](CBulkPool&, const fs::path& source) { fs::resize_file(source, fs::file_size(source) - 5); },
         BULK_SAVE_DATA_UNREADABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path source = file("source.tqb");
        // The source is written again for each case, since the last case shortens it. The target
        // is written only once and has to survive all the failures in turn.
        WriteTracer(source, {2, 3});
        CBulkPool pool;
        ASSERT_EQ(pool.loadBulkFile(u16(source)), BULK_LOAD_OK);
        // In the shrinking case the last record has 3 particles, so 31 of its 36 data bytes remain
        // and the block can no longer be read whole.
        c.spoil(pool, source);
        EXPECT_EQ(pool.saveBulkFile(u16(target)), c.result);
        EXPECT_TRUE(targetIsOld());
        EXPECT_TRUE(onlyTargetAndSources());
    }

    // A damaged record claiming 2 GiB of data in a small file is refused before any of it
    // is held: the peak memory of the process hardly moves.
    {
        BulkFileBuilder b;
        b.header();
        RawRecord r = TracerRecord(1, 0.5, 1.0, Positions(3, 1.0f));
        // The record stores a size of 2147483647 but is followed by only 36 bytes. Loading still
        // accepts it; the lie comes to light when the save needs the data.
        r.dataSize = uint32_t(INT32_MAX);
        b.record(r);
        b.write(file("claims.tqb"));
        CBulkPool pool;
        ASSERT_EQ(pool.loadBulkFile(u16(file("claims.tqb"))), BULK_LOAD_OK);
        ASSERT_EQ(pool.size(), 1u);
        // ru_maxrss is the peak of the process, in kilobytes on Linux, so the difference is how
        // far this save raised it. The limit of 64 * 1024 kB is 64 MiB, far below the claimed 2
        // GiB.
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        EXPECT_EQ(pool.saveBulkFile(u16(target)), BULK_SAVE_DATA_UNREADABLE);
        getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64L * 1024) << "kB";
        EXPECT_TRUE(targetIsOld());
        EXPECT_TRUE(onlyTargetAndSources());
    }

    // A target whose folder is a file cannot be created.
    WriteTracer(file("source.tqb"), {2});
    CBulkPool pool;
    ASSERT_EQ(pool.loadBulkFile(u16(file("source.tqb"))), BULK_LOAD_OK);
    // The path uses target.tqb, a regular file, as if it were a folder. The source is sound here,
    // so the failure comes from the writing side and gives a different result code.
    EXPECT_EQ(pool.saveBulkFile(u16(target / "inside.tqb")), BULK_SAVE_CANNOT_WRITE);
    EXPECT_TRUE(targetIsOld());
}
