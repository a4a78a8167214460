// Sequence and cell-event files: counts, grid bounds, cycle shifts and round trips.
#include <gtest/gtest.h>

#include "view/results/eventfile.h"
#include "view/results/results_testutil.h"

#include <filesystem>
#include <fstream>

using namespace resultstest;
namespace fs = std::filesystem;

namespace {

fs::path Temp(const std::string& name) {
    return fs::temp_directory_path() / ("events_" + std::to_string(::getpid()) + "_" + name);
}

} // namespace

TEST(EventFile, RecordsInsideTheGridOnly) {
    CEventFile f(0, 0.0f, 1);
    std::vector<tagEVENTITEM> list;
    // 5 records of 36 bytes and 10 stray bytes; grid 2 x 3 x 4.
    ASSERT_TRUE(f.Read(Generated("v2/cast_Res/cast0001.tvf"), 2, 3, 4, list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(f.GetRecordCount(), 3u);
    EXPECT_EQ(f.GetSkippedCount(), 2u); // one in the ghost layer, one at nx + 2
    struct Expected {
        float time;
        int i, j, k, filled;
    } expected[] = {{0.5f, 0, 1, 0, 1}, {0.75f, 1, 2, 3, 1}, {1.5f, 0, 0, 0, 0}};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(list[n].time, expected[n].time);
        EXPECT_EQ(list[n].i, expected[n].i);
        EXPECT_EQ(list[n].j, expected[n].j);
        EXPECT_EQ(list[n].k, expected[n].k);
        EXPECT_EQ(list[n].filled, expected[n].filled);
    }
}

TEST(EventFile, CycleShiftAndEmptyFiles) {
    const fs::path p = Temp("cycle.tcs");
    {
        std::ofstream out(p, std::ios::binary);
        out << "010002";
        const float t = 45.0f;
        const int32_t v[4] = {2, 2, 2, 1};
        out.write(reinterpret_cast<const char*>(&t), 4).write(reinterpret_cast<const char*>(v), 16);
    }
    struct Case {
        int cycle;
        float time;
    } cases[] = {{3, 5.0f}, {1, 45.0f}, {0, 65.0f}};
    for (const Case& c : cases) {
        CEventFile f(1, 20.0f, c.cycle);
        std::vector<tagEVENTITEM> list;
        ASSERT_TRUE(f.Read(p.string(), 1, 1, 1, list));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].time, c.time) << c.cycle;
    }
    std::ofstream(p, std::ios::binary) << "010002";
    CEventFile f(1, 0.0f, 1);
    std::vector<tagEVENTITEM> list;
    EXPECT_FALSE(f.Read(p.string(), 1, 1, 1, list));
    EXPECT_FALSE(f.Read((p.string() + ".none"), 1, 1, 1, list));
    EXPECT_FALSE(f.Read(Generated("v2/cast_Res/cast0001.tvf"), 70000, 1, 1, list));
    fs::remove(p);
}

TEST(EventFile, WriteAndReadBackBothKindsOnLongAxes) {
    // More than 1024 cells along x: the entries keep every index.
    std::vector<tagEVENTITEM> list = {{0.5f, 1500, 2, 1, 1}, {1.0f, 0, 0, 0, 0}, {2.0f, 1999, 2, 1, 1}};
    for (int kind : {0, 1}) {
        const fs::path p = Temp("round" + std::to_string(kind));
        CEventFile writer(kind, 0.0f, 1);
        ASSERT_EQ(writer.Write(list.data(), list.size(), p.string()), 1);
        EXPECT_EQ(fs::file_size(p), 6u + list.size() * (kind == 0 ? 36 : 20));
        std::vector<tagEVENTITEM> back;
        ASSERT_TRUE(writer.Read(p.string(), 2000, 3, 2, back));
        ASSERT_EQ(back.size(), list.size());
        for (std::size_t n = 0; n < list.size(); ++n) {
            EXPECT_EQ(back[n].time, list[n].time);
            EXPECT_EQ(back[n].i, list[n].i);
            EXPECT_EQ(back[n].j, list[n].j);
            EXPECT_EQ(back[n].k, list[n].k);
            EXPECT_EQ(back[n].filled, list[n].filled);
        }
        fs::remove(p);
    }
}

TEST(EventFile, AirToolForm) {
    CEventFile f(Generated("v2/cast_Res/cast0001.tvf"), 0.0f);
    EXPECT_TRUE(f.IsOpened());
    EXPECT_EQ(f.GetRecordCount(), 5u);
    std::vector<tagEVENTITEM> list;
    ASSERT_TRUE(f.Read(2, 3, 4, list));
    EXPECT_EQ(f.GetRecordCount(), 3u);
    ASSERT_EQ(list.size(), 3u + 200u);
    EXPECT_EQ(list[3].time, 0.0f);
    EXPECT_EQ(list[202].filled, 0);
    CEventFile missing("/nonexistent/x.tvf", 0.0f);
    EXPECT_FALSE(missing.IsOpened());
    EXPECT_FALSE(missing.Read(1, 1, 1, list));
}
