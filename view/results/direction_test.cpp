// Direction series: both file forms, the validity rule, lookups and interpolation.
#include <gtest/gtest.h>

#include "view/results/direction.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path p = fs::temp_directory_path() / ("direction_" + std::to_string(::getpid()) + "_" + name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

std::string Binary(const std::vector<std::array<float, 6>>& records, std::size_t extra = 0) {
    std::string b = "010002";
    for (const auto& r : records)
        b.append(reinterpret_cast<const char*>(r.data()), 24);
    return b + std::string(extra, '\0');
}

DirectionRecord Rec(float t, float angle, float x, float y, float z) {
    DirectionRecord r;
    r.time = t, r.second = 0, r.angle = angle;
    r.dir[0] = x, r.dir[1] = y, r.dir[2] = z;
    return r;
}

} // namespace

TEST(DirectionSeries, FileForms) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t records;
        int damaged;
    } cases[] = {
        {"text", "0.0 0.0 0.0 0 0 1\n1.0 1.0 0.5 0 1 0\n", 2, 0},
        {"text with an incomplete record", "0.0 0.0 0.0 0 0 1\n1.0 1.0 0.5 0 1\n", 1, 1},
        {"two binary records", Binary({{0, 0, 0, 0, 0, 1}, {1, 1, 0.5f, 0, 1, 0}}), 2, 0},
        {"binary and 12 bytes", Binary({{0, 0, 0, 0, 0, 1}, {1, 1, 0.5f, 0, 1, 0}}, 12), 2, 1},
        {"a direction of length 2 stops",
         Binary({{0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 2}, {2, 0, 0, 1, 0, 0}}), 1, 1},
        {"any six digits", "999999" + Binary({{0, 0, 0, 1, 0, 0}}).substr(6), 1, 0},
        // A run without gravity: the solver's records carry no direction; complete, no series.
        {"zero directions throughout", Binary({{0.01f, 0.01f, 0, 0, 0, 0}, {0.02f, 0.01f, 0, 0, 0, 0}}), 0, 0},
        {"zero directions cut short", Binary({{0.01f, 0.01f, 0, 0, 0, 0}}, 12), 0, 1},
    };
    for (const Case& c : cases) {
        const fs::path p = Write("form", c.bytes);
        CDirection d;
        EXPECT_EQ(d.Read(p.string()), 1) << c.what;
        EXPECT_EQ(d.records.size(), c.records) << c.what;
        EXPECT_EQ(d.damaged, c.damaged) << c.what;
        fs::remove(p);
    }
    CDirection kept;
    kept.records.push_back(Rec(1, 0, 1, 0, 0));
    EXPECT_EQ(kept.Read("/nonexistent/file.tlt"), 0);
    EXPECT_EQ(kept.records.size(), 1u);
}

TEST(DirectionSeries, TextIsReadInTheCLocaleWhateverTheUsers) {
    const fs::path p = Write("locale", "0.0 0.0 1.5 0 0 1\n2.5 2.5 0.25 0 1 0\n");
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    CDirection d;
    d.Read(p.string());
    std::setlocale(LC_ALL, before.c_str());
    if (!german) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.records[0].angle, 1.5f);
    EXPECT_EQ(d.records[1].time, 2.5f);
    fs::remove(p);
}

TEST(DirectionSeries, WriteReadsBackAndSetsTheAngleFlag) {
    CDirection d;
    d.records = {Rec(0, 0.1f, 0, 0, -1), Rec(1, 0.1f, 0, 0, -1)};
    const fs::path p = Write("round", "");
    ASSERT_EQ(d.Write(p.string()), 1);
    EXPECT_EQ(fs::file_size(p), 6u + 48u);
    CDirection back;
    ASSERT_EQ(back.Read(p.string()), 1);
    ASSERT_EQ(back.records.size(), 2u);
    EXPECT_EQ(back.records[1].dir[2], -1.0f);
    EXPECT_EQ(back.angleVaries, 0);
    // Equal angles: the axis is normalise(normalise(d0 x d0) x reference), the zero vector.
    EXPECT_EQ((std::array<float, 3>{back.axis[0], back.axis[1], back.axis[2]}),
              (std::array<float, 3>{0, 0, 0}));
    fs::remove(p);
}

TEST(DirectionSeries, LookupsAndInterpolation) {
    CDirection d;
    d.records = {Rec(1, 0, 1, 0, 0), Rec(3, 1, 0, 1, 0)};
    DirectionRecord r;
    ASSERT_TRUE(d.GetAt(0.5f, 0, r));
    EXPECT_EQ(r.time, 1.0f);
    EXPECT_EQ(r.dir[0], 1.0f);
    ASSERT_TRUE(d.GetAt(9.0f, 0, r));
    EXPECT_EQ(r.time, 3.0f);
    ASSERT_TRUE(d.GetAt(2.0f, 0, r));
    EXPECT_EQ(r.time, 2.0f);
    EXPECT_EQ(r.second, 1.0f);
    EXPECT_FLOAT_EQ(r.angle, 0.5f);
    EXPECT_FLOAT_EQ(d.GetAngleDegrees(2.0f, 0), 0.5f * 180.0f / 3.14159265f);
    EXPECT_FALSE(CDirection().GetAt(1.0f, 0, r));

    // 60 degrees apart: linear weights; 120 degrees apart: sine weights with acos(0.5).
    const float c60 = 0.5f, s60 = std::sqrt(3.0f) / 2.0f;
    const DirectionRecord a = Rec(0, 0, 1, 0, 0), b60 = Rec(1, 0, c60, s60, 0),
                          b120 = Rec(1, 0, -c60, s60, 0);
    const DirectionRecord m60 = CDirection::Interpolate(a, b60, 0.5f);
    const float lx = 0.5f * 1 + 0.5f * c60, ly = 0.5f * s60, len = std::sqrt(lx * lx + ly * ly);
    EXPECT_FLOAT_EQ(m60.dir[0], lx / len);
    EXPECT_FLOAT_EQ(m60.dir[1], ly / len);
    const DirectionRecord m120 = CDirection::Interpolate(a, b120, 0.25f);
    const float theta = std::acos(0.5f);
    const float wa = std::sin(0.75f * theta) / std::sin(theta),
                wb = std::sin(0.25f * theta) / std::sin(theta);
    const float sx = wa - wb * c60, sy = wb * s60, slen = std::sqrt(sx * sx + sy * sy);
    EXPECT_FLOAT_EQ(m120.dir[0], sx / slen);
    EXPECT_FLOAT_EQ(m120.dir[1], sy / slen);
}

TEST(DirectionSeries, CyclicLookupSkipsRecordsOfEarlierCycles) {
    CDirection d;
    d.records = {Rec(0, 0, 1, 0, 0), Rec(20, 0, 1, 0, 0), Rec(25, 1, 0, 1, 0)};
    DirectionRecord r;
    // A cycle starting at 20: time 2.5 within it lies between the records at 20 and 25.
    ASSERT_TRUE(d.GetAt(2.5f, 20.0f, r));
    EXPECT_EQ(r.time, 25.0f); // the record before the cycle start is not interpolated from
    EXPECT_FALSE(d.GetAt(-30.0f, 40.0f, r));
}
