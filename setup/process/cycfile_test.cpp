/*
 * Checks the stored forms of the cyclic casting model against bytes, text and XML that are spelled
 * out by hand. The record tests pack a byte string, load it through a real temporary file and
 * compare events, byte counts and the position of the next record. The section tests write the
 * text and the binary form and reduce both to one list of numbers, so that a difference in layout
 * shows up as a difference in values. The XML tests write an element, read it into a second model
 * and compare the two, or feed small literal elements to the reader. A fixture provides the
 * materials database that the spray output draws its curves from.
 */
#include "setup/process/cyclic.h"

#include "common/io/filezif.h"
#include "common/io/textxml.h"
#include "common/io/xmlelem.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/materialdbtest.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/values/setupfile.h"

#include "platform/base/nonfinite_cases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Little-endian bytes packed by hand, independent of the block writer.
struct Bytes {
    std::string b;
    Bytes& i(int32_t v) {
        // Shifting an unsigned value and taking the lowest byte first gives the same bytes on any
        // host: 26 becomes 1A 00 00 00.
        uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
        return *this;
    }
    Bytes& f(float v) {
        uint32_t u;
        // Copies the bit pattern, so the float is stored exactly and 1e10f or 2e-5f can be
        // compared with == after loading.
        std::memcpy(&u, &v, 4);
        return i(static_cast<int32_t>(u));
    }
    Bytes& zeros(std::size_t n) {
        b.append(n, '\0');
        return *this;
    }
};

// The process id keeps parallel test runs apart and the counter keeps calls within one run apart,
// so no test meets the file of another.
fs::path TempPath(const char* tag) {
    static int serial = 0;
    return fs::temp_directory_path() /
           (std::string("tn_cyc_") + tag + std::to_string(::getpid()) + "_" + std::to_string(serial++));
}

// Loads `bytes` from a real file through the container reader; `after` reads one more int32
// behind the record (the next record of the set-up block) into `next`.
long long LoadFromBytes(CCycle& c, const std::string& bytes, float version, int32_t* next = nullptr) {
    const fs::path p = TempPath("rec");
    {
        // The stream lives in its own block so that it is flushed and closed before the container
        // reader opens the file.
        std::ofstream o(p, std::ios::binary);
        o.write(bytes.data(), std::streamsize(bytes.size()));
    }
    ZIF_FILE* f = ZifOpen(p, ZIF_READ, 0, 0);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in functions that return
    // void.
    EXPECT_TRUE(f != nullptr);
    const long long n = c.load(f, version);
    if (next != nullptr) {
        *next = 0;
        // Succeeds with the right value only if load() stopped exactly at the end of its record,
        // neither short of it nor past it.
        EXPECT_EQ(ZifRead(next, 4, 1, f), 1u);
    }
    ZifClose(f);
    fs::remove(p);
    return n;
}

std::string SaveToBytes(const CCycle& c, float version) {
    const fs::path p = TempPath("save");
    ZIF_FILE* f = ZifOpen(p, ZIF_WRITE, 0, 0);
    EXPECT_TRUE(f != nullptr);
    EXPECT_EQ(c.save(f, version), 1);
    // The file has to be closed before it is read back, or buffered bytes could be missing.
    ZifClose(f);
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    fs::remove(p);
    return ss.str();
}

// Returns a pointer to an event owned by the model. The list holds unique_ptrs, so the pointer
// stays valid when further events are added or the order changes. Spray and blow events come with
// their record in place, which lets tests assign through it.
CCycEvt* Add(CCycle& c, int32_t kind, float time, float duration, int32_t id = -1) {
    auto e = std::make_unique<CCycEvt>(kind, time, duration);
    e->id = id;
    return c.addEvent(std::move(e));
}

struct EventRow {
    int32_t id, kind;
    float time, duration;
    // Floats are compared exactly. That works here because the expected values are stored or
    // computed without rounding.
    bool operator==(const EventRow&) const = default;
};

std::vector<EventRow> Rows(const CCycle& c) {
    std::vector<EventRow> rows;
    for (const auto& e : c.events)
        rows.push_back({e->id, e->kind, e->time, e->duration});
    return rows;
}

// A real materials database as the general one: water (26) with seven constants, and 195.
class CycFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_unique<setuptest::MaterialDb>("cyc", "tqmat2.tdb");
        // The path is copied into the lambda, so the source does not depend on the fixture member.
        const fs::path p = db_->path();
        SetGeneralDatabasePathSource([p] { return p; });
    }
    void TearDown() override {
        // The source is taken back before the database object goes, so nothing can ask for a path
        // to a database that has been destroyed.
        SetGeneralDatabasePathSource(nullptr);
        db_.reset();
    }
    std::unique_ptr<setuptest::MaterialDb> db_;
};

// Writes the section to a temporary file and returns its bytes. The companion matters only for the
// binary form; `ok` receives the writer's own result, which the content alone would not show.
std::string WriteSection(const CCycle& c, bool binary, CElem* companion = nullptr, bool* ok = nullptr) {
    const fs::path p = TempPath("prp");
    std::FILE* f = std::fopen(p.c_str(), "wb");
    CSetupFile sf(f);
    const bool good = binary ? c.writeBinary(sf, companion) : c.writeText(sf);
    if (ok != nullptr) *ok = good;
    std::fclose(f);
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    fs::remove(p);
    return ss.str();
}

// Both decoders put this one token in place of a name, so their lists stay the same length. It
// requires names without white space, such as "Water" or "None", since the text form is split at
// blanks.
constexpr double kNameToken = -7777.0; // a material name, in either form

