/*
 * Checks what CChannel computes, writes and reads against hand-made numbers, text, bytes and
 * elements. Written runs one record writer on a temporary file and returns the contents, and
 * TextValues and BinaryValues reduce both forms to lists of numbers that can be compared one by
 * one. Bytes packs project records by hand, so that load is not tested against save alone. AddTime
 * and AddSensor fill a switch list and Windows reads it back as on and off pairs; the tests that
 * use switches run under the MediaTest fixture.
 */
#include "setup/model/channels/channel.h"

#include "common/io/filezif.h"
#include "setup/model/channels/chmediumtest.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/values/setupfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using chltest::MediaTest;

// Gives a name only and creates nothing; whoever uses it removes the file. The process id keeps
// parallel test runs apart, the counter the calls within one run.
fs::path TempPath(const char* tag) {
    static int serial = 0;
    return fs::temp_directory_path() /
           (std::string("tn_chn_") + tag + std::to_string(::getpid()) + "_" + std::to_string(serial++));
}

std::string Slurp(const fs::path& p) {
    // Binary mode keeps line ends as they are, since the writers' text is compared character by
    // character.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Builds a record as a string of four-byte fields, low byte first on any host. Both calls return
// the object, so a record reads as one chain in field order.
struct Bytes {
    std::string b;
    Bytes& i(int32_t v) {
        // Going through unsigned makes the shifts well defined for negative values: -1 gives four
        // 0xFF bytes.
        const uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
        return *this;
    }
    Bytes& f(float v) {
        uint32_t u;
        // Takes the bit pattern and not the converted value; a cast of 2.4f would store 2.
        std::memcpy(&u, &v, 4);
        return i(static_cast<int32_t>(u));
    }
};

void AddTime(CChannel& c, float on, float off, float flux = 0.0f, float in = 0.0f, float out = 0.0f) {
    auto sw = std::make_unique<CChlSwitchTime>();
    sw->timeOn = on;
    sw->timeOff = off;
    sw->flux = flux;
    sw->inletTemperature = in;
    sw->outletTemperature = out;
    c.controller.addSwitch(std::move(sw));
}

void AddSensor(CChannel& c, float tw, float range, float flux, float in, float out) {
    auto sw = std::make_unique<CChlSwitchSensor>();
    // Seen through the common getters, 300 with range 50 has on time 300 and off time 250, so on
    // lies above off, the reverse of a time switch.
    sw->workingTemperature = tw;
    sw->workingRange = range;
    sw->flux = flux;
    sw->inletTemperature = in;
    sw->outletTemperature = out;
    c.controller.addSwitch(std::move(sw));
}

// The record written by one of the writers, with its result.
template <class F> std::string Written(F write, bool* ok = nullptr) {
    const fs::path p = TempPath("rec");
    std::FILE* f = std::fopen(p.c_str(), "wb");
    CSetupFile sf(f);
    const bool good = write(sf);
    if (ok != nullptr) *ok = good;
    // Closing flushes the stream; read any earlier, the file could lack its last values.
    std::fclose(f);
    std::string s = Slurp(p);
    fs::remove(p);
    return s;
}

std::vector<double> TextValues(const std::string& text) {
    std::vector<double> v;
    std::istringstream in(text);
    std::string tok;
    // Any white space separates tokens, so line breaks do not count here; the exact layout is
    // checked on the string itself. 1e+10 and 1.000000e+10 give the same number.
    while (in >> tok)
        v.push_back(std::strtod(tok.c_str(), nullptr));
    return v;
}

// The binary record decoded as the solver reads it.
std::vector<double> BinaryValues(const std::string& bin, bool withCell) {
    std::size_t pos = 0;
    const auto i = [&]() {
        int32_t v;
        std::memcpy(&v, bin.data() + pos, 4);
        pos += 4;
        return double(v);
    };
    const auto f = [&]() {
        float v;
        std::memcpy(&v, bin.data() + pos, 4);
        pos += 4;
        return double(v);
    };
    // A braced list is evaluated from left to right, so D, L and the abscissa code are taken in
    // the order they were written.
    std::vector<double> v = {f(), f(), i()};
    const double rows = i();
    v.push_back(rows);
    for (int r = 0; r < int(rows); ++r) {
        v.push_back(f());
        v.push_back(i());
        v.push_back(f());
        v.push_back(f());
        v.push_back(f());
    }
    if (withCell)
        for (int k = 0; k < 3; ++k)
            v.push_back(i());
    // Fails when the record is longer than its row count says, for instance with a cell that
    // withCell did not announce.
    EXPECT_EQ(pos, bin.size());
    return v;
}

struct Window {
    float on, off;
    bool operator==(const Window&) const = default;
};

std::vector<Window> Windows(const CChlController& list) {
    std::vector<Window> w;
    for (const auto& sw : list.switches())
        w.push_back({sw->getTimeOn(), sw->getTimeOff()});
    return w;
}

class FakeOwner : public IChannelOwner {
public:
    // Answers for entity 3 alone, and below for sensor 7 alone, at position 1 rather than 0, so a
    // default value cannot pass for a lookup.
    bool channelEntityName(int32_t number, std::string& name) const override {
        if (number != 3) return false;
        name = "cool3";
        return true;
    }
    int32_t sensorPosition(int32_t id) const override { return id == 7 ? 1 : -1; }
};

bool XmllintAccepts(const fs::path& p) {
    // The exit status decides, so a machine without xmllint gives false as well. The quotes keep a
    // path with spaces in one piece.
    return std::system(("xmllint --noout '" + p.string() + "' 2>/dev/null").c_str()) == 0;
}

} // namespace

