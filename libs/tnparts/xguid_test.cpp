#include "libs/tnparts/xguid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/process.h"

namespace {

XGUID FromBytes(const uint8_t (&bytes)[16]) {
    XGUID g;
    std::memcpy(&g, bytes, sizeof g);
    return g;
}

std::string Text(const CXGuid& g) {
    char buffer[37];
    EXPECT_TRUE(g.ToString(buffer));
    return buffer;
}

std::string Hex(const XGUID& g) {
    static const char digits[] = "0123456789abcdef";
    const auto* p = reinterpret_cast<const uint8_t*>(&g);
    std::string s;
    for (int i = 0; i < 16; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Memory bytes and the text an independent reader gives them. Made with Python 3:
//   str(uuid.UUID(bytes_le=bytes.fromhex(hex))).upper()
// bytes_le reads the first three groups little-endian, as the 16-byte record is stored.
struct ReferenceCase {
    uint8_t bytes[16];
    const char* text;
};
const ReferenceCase kReference[] = {
    {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "03020100-0504-0706-0809-0A0B0C0D0E0F"},
    {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
     "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"},
    // 29 June 2016 05:27:25.123 UTC, rand() 0x1234, as Create lays it out.
    {{0xe0, 0x07, 0x06, 0x00, 0x1d, 0x00, 0x05, 0x00, 0x1b, 0x00, 0x19, 0x00, 0x7b, 0x00, 0x34, 0x12},
     "000607E0-001D-0005-1B00-19007B003412"},
    {{0x80, 0x01, 0x00, 0x7f, 0xa5, 0x5a, 0x10, 0x01, 0xde, 0xad, 0xbe, 0xef, 0x00, 0x11, 0x22, 0x33},
     "7F000180-5AA5-0110-DEAD-BEEF00112233"},
};

} // namespace

TEST(XGuidText, MatchesStoredReferenceAndParsesBack) {
    for (const ReferenceCase& c : kReference) {
        const CXGuid g(FromBytes(c.bytes));
        EXPECT_EQ(Text(g), c.text);
        EXPECT_TRUE(CXGuid(c.text) == g) << c.text;
    }
    EXPECT_EQ(Text(CXGuid::XGuidNull()), "00000000-0000-0000-0000-000000000000");
}

// Random values against Python's uuid module, run as a real process when it is present.
TEST(XGuidText, MatchesPythonUuidOnRandomValues) {
    std::mt19937 rng(20160629);
    std::vector<CXGuid> guids;
    std::string input;
    for (int i = 0; i < 64; ++i) {
        XGUID g;
        auto* p = reinterpret_cast<uint8_t*>(&g);
        for (int k = 0; k < 16; ++k)
            p[k] = uint8_t(rng());
        guids.emplace_back(g);
        input += Hex(g) + "\n";
    }
    const tn::RunResult run =
        tn::RunProcess("python3",
                       {"-c", "import sys, uuid\n"
                              "for line in sys.stdin.read().split():\n"
                              "    print(str(uuid.UUID(bytes_le=bytes.fromhex(line))).upper())\n"},
                       std::chrono::seconds(30), input);
    if (!run.started || run.exitCode != 0) GTEST_SKIP() << "python3 not usable: " << run.error << run.err;
    std::istringstream lines(run.out);
    for (const CXGuid& g : guids) {
        std::string expected;
        ASSERT_TRUE(std::getline(lines, expected));
        EXPECT_EQ(Text(g), expected);
    }
}

TEST(XGuidText, ParsesOnlyExactly32DigitsWithinFortyCharacters) {
    const CXGuid value("000607E0-001D-0005-1B00-19007B003412");
    ASSERT_NE(value, CXGuid::XGuidNull());
    struct Case {
        const char* text;
        const char* expected; // text form, or nullptr for the null identifier
    } cases[] = {
        {"{000607E0-001D-0005-1B00-19007B003412}", "000607E0-001D-0005-1B00-19007B003412"},
        {"000607E0001D00051B0019007B003412", "000607E0-001D-0005-1B00-19007B003412"},
        {"000607e0-001d-0005-1b00-19007b003412", "000607E0-001D-0005-1B00-19007B003412"},
        // The prefix's "D" counts as a digit and the last digit lies past character 40.
        {"GUID 000607E0-001D-0005-1B00-19007B003412", "D000607E-0001-D000-51B0-019007B00341"},
        {"xxxx000607E0-001D-0005-1B00-19007B003412", "000607E0-001D-0005-1B00-19007B003412"},
        {"xxxxx000607E0-001D-0005-1B00-19007B003412", nullptr},
        {"000607E0-001D-0005-1B00-19007B00341", nullptr},   // 31 digits
        {"000607E0-001D-0005-1B00-19007B0034123", nullptr}, // 33 digits
        {"", nullptr},
        {"not an identifier", nullptr},
    };
    for (const Case& c : cases) {
        const CXGuid g(c.text);
        EXPECT_EQ(Text(g), c.expected ? c.expected : "00000000-0000-0000-0000-000000000000") << c.text;
        // Text on either side compares through the same parser.
        EXPECT_TRUE(g == c.text) << c.text;
        EXPECT_FALSE(g != c.text) << c.text;
    }
    EXPECT_TRUE(CXGuid(static_cast<const char*>(nullptr)) == CXGuid::XGuidNull());
}

TEST(XGuidValue, CopiesComparesAndAssigns) {
    const CXGuid a("7F000180-5AA5-0110-DEAD-BEEF00112233");
    CXGuid b = CXGuid::XGuidNull();
    EXPECT_TRUE(b != a);
    b = a;
    EXPECT_TRUE(b == a);
    EXPECT_TRUE(b == static_cast<const XGUID&>(a));
    static_cast<XGUID*>(b)->Data4[7] ^= 1; // one bit differs
    EXPECT_TRUE(b != a);
    b = "garbage";
    EXPECT_TRUE(b == CXGuid::XGuidNull());
    EXPECT_TRUE(b == "");
    b = static_cast<const XGUID&>(a);
    EXPECT_EQ(Text(b), "7F000180-5AA5-0110-DEAD-BEEF00112233");
}

// A new identifier holds the UTC time it was made at and a 15-bit random draw.
TEST(XGuidCreate, HoldsCurrentUtcTimeAndRandomDraw) {
    using namespace std::chrono;
    const auto before = time_point_cast<milliseconds>(system_clock::now());
    const CXGuid g;
    const auto after = time_point_cast<milliseconds>(system_clock::now());

    const XGUID& v = g;
    auto word = [&v](int i) { return uint16_t(v.Data4[2 * i] | (v.Data4[2 * i + 1] << 8)); };
    tm utc{};
    utc.tm_year = int(v.Data1 & 0xFFFF) - 1900;
    utc.tm_mon = int(v.Data1 >> 16) - 1;
    utc.tm_mday = v.Data2;
    utc.tm_hour = v.Data3;
    utc.tm_min = word(0);
    utc.tm_sec = word(1);
    ASSERT_LT(word(2), 1000);
    const auto made = system_clock::from_time_t(timegm(&utc)) + milliseconds(word(2));
    EXPECT_GE(made, before);
    EXPECT_LE(made, after);
    EXPECT_LT(word(3), 32768);

    XGUID other{};
    EXPECT_TRUE(CXGuid::Create(other));
    EXPECT_NE(CXGuid(other), CXGuid::XGuidNull());
}

// Identifiers made in one burst by several threads all differ: many land in the same
// millisecond, where only the random draw tells them apart.
TEST(XGuidCreate, BurstFromFourThreadsHasNoDuplicates) {
    constexpr int kThreads = 4, kEach = 25000;
    std::vector<std::vector<XGUID>> made(kThreads, std::vector<XGUID>(kEach));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (XGUID& g : made[t])
                CXGuid::Create(g);
        });
    for (std::thread& t : threads)
        t.join();
    std::set<std::string> texts;
    for (const auto& list : made)
        for (const XGUID& g : list) {
            char text[40];
            CXGuid(g).ToString(text);
            texts.insert(text);
        }
    EXPECT_EQ(texts.size(), std::size_t(kThreads * kEach));
}