// The text form split at white space after the title line, every token as a number (a word
// that is not one is a material name).
std::vector<double> TextValues(const std::string& text) {
    std::vector<double> v;
    // Starts behind the first line end, because the binary form has no title to compare with.
    std::istringstream in(text.substr(text.find('\n') + 1));
    std::string tok;
    while (in >> tok) {
        char* end = nullptr;
        const double d = std::strtod(tok.c_str(), &end);
        // strtod leaves `end` at the closing zero only if the whole token was a number.
        v.push_back(*end == '\0' ? d : kNameToken);
    }
    return v;
}

// The binary form decoded as the solver reads it (ints and floats by position).
std::vector<double> BinaryValues(const std::string& bin) {
    // Both lambdas below read four bytes here and move on. The layout has no separators, so each
    // value is found only if all earlier ones were read with the right size.
    std::size_t pos = 0;
    const auto i = [&]() {
        int32_t v = 0;
        std::memcpy(&v, bin.data() + pos, 4);
        pos += 4;
        return v;
    };
    const auto f = [&]() {
        float v = 0;
        std::memcpy(&v, bin.data() + pos, 4);
        pos += 4;
        return double(v);
    };
    std::vector<double> v;
    const int32_t enabled = i();
    v.push_back(enabled);
    // A disabled section is this one value; there are no counts to read.
    if (enabled == 0) return v;
    const int32_t n = i();
    v.push_back(n);
    for (int k = 0; k < n; ++k)
        v.push_back(i());
    const int32_t m = i();
    v.push_back(m);
    for (int e = 0; e < m; ++e) {
        const int32_t kind = i();
        v.push_back(kind);
        v.push_back(f());
        v.push_back(f());
        v.push_back(i());
        if (kind == 4) {
            // Temperature, flux and the constant third value, in that order.
            for (int k = 0; k < 3; ++k)
                v.push_back(f());
            // The water record: a 256-byte name, then 7 curves of dependency, count, pairs.
            pos += 256;
            v.push_back(kNameToken);
            for (int k = 0; k < 7; ++k) {
                v.push_back(i());
                const int32_t n = i();
                v.push_back(n);
                // Each curve point is a pair, so n points are 2 * n floats.
                for (int p = 0; p < 2 * n; ++p)
                    v.push_back(f());
            }
            v.push_back(i());
        } else if (kind == 7) {
            v.push_back(f());
            v.push_back(f());
            v.push_back(i());
        }
    }
    // Bytes left over would mean that the writer put out more than the solver's reading order
    // accounts for.
    EXPECT_EQ(pos, bin.size());
    return v;
}

// Chosen so that the conversions give round numbers: the flux 2e-5 becomes 20 and the HTC 41870
// becomes 1. The run modes {1, 1} and {1, 0} give the codes 5 and 4. The Lead Time enters unset
// and is written from the end of the blow, 26 + 2 = 28. The spray uses medium 195, to show that
// the section still carries water.
CCycle SampleModel() {
    CCycle c;
    c.enable = 1;
    c.runModes = {{1, 1, 0}, {1, 0, 1}};
    Add(c, CYCEVT_DIE_CLOSE, 10.0f, 0.0f, 1);
    CCycEvt* s = Add(c, CYCEVT_SPRAY, 20.0f, 5.0f, 2);
    *s->spray = {195, 25.0f, 2e-5f};
    CCycEvt* b = Add(c, CYCEVT_AIR_BLOW, 26.0f, 2.0f, 3);
    *b->blow = {0, 41870.0f, 30.0f, 0.0f};
    Add(c, CYCEVT_LEAD_TIME, 1e10f, 4.0f, 4);
    return c;
}

std::string XmlText(const CElem& root) {
    std::string s;
    EXPECT_TRUE(root.SaveToString(s));
    return s;
}

bool XmllintAccepts(const fs::path& p) {
    const std::string cmd = "xmllint --noout '" + p.string() + "' 2>/dev/null";
    // Also false when xmllint is not installed, so the tests that use it need the tool on the
    // machine.
    return std::system(cmd.c_str()) == 0;
}

} // namespace

// ---- project record ----

TEST_F(CycFileTest, RecordsOfEveryVersionFromHandPackedBytes) {
    // Version 1.02: two cycles, a spray, a blow and a Lead Time event, then nextEventId, enable.
    Bytes v102;
    // Cycle count, then solidification and flow for each cycle. The whole 1.02 record comes to 4 +
    // 16 + 4 + 32 + 36 + 20 + 8 = 120 bytes.
    v102.i(2).i(1).i(1).i(1).i(0);
    v102.i(3);
    // Id, kind, time, duration, then medium, temperature and flux, then the reserved value.
    v102.i(5).i(4).f(20.0f).f(5.0f).i(195).f(25.0f).f(2e-5f).i(0);
    // The blow has type 3 and value 9, so a reader that mixes up or skips a field cannot pass by
    // finding zeros.
    v102.i(6).i(7).f(26.0f).f(2.0f).i(3).f(41870.0f).f(30.0f).f(9.0f).i(0);
    v102.i(7).i(8).f(1e10f).f(4.0f).i(0);
    v102.i(11).i(1);
    // Version 1.009 / 1.019: the same without enable.
    Bytes v1019 = v102;
    // enable is the last int32, so cutting four bytes yields the older layout of 116 bytes.
    v1019.b.resize(v1019.b.size() - 4);

    struct Case {
        const char* name;
        float version;
        std::string bytes;
        int32_t enable;
    };
    // The versions 1.019 and 1.009 share one layout; 1.009 checks the lower limit itself, where
    // the fixed block no longer applies. enable stays at its default 0 for both.
    const Case cases[] = {
        {"1.02", 1.02f, v102.b, 1}, {"1.019", 1.019f, v1019.b, 0}, {"1.009", 1.009f, v1019.b, 0}};
    for (const Case& k : cases) {
        CCycle c;
        int32_t next = 0;
        // One more int32 is placed behind the record, to prove that the returned size and the
        // actual read position agree.
        EXPECT_EQ(LoadFromBytes(c, k.bytes + Bytes().i(0x5EED).b, k.version, &next),
                  (long long)k.bytes.size())
            << k.name;
        EXPECT_EQ(next, 0x5EED) << k.name; // the following record is in step
        EXPECT_EQ(c.runModes, (std::vector<tagRUN_MODE>{{1, 1, 0}, {1, 0, 0}})) << k.name;
        EXPECT_EQ(c.enable, k.enable) << k.name;
        EXPECT_EQ(c.nextEventId, 11) << k.name;
        // Appended as stored, not sorted.
        EXPECT_EQ(Rows(c),
                  (std::vector<EventRow>{{5, 4, 20.0f, 5.0f}, {6, 7, 26.0f, 2.0f}, {7, 8, 1e10f, 4.0f}}))
            << k.name;
        EXPECT_EQ(*c.events[0]->spray, (tagSPRAY_DATA{195, 25.0f, 2e-5f}));
        EXPECT_EQ(*c.events[1]->blow, (tagBLOW_DATA{3, 41870.0f, 30.0f, 9.0f}));
        // Not stored in the record, so this is the default of a loaded spray event.
        EXPECT_EQ(c.events[0]->sprayGlobal, 1);
    }
    // The writer gives the 1.02 bytes back (reserved written 0).
    CCycle c;
    LoadFromBytes(c, v102.b, 1.02f);
    EXPECT_EQ(SaveToBytes(c, 1.02f), v102.b);
    // Saving the same model as 1.019 leaves out enable and nothing else.
    EXPECT_EQ(SaveToBytes(c, 1.019f), v1019.b);
}