TEST(Channel, DiameterAndLengthOfKnownShapes) {
    const float pi = 3.14159265f;
    struct Case {
        const char* shape;
        float volume, surface, section, d, l;
    };
    const float r = 2.0f, len = 10.0f, a = 2.0f, b = 3.0f;
    // The cylinder has S - 2A equal to its mantle, which makes D 2r = 4; the duct gives 12 / 5 =
    // 2.4. In the third case S is exactly 2A, so D falls back to the circle of area pi, which is
    // 2. With nothing but a volume both results are 1.
    const Case cases[] = {
        {"cylinder", pi * r * r * len, 2 * pi * r * len + 2 * pi * r * r, pi * r * r, 2 * r, len},
        {"duct", a * b * len, 2 * (a + b) * len + 2 * a * b, a * b, 2 * a * b / (a + b), len},
        {"wall not above twice the section", 10.0f, 2.0f * pi, pi, 2.0f, 10.0f / pi},
        {"no section", 10.0f, 0.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        CChannel ch;
        ch.volume = c.volume;
        ch.surfaceArea = c.surface;
        ch.sectionArea = c.section;
        EXPECT_NEAR(ch.hydraulicDiameter(), c.d, 1e-4f * c.d) << c.shape;
        EXPECT_NEAR(ch.length(), c.l, 1e-4f * c.l) << c.shape;
    }
}

TEST_F(MediaTest, ChannelRecordForms) {
    CChannel base;
    base.volume = 60.0f;
    base.surfaceArea = 112.0f;
    base.sectionArea = 6.0f; // D 2.4, L 10
    const ChlSensorCell cell{4, 5, 6};
    struct Case {
        const char* name;
        int32_t enabled, control;
        bool withTime, withSensorSwitch;
        const ChlSensorCell* sensor;
        const char* text;
    };
    // Where a channel holds switches of both kinds, its text also shows that only the control kind
    // reaches the table. The disabled one asks for sensor control without a cell and still
    // succeeds, as its record needs none.
    const Case cases[] = {
        {"disabled", 0, 1, true, true, nullptr,
         "2.400000e+00 1.000000e+01\n0 1\n1e+10 0 0.000000e+00 0.000000e+00 0.000000e+00\n"},
        {"time without switches", 1, 0, false, true, nullptr,
         "2.400000e+00 1.000000e+01\n0 1\n1.000000e+10 0 0.000000e+00 0.000000e+00 0.000000e+00\n"},
        {"time", 1, 0, true, true, nullptr,
         "2.400000e+00 1.000000e+01\n0 3\n"
         "1.000000e+01 0 0.000000e+00 0.000000e+00 0.000000e+00\n"
         "3.000000e+01 1 1.000000e+02 2.000000e+01 2.500000e+01\n"
         "1.000000e+10 0 0.000000e+00 0.000000e+00 0.000000e+00\n"},
        {"sensor without switches", 1, 1, true, false, &cell,
         "2.400000e+00 1.000000e+01\n3 1\n1.000000e+10 0 0.000000e+00 0.000000e+00 0.000000e+00\n5 6 7\n"},
        {"sensor", 1, 1, true, true, &cell,
         "2.400000e+00 1.000000e+01\n3 3\n"
         "2.500000e+02 0 0.000000e+00 0.000000e+00 0.000000e+00\n"
         "3.000000e+02 1 1.000000e+10 1.500000e+01 3.000000e+01\n"
         "1.000000e+10 0 0.000000e+00 0.000000e+00 0.000000e+00\n5 6 7\n"},
    };
    for (const Case& k : cases) {
        CChannel c = base;
        c.enabled = k.enabled;
        c.controlType = k.control;
        // 1e-4 m^3/s is written as 100, while the sensor switch's 1e10 is the unset mark and stays
        // unscaled. The sensor table starts at 300 - 50 = 250.
        if (k.withTime) AddTime(c, 10.0f, 30.0f, 1e-4f, 20.0f, 25.0f);
        if (k.withSensorSwitch) AddSensor(c, 300.0f, 50.0f, 1e10f, 15.0f, 30.0f);
        bool ok = false;
        const std::string text = Written([&](CSetupFile& f) { return c.writeText(f, k.sensor); }, &ok);
        EXPECT_TRUE(ok) << k.name;
        EXPECT_EQ(text, k.text) << k.name;
        const std::string bin = Written([&](CSetupFile& f) { return c.writeBinary(f, k.sensor); });
        // Same condition as the writer's: a disabled channel has no cell line even under sensor
        // control.
        const bool withCell = k.enabled != 0 && k.control != 0;
        const std::vector<double> t = TextValues(text), b = BinaryValues(bin, withCell);
        ASSERT_EQ(t.size(), b.size()) << k.name;
        // The text has seven significant digits and the binary float its full value, so the
        // tolerance is relative above 1 and absolute below.
        for (std::size_t n = 0; n < t.size(); ++n)
            EXPECT_NEAR(t[n], b[n], 1e-6 * std::max(1.0, std::abs(b[n]))) << k.name << " value " << n;
        EXPECT_EQ(bin.size() % 4, 0u);
    }
}

TEST_F(MediaTest, SensorControlWithoutReferenceSensorIsRefused) {
    CChannel c;
    c.enabled = 1;
    c.controlType = 1;
    c.entityName = "cool1";
    AddSensor(c, 300.0f, 50.0f, 1e-4f, 15.0f, 30.0f);
    // One plain and one cycle writer, one binary and one text, so both routes into WriteRecord are
    // refused.
    for (bool binary : {false, true}) {
        bool ok = true;
        const std::string s = Written(
            [&](CSetupFile& f) {
                return binary ? c.writeBinary(f, nullptr) : c.writeTextCycles(f, 2, 10.0f, nullptr);
            },
            &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(s.empty());
    }
    EXPECT_NE(c.missingSensorMessage().find("cool1"), std::string::npos);
}

TEST_F(MediaTest, CycleExpansionWorksOnCopies) {
    CChannel c;
    c.enabled = 1;
    c.sectionArea = 1.0f;
    c.surfaceArea = 10.0f;
    c.volume = 1.0f;
    AddTime(c, 10.0f, 30.0f, 1e-4f, 20.0f, 25.0f);
    AddTime(c, 50.0f, 70.0f, 2e-4f, 21.0f, 26.0f);
    AddTime(c, 75.0f, 90.0f);
    CChlController expanded;
    // The cycle time of 60 cuts one window, 50 to 70; the one starting at 75 is dropped, which
    // does not count as cut. The two kept ones repeat, shifted by 0, 60 and 120.
    EXPECT_EQ(c.expandCycles(3, 60.0f, expanded), 1);
    EXPECT_EQ(Windows(expanded),
              (std::vector<Window>{{10, 30}, {50, 60}, {70, 90}, {110, 120}, {130, 150}, {170, 180}}));
    EXPECT_EQ(expanded.switches().back()->getFlux(), 2e-4f);
    // The model keeps its own windows, so saving twice writes the same.
    EXPECT_EQ(Windows(c.controller), (std::vector<Window>{{10, 30}, {50, 70}, {75, 90}}));

    const std::string text = Written([&](CSetupFile& f) { return c.writeTextCycles(f, 3, 60.0f, nullptr); });
    const std::vector<double> v = TextValues(text);
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(v[2], 0);
    // Two windows in three cycles give six pairs of rows, and the closing row makes 13. D, L, code
    // and count come ahead of them, then five values a row.
    EXPECT_EQ(v[3], 13);
    EXPECT_EQ(v.size(), 4u + 13u * 5u);
    EXPECT_EQ(v[4 + 5 * 3], 60.0); // second window's off row, cut to the cycle time
    // Writing again gives the same text only if the cut to 60 has not reached the channel's own
    // switch.
    EXPECT_EQ(Written([&](CSetupFile& f) { return c.writeTextCycles(f, 3, 60.0f, nullptr); }), text);
    const std::string bin = Written([&](CSetupFile& f) { return c.writeBinaryCycles(f, 3, 60.0f, nullptr); });
    EXPECT_EQ(BinaryValues(bin, false).size(), v.size());

    // Disabled and sensor-controlled channels write the plain record.
    CChannel off = c;
    off.enabled = 0;
    EXPECT_EQ(Written([&](CSetupFile& f) { return off.writeTextCycles(f, 3, 60.0f, nullptr); }),
              Written([&](CSetupFile& f) { return off.writeText(f, nullptr); }));
}

TEST_F(MediaTest, ProjectRecordsOfBothVersionsFromHandPackedBytes) {
    // One sensor switch, two time switches; medium type 3 (user-defined), sensor 7, control 0.
    const auto record = [](bool v103) {
        Bytes b;
        b.i(1).f(2.4f).f(10.0f).f(6.0f).f(112.0f).f(60.0f).i(3).i(7).i(0);
        b.i(1).f(300.0f).f(50.0f).f(0.0f).f(1e-4f).f(15.0f).f(30.0f);
        b.i(2);
        // The later window is packed first, with spare 9, so that a list in time order after
        // loading shows the sorting.
        b.f(50.0f).f(70.0f).f(2e-4f).f(21.0f).f(26.0f);
        if (v103) b.f(9.0f);
        b.f(10.0f).f(30.0f).f(1e-4f).f(20.0f).f(25.0f);
        if (v103) b.f(8.0f).f(0.0f).f(0.0f).f(0.0f);
        return b.b;
    };
    CMaterialInfo entityMaterial;
    entityMaterial.assigned = 1;
    entityMaterial.curves[0] = {{20.0f, 7000.0f}};
    for (bool v103 : {false, true}) {
        SCOPED_TRACE(v103);
        // A marker behind the record shows that load stops at its exact end: 108 bytes for 1.02
        // and 128 for 1.03, which has two spares and three trailing floats more.
        const std::string bytes = record(v103) + Bytes().i(0x5EED).b;
        const fs::path p = TempPath("prj");
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        ZIF_FILE* f = ZifOpen(p, ZIF_READ, 0, 0);
        ASSERT_TRUE(f != nullptr);
        CChannel c;
        EXPECT_EQ(c.load(f, v103 ? 1.03f : 1.02f, &entityMaterial), (long long)record(v103).size());
        int32_t next = 0;
        ZifRead(&next, 4, 1, f);
        EXPECT_EQ(next, 0x5EED);
        ZifClose(f);
        fs::remove(p);
        EXPECT_EQ(c.enabled, 1);
        EXPECT_EQ(c.sectionArea, 6.0f);
        EXPECT_EQ(c.surfaceArea, 112.0f);
        EXPECT_EQ(c.volume, 60.0f);
        EXPECT_EQ(c.refSensorId, 7);
        EXPECT_EQ(Windows(c.controller), (std::vector<Window>{{10, 30}, {50, 70}, {300, 250}})); // sorted
        const CChlSwitch* second = std::next(c.controller.switches().begin())->get();
        // The 50 to 70 window now comes second and must bring its own spare, 9. The older record
        // has none, so the value stays 0.
        EXPECT_EQ(second->getSpare(), v103 ? 9.0f : 0.0f);
        EXPECT_EQ(second->getInletTemperature(), 21.0f);
        // All three switches, the sensor one too, get the single medium type of the record and the
        // material's density.
        for (const auto& sw : c.controller.switches()) {
            EXPECT_EQ(sw->medium.type, 3);
            EXPECT_EQ(sw->medium.density.value, 7000.0f);
        }
        // Written back as the same bytes (D and L derived from the geometry).
        const fs::path out = TempPath("out");
        ZIF_FILE* w = ZifOpen(out, ZIF_WRITE, 0, 0);
        c.controller.first()->medium.type = 3;
        EXPECT_EQ(c.save(w, v103 ? 1.03f : 1.02f), 1);
        ZifClose(w);
        // The input bytes cannot serve as the expected result, since save writes the time switches
        // in list order; both branches therefore repack them with 10 to 30 first.
        std::string expect = record(v103);
        if (!v103) {
            // The stored order is list order: time switches by on time.
            Bytes b;
            b.i(1).f(2.4f).f(10.0f).f(6.0f).f(112.0f).f(60.0f).i(3).i(7).i(0);
            b.i(1).f(300.0f).f(50.0f).f(0.0f).f(1e-4f).f(15.0f).f(30.0f);
            b.i(2).f(10.0f).f(30.0f).f(1e-4f).f(20.0f).f(25.0f).f(50.0f).f(70.0f).f(2e-4f).f(21.0f).f(26.0f);
            expect = b.b;
        } else {
            Bytes b;
            b.i(1).f(2.4f).f(10.0f).f(6.0f).f(112.0f).f(60.0f).i(3).i(7).i(0);
            b.i(1).f(300.0f).f(50.0f).f(0.0f).f(1e-4f).f(15.0f).f(30.0f);
            b.i(2).f(10.0f).f(30.0f).f(1e-4f).f(20.0f).f(25.0f).f(8.0f);
            b.f(50.0f).f(70.0f).f(2e-4f).f(21.0f).f(26.0f).f(9.0f).f(0.0f).f(0.0f).f(0.0f);
            expect = b.b;
        }
        const std::string got = Slurp(out);
        fs::remove(out);
        // An assertion, because substr on a string shorter than 12 bytes would throw.
        ASSERT_EQ(got.size(), expect.size());
        // D is computed in float32 from the geometry: compare everything else exactly.
        EXPECT_EQ(got.substr(0, 4), expect.substr(0, 4));
        // Byte 12 is where sectionArea starts; enabled, D and L take four bytes each before it.
        EXPECT_EQ(got.substr(12), expect.substr(12));
    }
}

TEST_F(MediaTest, DamagedProjectRecordLeavesTheChannel) {
    // In turn: a sensor count of 2147483647, a time count of -2, one time switch with only 4 of
    // its 20 bytes, and a record that ends after 12 bytes. The first three are stopped by
    // CountFits, the last by the check ahead of it.
    const std::string records[] = {
        Bytes().i(1).f(0).f(0).f(1).f(1).f(1).i(0).i(-1).i(0).i(0x7FFFFFFF).b,
        Bytes().i(1).f(0).f(0).f(1).f(1).f(1).i(0).i(-1).i(0).i(0).i(-2).b,
        Bytes().i(1).f(0).f(0).f(1).f(1).f(1).i(0).i(-1).i(0).i(0).i(1).f(1.0f).b,
        Bytes().i(1).f(0).f(0).b,
    };
    for (const std::string& r : records) {
        const fs::path p = TempPath("bad");
        std::ofstream(p, std::ios::binary).write(r.data(), std::streamsize(r.size()));
        ZIF_FILE* f = ZifOpen(p, ZIF_READ, 0, 0);
        CChannel c;
        // Differs from the 1 in the records, so a partly loaded channel would show.
        c.volume = 5.0f;
        AddTime(c, 1.0f, 2.0f);
        EXPECT_EQ(c.load(f, 1.02f, nullptr), -1);
        EXPECT_EQ(c.volume, 5.0f);
        EXPECT_EQ(c.controller.size(), 1u);
        ZifClose(f);
        fs::remove(p);
    }
}

TEST_F(MediaTest, ChannelElementRoundTripsThroughAFile) {
    CChannel c;
    c.enabled = 1;
    c.entityNumber = 3;
    c.volume = 60.0f;
    c.surfaceArea = 112.0f;
    c.sectionArea = 6.0f;
    c.refSensorId = 7;
    AddTime(c, 10.0f, 30.0f, 1e-4f, 20.0f, 25.0f);
    AddTime(c, 40.0f, 50.0f, 2e-4f, 21.0f, 26.0f);
    AddSensor(c, 300.0f, 50.0f, 1e-4f, 15.0f, 30.0f); // not of the control kind: not written
    c.controller.first()->medium.setType(CChlMedia::kTypeConstantHtc);
    FakeOwner owner;
    CElem root("ADVANCED_CHANNEL_INFO");
    EXPECT_EQ(c.writeXml(&root, &owner), 1);
    EXPECT_EQ(c.entityName, "cool3");
    const fs::path p = TempPath("xml");
    ASSERT_TRUE(root.Save(p));
    EXPECT_TRUE(XmllintAccepts(p));
    std::unique_ptr<CElem> back(CElem::Load(p));
    fs::remove(p);
    const CElem* e = back->FindChild("CHANNEL");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(chltest::Attr(e, "REF_SENSOR_INDEX"), "1");
    CChannel read;
    AddTime(read, 1.0f, 2.0f);
    ASSERT_EQ(read.readXml(e), 1);
    EXPECT_EQ(read.entityName, "cool3");
    EXPECT_EQ(read.entityNumber, 3);
    EXPECT_EQ(read.enabled, 1);
    EXPECT_EQ(read.surfaceArea, 112.0f);
    EXPECT_EQ(read.refSensorId, 7);
    EXPECT_EQ(Windows(read.controller), (std::vector<Window>{{10, 30}, {40, 50}}));
    EXPECT_EQ(read.controller.first()->medium.type, CChlMedia::kTypeConstantHtc);
    EXPECT_EQ(read.controller.last()->getFlux(), 2e-4f);
}

TEST_F(MediaTest, ChannelElementReaderCases) {
    const char* sw =
        R"(<CHL_SWITCH TYPE="0" TIME_ON="1" TIME_OFF="2" FLUX="0" TEMP_INLET="0" TEMP_OUTLET="0"><CHL_MEDIA TYPE="4" CONST_HTC="10"/></CHL_SWITCH>)";
    struct Case {
        const char* name;
        std::string xml;
        int result;
        std::size_t switches;
    };
    // Has no ENTITY_NAME, so each successful case must also clear the old name.
    const std::string attrs =
        R"(ENABLE="1" ENTITY_ID="4" VOLUME="1" SURFACE_AREA="2" SECTION_AREA="3" CONTROL_TYPE="0" REF_SENSOR_ID="-1")";
    // Each channel starts with two switches, so a failure is seen as 2 and a good read as 1, the
    // single valid switch. The failing child lacks its CHL_MEDIA, and the missing attribute is
    // SECTION_AREA.
    const Case cases[] = {
        {"no name: still read", "<CHANNEL " + attrs + ">" + sw + "</CHANNEL>", 1, 1},
        {"names case-blind",
         "<channel " + attrs +
             R"(><chl_switch TYPE="0" TIME_ON="1" TIME_OFF="2" FLUX="0" TEMP_INLET="0" TEMP_OUTLET="0"><chl_media TYPE="4" CONST_HTC="10"/></chl_switch></channel>)",
         1, 1},
        {"unknown switch kind skipped",
         "<CHANNEL " + attrs + ">" + sw +
             R"(<CHL_SWITCH TYPE="7" TIME_ON="1" TIME_OFF="2" FLUX="0" TEMP_INLET="0" TEMP_OUTLET="0"><CHL_MEDIA TYPE="0"/></CHL_SWITCH></CHANNEL>)",
         1, 1},
        {"switch that fails skipped",
         "<CHANNEL " + attrs + ">" + sw +
             R"(<CHL_SWITCH TYPE="0" TIME_ON="1" TIME_OFF="2" FLUX="0" TEMP_INLET="0" TEMP_OUTLET="0"/></CHANNEL>)",
         1, 1},
        {"missing attribute",
         R"(<CHANNEL ENABLE="1" ENTITY_ID="4" VOLUME="1" SURFACE_AREA="2" CONTROL_TYPE="0" REF_SENSOR_ID="-1"/>)",
         0, 2},
        {"attribute that does not convert",
         R"(<CHANNEL ENABLE="yes" ENTITY_ID="4" VOLUME="1" SURFACE_AREA="2" SECTION_AREA="3" CONTROL_TYPE="0" REF_SENSOR_ID="-1"/>)",
         0, 2},
        {"other element", "<CHANNELS " + attrs + "/>", 0, 2},
    };
    for (const Case& k : cases) {
        auto e = chltest::Parse(k.xml);
        CChannel c;
        c.entityName = "old";
        AddTime(c, 5.0f, 6.0f);
        AddTime(c, 7.0f, 8.0f);
        EXPECT_EQ(c.readXml(e.get()), k.result) << k.name;
        EXPECT_EQ(c.controller.size(), k.switches) << k.name;
        EXPECT_EQ(c.entityName, k.result == 1 ? "" : "old") << k.name;
    }
    // A channel without a name writes no ENTITY_NAME and comes back.
    CChannel unnamed;
    // Without an owner nothing fills in a name, so it stays empty through the write.
    unnamed.entityNumber = 9;
    CElem root("R");
    unnamed.writeXml(&root, nullptr);
    EXPECT_TRUE(root.FindChild("CHANNEL")->GetAttribute("ENTITY_NAME").isEmpty());
    CChannel back;
    EXPECT_EQ(back.readXml(root.FindChild("CHANNEL")), 1);
    EXPECT_EQ(back.entityNumber, 9);
}

TEST_F(MediaTest, ChannelWriteReportsAMediumWithoutItsRecord) {
    CChannel c;
    AddTime(c, 1.0f, 2.0f);
    c.controller.first()->medium.setType(CChlMedia::kTypeAir); // not in the stand-in database
    CElem root("R");
    // The result is 0 while the element stays in the tree; the time switch is tried at all because
    // controlType is 0 by default.
    EXPECT_EQ(c.writeXml(&root, nullptr), 0);
    EXPECT_NE(root.FindChild("CHANNEL"), nullptr);
}