// Checks the conversion of the fixed block of versions before 1.009: no flags, a lone spray, and
// all flags together.
TEST_F(CycFileTest, LegacyBlockBecomesEvents) {
    // Flags F0..F6, times T0..T6, 28 unused bytes, an unused int32, spray temperature, flux.
    const auto legacy = [](std::array<int32_t, 7> flags, std::array<float, 7> t) {
        Bytes b;
        b.i(1).i(1).i(0); // one cycle
        for (int32_t v : flags)
            b.i(v);
        for (float v : t)
            b.f(v);
        // The skipped stretch is 28 bytes plus one int32. With the 56 bytes of flags and times and
        // the two spray values the block reaches its 96 bytes.
        b.zeros(28).i(0).f(30.0f).f(1e-5f);
        return b.b;
    };
    {
        CCycle c;
        const std::string all0 = legacy({0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0});
        // Cycle count, one pair of run flags and the fixed block make 108 bytes.
        EXPECT_EQ(LoadFromBytes(c, all0, 1.0f), 4 + 8 + 96);
        EXPECT_TRUE(c.events.empty());
    }
    {
        CCycle c;
        // Flag 4 alone: the spray starts at t[3] = 3 and lasts t[4] = 4 seconds.
        LoadFromBytes(c, legacy({0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 3, 4, 0, 0}), 1.0f);
        ASSERT_EQ(c.events.size(), 1u); // nothing follows the spray, so no cooling
        EXPECT_EQ(*c.events[0]->spray, (tagSPRAY_DATA{0, 30.0f, 1e-5f}));
    }
    {
        CCycle c;
        // The cooling event has id 6 although it stands fifth: ids go out in the order of
        // creation, and the gap between spray and Die Close is filled after the six events of the
        // block.
        LoadFromBytes(c, legacy({1, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 12, 6}), 1.0f);
        // Disassemble 1, Die Open 2, Remove 3, Spray 4..9, cooling 9..12, Die Close 12, Lead 6 s.
        EXPECT_EQ(Rows(c), (std::vector<EventRow>{{0, 1, 1.0f, 0.0f},
                                                  {1, 2, 2.0f, 0.0f},
                                                  {2, 3, 3.0f, 0.0f},
                                                  {3, 4, 4.0f, 5.0f},
                                                  {6, 5, 9.0f, 3.0f},
                                                  {4, 6, 12.0f, 0.0f},
                                                  {5, 8, 12.0f, 6.0f}}));
        // Six converted events and one cooling event use the ids 0 to 6.
        EXPECT_EQ(c.nextEventId, 7);
        EXPECT_EQ(c.enable, 0);
    }
}

// Separates two outcomes: records that are read through but not kept, where the size is returned,
// and damaged ones, where -1 is returned and the model stays.
TEST_F(CycFileTest, DamagedAndOutOfRangeRecords) {
    // Counts 0 and negative: nothing more is read, the next record follows the count.
    for (int32_t n : {0, -3}) {
        CCycle c;
        int32_t next = 0;
        // Only the four bytes of the count are consumed, so 77 is the next value.
        EXPECT_EQ(LoadFromBytes(c, Bytes().i(n).i(77).b, 1.02f, &next), 4);
        EXPECT_EQ(next, 77);
        EXPECT_EQ(c.cycleCount(), 0);
    }
    // More than 100 cycles: read through, nothing kept, next record in step.
    {
        Bytes b;
        b.i(101);
        for (int k = 0; k < 101; ++k)
            b.i(1).i(0);
        // One event with id 3 and kind 6, then nextEventId and enable. They have to be consumed
        // although the cycle count of 101 already rules the record out; all together it is 844
        // bytes.
        b.i(1).i(3).i(6).f(1.0f).f(0.0f).i(0).i(9).i(1);
        CCycle c;
        int32_t next = 0;
        EXPECT_EQ(LoadFromBytes(c, b.b + Bytes().i(88).b, 1.02f, &next), (long long)b.b.size());
        EXPECT_EQ(next, 88);
        EXPECT_EQ(c.cycleCount(), 0);
        EXPECT_TRUE(c.events.empty());
        // The record holds 1 here, so 0 shows that it was not taken over.
        EXPECT_EQ(c.enable, 0);
    }
    // Counts that cannot fit, and a short record: damaged, model unchanged.
    const std::string damaged[] = {
        Bytes().i(1000000).i(1).b,
        Bytes().i(1).i(1).i(0).i(0x7FFFFFFF).b,
        Bytes().i(1).i(1).i(0).i(-1).b,
        Bytes().i(1).i(1).i(0).i(1).i(3).i(4).f(1.0f).f(1.0f).i(26).b, // spray record cut short
        Bytes().i(1).i(1).i(0).i(0).b,                                 // nextEventId missing
        Bytes().i(1).i(1).i(0).zeros(50).b,                            // legacy block cut short
    };
    // The cases fail at different points. The spray cut short still has 20 bytes behind its count,
    // so it passes the count check (20 / 20 = 1) and fails only while the event itself is read;
    // the case after it passes with 0 events and then lacks nextEventId.
    for (std::size_t k = 0; k < std::size(damaged); ++k) {
        CCycle c;
        c.enable = 1;
        // Filled beforehand with other values than the records hold, so that a partly applied
        // record would show.
        c.runModes = {{1, 0, 0}};
        // Only the last case holds the fixed block and needs a version below 1.009.
        const float version = k == 5 ? 1.0f : 1.02f;
        EXPECT_EQ(LoadFromBytes(c, damaged[k], version), -1) << k;
        EXPECT_EQ(c.runModes.size(), 1u) << k;
        EXPECT_EQ(c.enable, 1) << k;
    }
}

// The event and enable are set on purpose: with no cycles neither may reach the file, and the
// record is the count 0 alone.
TEST_F(CycFileTest, NoCyclesSavesOneCount) {
    CCycle c;
    c.enable = 1;
    Add(c, CYCEVT_DIE_OPEN, 1.0f, 0.0f);
    EXPECT_EQ(SaveToBytes(c, 1.02f), Bytes().i(0).b);
    CCycle back;
    EXPECT_EQ(LoadFromBytes(back, Bytes().i(0).b, 1.02f), 4);
    EXPECT_EQ(back.enable, 0);
}

TEST_F(CycFileTest, ConvertLegacyEvents) {
    CCycle c;
    Add(c, CYCEVT_DIE_OPEN, 1.0f, 0.0f, 0);
    // Set to 0 so that the 1 expected below can only come from the conversion.
    Add(c, CYCEVT_SPRAY, 2.0f, 1.0f, 1)->sprayGlobal = 0;
    CCycEvt* blow = Add(c, CYCEVT_AIR_BLOW, 4.0f, 1.0f, 2);
    *blow->blow = {1, 500.0f, 40.0f, 2.0f};
    Add(c, CYCEVT_DIE_CLOSE, 8.0f, 0.0f, 3);
    // Each row is number, type and referenced event id. The references cover a Die Open (id 0,
    // twice), a Die Close (3), a spray (1) and none (-1).
    std::vector<CCycLegacyEntity> ents = {{1, ENTITY_CAST, 0},
                                          {2, ENTITY_MOLD, 3},
                                          {3, ENTITY_INSERTED, -1},
                                          {4, ENTITY_ATTACHED, 0},
                                          {5, ENTITY_CHANNEL, 1}};
    c.convertLegacyEvents(ents, 1.0f);
    for (const auto& e : ents)
        EXPECT_EQ(e.cycleEventRef, -1);
    // Entities 1 and 4 refer to event 0. Their types play no part here: one is a casting, the
    // other an attached entity.
    EXPECT_EQ(c.events[0]->targets, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(c.events[1]->sprayGlobal, 1);
    EXPECT_TRUE(c.events[1]->targets.empty()); // a spray takes no entity from references
    const CCycEvt& turned = *c.events[2];
    EXPECT_EQ(turned.kind, CYCEVT_SPRAY);
    EXPECT_EQ(turned.controlType, 1);
    EXPECT_EQ(turned.sprayHtc, 500.0f);
    // Medium 1, the blow's temperature of 40 and no flux; the blow's type 1 and value 2 have no
    // place in the result.
    EXPECT_EQ(*turned.spray, (tagSPRAY_DATA{1, 40.0f, 0.0f}));
    EXPECT_FALSE(turned.blow);
    // Die Close: every mould, inserted and attached entity once (a reference adds nothing).
    EXPECT_EQ(c.events[3]->targets, (std::vector<int32_t>{2, 3, 4}));
}

// Compares the text summary of one model for a version with events and enable and for one before
// both.
TEST_F(CycFileTest, SummaryItemsByVersion) {
    CCycle c = SampleModel();
    CSafePtr<CTextXML> root(CTextXML::AddSection(nullptr, "casting"));
    c.writeSummary(root.get(), 1.02f);
    std::string text;
    CTextXML::WriteText(root.get(), 0, text);
    EXPECT_NE(text.find("Count : 2"), std::string::npos) << text;
    // Words are padded to five characters, hence the blank before TRUE. Flow comes first in the
    // text, although the record stores solidification first.
    EXPECT_NE(text.find("1 - Flow( TRUE), Sol( TRUE), Intermediate(FALSE)"), std::string::npos) << text;
    EXPECT_NE(text.find("2 - Flow(FALSE), Sol( TRUE), Intermediate( TRUE)"), std::string::npos) << text;
    EXPECT_NE(text.find("Cycle Event Count : 4"), std::string::npos);
    EXPECT_NE(text.find("[Spray]"), std::string::npos);
    EXPECT_NE(text.find("Media : 195"), std::string::npos);
    // The summary shows the HTC in the model's W/(m^2 K), not in the solver's unit.
    EXPECT_NE(text.find("HTC : 41870"), std::string::npos);
    EXPECT_NE(text.find("LeadTimeLast : TRUE"), std::string::npos);

    CSafePtr<CTextXML> old(CTextXML::AddSection(nullptr, "casting"));
    c.writeSummary(old.get(), 1.0f);
    std::string oldText;
    CTextXML::WriteText(old.get(), 0, oldText);
    // Version 1.0 lies below both limits, so the summary ends after the run modes.
    EXPECT_EQ(oldText.find("Cycle Event Count"), std::string::npos);
    EXPECT_EQ(oldText.find("Enable"), std::string::npos);
}

// ---- set-up section ----

TEST_F(CycFileTest, SectionTextAndBinaryCarryOneValueSequence) {
    CCycle c = SampleModel();
    const std::string text = WriteSection(c, false);
    const std::string bin = WriteSection(c, true);
    // Once both forms are lists of numbers, equal length already proves that neither has a value
    // the other lacks.
    const std::vector<double> t = TextValues(text), b = BinaryValues(bin);
    ASSERT_EQ(t.size(), b.size()) << text;
    // The text has six decimals, so values up to 1 may differ by 1e-6 and larger ones by the same
    // share of their size.
    for (std::size_t k = 0; k < t.size(); ++k)
        EXPECT_NEAR(t[k], b[k], 1e-6 * std::max(1.0, std::abs(b[k]))) << k;
    // The water record as the material record writes it for seven curves.
    CMaterialInfo water;
    ASSERT_TRUE(water.MIAI_GetConnection(26, "Commercial Name", {}));
    std::string waterText;
    {
        const fs::path p = TempPath("water");
        std::FILE* f = std::fopen(p.c_str(), "wb");
        CSetupFile sf(f);
        // Seven curves, as the spray record requests. The expected water text comes from the
        // material writer itself, so this test checks its place in the section and not its
        // content.
        water.writeText(sf, 7);
        std::fclose(f);
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        waterText = ss.str();
        fs::remove(p);
    }
    EXPECT_EQ(waterText.substr(0, 6), "Water\n");
    // Traces the sample: codes 5 and 4, four events, flux 2e-5 as 20, HTC 41870 as 1, and the Lead
    // Time at 28, where the blow ends.
    EXPECT_EQ(text, "[CYCLIC_CASTING]\n"
                    "1 2 5 4 \n"
                    "4\n"
                    "6 10.000000 0.000000\n0\n"
                    "4 20.000000 5.000000\n0\n"
                    "25.000000 20.000000 0.100000\n" +
                        waterText +
                        "-1\n"
                        "7 26.000000 2.000000\n0\n"
                        "30.000000 1.000000\n-1\n"
                        "8 28.000000 4.000000\n0\n");
    // The Lead Time event's written time is computed, not stored.
    EXPECT_EQ(c.events[3]->time, 28.0f);
    // Writing must not change the model: after both forms the events equal those of a freshly
    // built sample.
    CCycle before = SampleModel();
    EXPECT_EQ(Rows(c), Rows(before));
}

TEST_F(CycFileTest, SectionEdgeCases) {
    // Disabled or without cycles: 0 alone.
    CCycle off = SampleModel();
    // enable is cleared while cycles and events remain, so the single 0 results from the switch
    // and not from a lack of data.
    off.enable = 0;
    EXPECT_EQ(WriteSection(off, false), "[CYCLIC_CASTING]\n0\n");
    CSafePtr<CElem> companion(XmlAddElement("COMPANION", nullptr));
    EXPECT_EQ(WriteSection(off, true, companion.get()), Bytes().i(0).b);
    // A disabled section adds nothing to the companion even when one is passed.
    EXPECT_TRUE(companion->GetChildren().empty());
    CCycle none = SampleModel();
    // Here enable is still 1; the missing cycles alone switch the section off.
    none.runModes.clear();
    EXPECT_EQ(WriteSection(none, true), Bytes().i(0).b);

    // Unset flux and HTC pass unconverted; the air spray still carries the water record.
    CCycle c;
    c.enable = 1;
    c.runModes = {{1, 0, 0}};
    *Add(c, CYCEVT_SPRAY, 0.0f, 1.0f, 1)->spray = {195, 20.0f, 1e10f};
    *Add(c, CYCEVT_AIR_BLOW, 2.0f, 1.0f, 2)->blow = {0, 1e10f, 20.0f, 0.0f};
    const std::string text = WriteSection(c, false);
    // The unset flux appears as the full 1e10. Multiplied by 1e6 it would no longer be
    // recognisable as unset.
    EXPECT_NE(text.find("20.000000 10000000000.000000 0.100000\nWater\n"), std::string::npos) << text;
    EXPECT_NE(text.find("20.000000 10000000000.000000\n-1\n"), std::string::npos) << text;

    // A Lead Time event first in the list is written with its own time (0 after a sort).
    CCycle first;
    first.enable = 1;
    // With this set to 0 the Lead Time event moves to the front of the list, so no earlier event
    // can supply its start.
    first.leadTimeLast = 0;
    first.runModes = {{1, 0, 0}};
    Add(first, CYCEVT_DIE_OPEN, 3.0f, 1.0f, 1);
    Add(first, CYCEVT_LEAD_TIME, 1e10f, 5.0f, 2);
    EXPECT_EQ(WriteSection(first, false),
              "[CYCLIC_CASTING]\n1 1 4 \n2\n8 0.000000 5.000000\n0\n2 3.000000 1.000000\n0\n");

    // An event of kind 0 is left out: the solver reads nothing behind it.
    CCycle zero;
    zero.enable = 1;
    zero.runModes = {{1, 0, 0}};
    Add(zero, CYCEVT_NONE, 1.0f, 0.0f, 1);
    Add(zero, CYCEVT_DIE_OPEN, 2.0f, 0.0f, 2);
    // The count is 1 and not 2: the event that is left out must not be counted either.
    EXPECT_EQ(WriteSection(zero, false), "[CYCLIC_CASTING]\n1 1 4 \n1\n2 2.000000 0.000000\n0\n");
    // Enabled, one cycle, code 4, one event, then kind 2, time 2, duration 0 and the entity count
    // 0.
    EXPECT_EQ(BinaryValues(WriteSection(zero, true)), (std::vector<double>{1, 1, 4, 1, 2, 2, 0, 0}));
}

TEST_F(CycFileTest, SectionKeepsItsLayoutWithoutTheDatabase) {
    SetGeneralDatabasePathSource([] { return fs::path(); }); // none, not even beside the program
    CCycle c = SampleModel();
    bool ok = false;
    const std::string text = WriteSection(c, false, nullptr, &ok);
    // A missing database is not a write failure; the section is complete, only with the
    // placeholder in place of water.
    EXPECT_TRUE(ok);
    EXPECT_NE(text.find("0.100000\nNone\n"), std::string::npos) << text;
    const std::string bin = WriteSection(c, true, nullptr, &ok);
    EXPECT_TRUE(ok);
    const std::vector<double> t = TextValues(text), b = BinaryValues(bin);
    // The placeholder has to have the same shape in both forms. BinaryValues() also walks the full
    // seven curves, so a shorter record would break the decoding.
    ASSERT_EQ(t.size(), b.size());
    for (std::size_t k = 0; k < t.size(); ++k)
        EXPECT_NEAR(t[k], b[k], 1e-6 * std::max(1.0, std::abs(b[k]))) << k;
}

TEST_F(CycFileTest, SectionReportsAFailedFile) {
    CCycle c = SampleModel();
    const fs::path p = TempPath("ro");
    // Creates the file first, since opening with "rb" requires that it exists. Writes to a stream
    // opened for reading then fail, with no need for a full disk or special permissions.
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fclose(f);
    f = std::fopen(p.c_str(), "rb"); // writes fail
    CSetupFile sf(f);
    EXPECT_FALSE(c.writeText(sf));
    std::fclose(f);
    fs::remove(p);
}

TEST_F(CycFileTest, BinaryWriterAddsTheElementWhenEnabled) {
    CCycle c = SampleModel();
    CSafePtr<CElem> companion(XmlAddElement("TARNOVALIS", nullptr));
    // Starts as false, so the check below passes only if the writer reported success.
    bool ok = false;
    WriteSection(c, true, companion.get(), &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(companion->GetChildren().size(), 1u);
    EXPECT_EQ(companion->GetChildren()[0]->GetName(), "CYCLIC_CASTING");
    // No cooling rebuild for the companion.
    EXPECT_EQ(c.events.size(), 4u);
}

// ---- condition XML ----

TEST_F(CycFileTest, ElementPassesXmllintAndRoundTripsIdentically) {
    CCycle c = SampleModel();
    // A third cycle is added to the two of the sample. Its intermediate flag is set, like that of
    // the second.
    c.runModes.push_back({1, 0, 1});
    c.solidControl = {1, 80.0f};
    c.sensorControl = {1, 3, 4, 5, 250.0f, 1};
    CCycEvt* open = Add(c, CYCEVT_DIE_OPEN, 1.0f, 0.0f, 10);
    // Unsorted and with a duplicate, to show that the written list is sorted and unique while the
    // model keeps its own.
    open->targets = {7, 3, 7};
    CCycEvt* remove = Add(c, CYCEVT_REMOVE, 2.0f, 0.0f, 11);
    remove->targets = {2};
    remove->resetTempTargets = {4, 4, 1};
    CCycEvt* spray = nullptr;
    // The events are found by kind because adding the two events above may have changed their
    // positions.
    for (auto& e : c.events) {
        if (e->kind == CYCEVT_SPRAY) spray = e.get();
        if (e->kind == CYCEVT_DIE_CLOSE) e->targets = {9};
    }
    spray->targets = {PackEntityPair(5, 12), PackEntityPair(1, 2)};
    spray->sprayGlobal = 0;
    spray->controlType = 1;
    // An unset HTC has to pass the conversion out and the one back unchanged.
    spray->sprayHtc = 1e10f;

    CSafePtr<CElem> root(XmlAddElement("AUTO_REPORT", nullptr));
    c.writeXml(root.get(), true);
    const fs::path p = TempPath("xml");
    ASSERT_TRUE(root->Save(p));
    EXPECT_TRUE(XmllintAccepts(p));
    CSafePtr<CElem> loaded(CElem::Load(p));
    fs::remove(p);
    ASSERT_TRUE(loaded);

    CCycle back;
    // The run modes are prepared by hand with all intermediate flags 0: the element carries only
    // the flags, and they are applied only if the cycle counts match.
    back.runModes = {{1, 1, 0}, {1, 0, 0}, {1, 0, 0}};
    back.readXml(loaded->FindChild("CYCLIC_CASTING"));
    EXPECT_EQ(back.runModes[1].intermediate, 1);
    EXPECT_EQ(back.runModes[2].intermediate, 1);
    EXPECT_EQ(back.solidControl, c.solidControl);
    EXPECT_EQ(back.sensorControl, c.sensorControl);
    CSafePtr<CElem> again(XmlAddElement("AUTO_REPORT", nullptr));
    back.writeXml(again.get(), true);
    // Compares text rather than models, because the first model keeps unsorted lists that the
    // second never saw. The cooling rebuild runs on both sides, so it also has to give the same
    // events when repeated.
    EXPECT_EQ(XmlText(*again), XmlText(*root));

    const CCycEvt* openBack = nullptr;
    for (const auto& e : back.events)
        if (e->id == 10) openBack = e.get();
    ASSERT_TRUE(openBack);
    // The reader gets the list as written, sorted and without the second 7.
    EXPECT_EQ(openBack->targets, (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(open->targets, (std::vector<int32_t>{7, 3, 7})); // the model's list stays
    const std::string xml = XmlText(*root);
    // The packed pair (5, 12) appears as two separate columns.
    EXPECT_NE(xml.find("5     12\n"), std::string::npos);
}

TEST_F(CycFileTest, ElementSprayHtcAndMedia) {
    CCycle c;
    c.runModes = {{1, 0, 0}};
    CCycEvt* s = Add(c, CYCEVT_SPRAY, 0.0f, 1.0f, 1);
    *s->spray = {195, 20.0f, 1e-5f};
    // Exactly the coefficient that converts to 1. controlType stays 0, so the element says MEDIA
    // while still carrying the HTC.
    s->sprayHtc = 41870.0f;
    CCycEvt* b = Add(c, CYCEVT_AIR_BLOW, 3.0f, 1.0f, 2);
    *b->blow = {0, 100.0f, 25.0f, 0.0f};
    CSafePtr<CElem> root(XmlAddElement("R", nullptr));
    c.writeXml(root.get(), false);
    const CElem* cc = root->FindChild("CYCLIC_CASTING");
    // Child 0 is INTERMEDIATE_CYCLE, so the events begin at index 1.
    const CElem* sprayEvt = cc->GetChildren()[1];
    const CElem* control = sprayEvt->FindChild("SPRAY")->FindChild("CONTROL");
    float htc = 0.0f;
    ASSERT_TRUE(ReadFloatAttr(control, "HTC", htc));
    EXPECT_NEAR(htc, 1.0f, 1e-5f);
    std::string text;
    VariantGetText(control->GetAttribute("TYPE"), text);
    EXPECT_EQ(text, "MEDIA");
    const CElem* media = sprayEvt->FindChild("SPRAY")->FindChild("MEDIA");
    VariantGetText(media->GetAttribute("TYPE"), text);
    EXPECT_EQ(text, "AIR");
    // The curves of material 195 (density, liquidus, solidus in the test database).
    ASSERT_EQ(media->GetChildren().size(), 3u);
    EXPECT_EQ(media->GetChildren()[0]->GetName(), "PROPERTY");
    const CElem* blowEvt = cc->GetChildren()[2];
    // Starts at -1 so that an attribute that could not be read is not taken for the expected 0.
    float flux = -1.0f;
    ReadFloatAttr(blowEvt->FindChild("SPRAY")->FindChild("CONTROL"), "VOLUME_FLUX", flux);
    EXPECT_EQ(flux, 0.0f);
    const CElem* blowMedia = blowEvt->FindChild("SPRAY")->FindChild("MEDIA");
    VariantGetText(blowMedia->GetAttribute("TYPE"), text);
    EXPECT_EQ(text, "WATER");
    // A blow has no spray record, so its medium id is 0 and no curves are looked up.
    EXPECT_TRUE(blowMedia->GetChildren().empty());

    CCycle back;
    back.readXml(cc);
    // Written without the cooling rebuild, so exactly the two added events return.
    ASSERT_EQ(back.events.size(), 2u);
    EXPECT_EQ(back.events[0]->spray->media, 195);
    // The tolerance allows for the rounding of the two conversions, 41870 to 1 and back.
    EXPECT_NEAR(back.events[0]->sprayHtc, 41870.0f, 0.5f);
    EXPECT_NEAR(back.events[1]->blow->htc, 100.0f, 1e-3f);
}

TEST_F(CycFileTest, ElementReaderEdgeCases) {
    const auto read = [](const char* xml) {
        CSafePtr<CElem> e(CElem::LoadFromString(xml));
        EXPECT_TRUE(e);
        CCycle c;
        c.runModes = {{1, 0, 0}, {1, 0, 0}};
        // Switched on with non-default values before reading, so a test can see whether a Die
        // Close event resets it.
        c.sensorControl = {1, 1, 1, 1, 1.0f, 0};
        c.readXml(e.get());
        return c;
    };
    // Kind by name or leading integer; 9, unknown names and events without ID are dropped.
    {
        CCycle c = read("<CYCLIC_CASTING>"
                        "<EVENT ID=\"1\" TYPE=\"EJECT\" TIME=\"1\"/>"
                        "<EVENT ID=\"2\" TYPE=\"3\" TIME=\"2\"/>"
                        "<EVENT ID=\"3\" TYPE=\"9\"/><EVENT ID=\"4\" TYPE=\"eject\"/>"
                        "<EVENT TYPE=\"DIE_OPEN\"/><EVENT ID=\"x\" TYPE=\"DIE_OPEN\"/>"
                        "<EVENT ID=\"5\" TYPE=\"DIE_CLOSE\" TIME=\"bad\" DURATION=\"2\"/>"
                        "</CYCLIC_CASTING>");
        // The events stand by start time and not in file order. Event 5 leads because its
        // unreadable TIME becomes 0; its DURATION of 2 is kept.
        EXPECT_EQ(Rows(c),
                  (std::vector<EventRow>{{5, 6, 0.0f, 2.0f}, {1, 3, 1.0f, 0.0f}, {2, 3, 2.0f, 0.0f}}));
        EXPECT_EQ(c.leadTimeLast, 1);                    // absent
        EXPECT_EQ(c.sensorControl, tagSENSOR_CONTROL{}); // Die Close without CONTROL: off
    }
    // A flag table of another length is ignored; LEAD_TIME_LAST that does not convert is absent.
    {
        CCycle c =
            read("<CYCLIC_CASTING LEAD_TIME_LAST=\"maybe\"><INTERMEDIATE_CYCLE>"
                 "<TABLE TYPE=\"LIST\" NAME=\"INTERMEDIATE_FLAG\"><![CDATA[|  VALUES  |\n1\n1\n1\n]]></TABLE>"
                 "</INTERMEDIATE_CYCLE></CYCLIC_CASTING>");
        // Three flags for two cycles: none is applied, not even the first.
        EXPECT_EQ(c.runModes[0].intermediate, 0);
        EXPECT_EQ(c.leadTimeLast, 1);
        CCycle d =
            read("<CYCLIC_CASTING LEAD_TIME_LAST=\"false\"><INTERMEDIATE_CYCLE>"
                 "<TABLE TYPE=\"LIST\" NAME=\"INTERMEDIATE_FLAG\"><![CDATA[|  VALUES  |\nTrue\n0\n]]></TABLE>"
                 "</INTERMEDIATE_CYCLE></CYCLIC_CASTING>");
        // "True" and "0" are both accepted as booleans, and two values match the two cycles.
        EXPECT_EQ(d.runModes[0].intermediate, 1);
        EXPECT_EQ(d.leadTimeLast, 0);
    }
    // A spray CONTROL without HTC is ignored; MEDIA before CONTROL does nothing on a new event.
    {
        CCycle c = read("<CYCLIC_CASTING><EVENT ID=\"1\" TYPE=\"SPRAY\"><SPRAY>"
                        "<MEDIA TYPE=\"AIR\"/><CONTROL TYPE=\"HTC\" VOLUME_FLUX=\"1\" TEMPERATURE=\"2\"/>"
                        "</SPRAY></EVENT></CYCLIC_CASTING>");
        ASSERT_EQ(c.events.size(), 1u);
        // The only CONTROL is refused as a whole, so its flux of 1 and temperature of 2 do not
        // appear either.
        EXPECT_EQ(*c.events[0]->spray, tagSPRAY_DATA{});
        EXPECT_EQ(c.events[0]->controlType, 0);
        EXPECT_EQ(c.events[0]->sprayGlobal, 1);
    }
    // Sensor control read up to the first absent attribute; other TARGET_CONTROL text is -1.
    {
        CCycle c = read("<CYCLIC_CASTING><EVENT ID=\"1\" TYPE=\"DIE_CLOSE\">"
                        "<CONTROL TYPE=\"BY_SENSOR\" SENSOR_I=\"4\" SENSOR_J=\"5\" SENSOR_K=\"6\" "
                        "TARGET_VALUE=\"300 C\" TARGET_CONTROL=\"SIDEWAYS\"/></EVENT></CYCLIC_CASTING>");
        // The unit behind the number is ignored and 300 is taken. The unknown word gives -1
        // instead of leaving the default 0.
        EXPECT_EQ(c.sensorControl, (tagSENSOR_CONTROL{1, 4, 5, 6, 300.0f, -1}));
        CCycle d = read("<CYCLIC_CASTING><EVENT ID=\"1\" TYPE=\"DIE_CLOSE\">"
                        "<CONTROL TYPE=\"BY_SENSOR\" SENSOR_I=\"4\"/></EVENT></CYCLIC_CASTING>");
        // Reading ends at the missing SENSOR_J, but the control counts as enabled and keeps the 4.
        EXPECT_EQ(d.sensorControl, (tagSENSOR_CONTROL{1, 4, 0, 0, 0.0f, 0}));
        // A target that is not a finite number is no target.
        for (const char* bad : tn::testcases::kNonFiniteTexts) {
            const std::string xml = std::string("<CYCLIC_CASTING><EVENT ID=\"1\" TYPE=\"DIE_CLOSE\">"
                                                "<CONTROL TYPE=\"BY_SENSOR\" SENSOR_I=\"4\" SENSOR_J=\"5\" "
                                                "SENSOR_K=\"6\" TARGET_VALUE=\"") +
                                    bad + "\"/></EVENT></CYCLIC_CASTING>";
            CCycle n = read(xml.c_str());
            // The attribute exists, so reading goes on, but the target stays at its default 0.
            EXPECT_EQ(n.sensorControl.targetValue, 0.0f) << bad;
        }
    }
    // Another element name leaves the model alone.
    {
        CSafePtr<CElem> e(CElem::LoadFromString("<CYCLIC><EVENT ID=\"1\" TYPE=\"EJECT\"/></CYCLIC>"));
        CCycle c;
        Add(c, CYCEVT_DIE_OPEN, 1.0f, 0.0f, 9);
        c.readXml(e.get());
        // The name is checked before the events are removed, so the event added above is still
        // there.
        EXPECT_EQ(c.events.size(), 1u);
    }
}

TEST_F(CycFileTest, ElementLeadTimeComesFromStartsBeforeTheRebuild) {
    CCycle c;
    c.runModes = {{1, 0, 0}};
    Add(c, CYCEVT_DIE_OPEN, 0.0f, 0.0f, 1);
    Add(c, CYCEVT_DIE_CLOSE, 10.0f, 0.0f, 2);
    // The spray starts last, at 20 s, and runs until 25 s. A cooling event placed behind it would
    // start later than any event here, so a Lead Time taken after the rebuild could differ.
    Add(c, CYCEVT_SPRAY, 20.0f, 5.0f, 3);
    Add(c, CYCEVT_LEAD_TIME, 1e10f, 3.0f, 4);
    CSafePtr<CElem> root(XmlAddElement("R", nullptr));
    c.writeXml(root.get(), true);
    const CElem* cc = root->FindChild("CYCLIC_CASTING");
    float time = -1.0f;
    for (const CElem* e : cc->GetChildren()) {
        std::string type;
        VariantGetText(e->GetAttribute("TYPE"), type);
        if (type == "LEADTIME") ReadFloatAttr(e, "TIME", time);
    }
    // The latest start before the rebuild: 20, and not the spray's end at 25.
    EXPECT_EQ(time, 20.0f);
}
