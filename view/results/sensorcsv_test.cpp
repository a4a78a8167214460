// The sensor export: resampling rows and the written file, read back by Python's csv module.
#include "view/results/sensorcsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace tn::view;

namespace {

TEST(SensorCsv, ResamplingRowsAndTheirValues) {
    const std::vector<SensorPoint> c = {{0, 1}, {1, 3}, {2, 2}};
    auto r = ResampleCurve(c, 0.5f, 0, 2);
    ASSERT_EQ(r.size(), 5u);
    const float xs[] = {0, 0.5f, 1, 1.5f, 2};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(r[size_t(n)].x, xs[n]);
    EXPECT_EQ(r[0].y, 1.0f); // the first sample's y
    EXPECT_EQ(r[2].y, 3.0f); // at a sample's own x: that sample (t = 1)
    EXPECT_EQ(r[4].y, 2.0f);
    // t = 0.5 on the first segment, P0 = P1 = 1, P2 = 3, P3 = 2.
    const float t = 0.5f, t2 = t * t, t3 = t2 * t;
    EXPECT_FLOAT_EQ(r[1].y, 0.5f * ((2 * t2 - t3 - t) * 1 + (3 * t3 - 5 * t2 + 2) * 1 + (4 * t2 - 3 * t3 + t) * 3 +
                                    (t3 - t2) * 2));
    EXPECT_TRUE(ResampleCurve(c, 0, 0, 2).empty());
    EXPECT_TRUE(ResampleCurve(c, 1e-30f, 0, 2).empty()); // far too many rows: refused
    // A range starting past the second sample: the first flag is dropped, no (x, y0) row.
    r = ResampleCurve(c, 0.5f, 1.5f, 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].x, 1.5f);
}

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(SensorCsv, FileLayoutQuotedNamesAndPythonReadsIt) {
    const std::string path = (std::filesystem::temp_directory_path() / ("tn_sensor_" + std::to_string(::getpid()) + ".csv")).string();
    std::vector<SensorCurve> curves = {{"Gate, top", {{0, 1}, {1, 2}, {2, 3}}}, {"B\"2", {{0, 4}, {1, 5}, {2, 6}}},
                                       {"empty", {}}};
    ASSERT_TRUE(WriteSensorCsv(path, "Temperature", "Time", curves, 0.5f, 2.0f, -1));
    EXPECT_EQ(Slurp(path), "Temperature\nTime,\"Gate, top\",\"B\"\"2\",empty\n"
                           "1.000000e+00, 2.000000e+00, 5.000000e+00, , \n"
                           "2.000000e+00, 3.000000e+00, 6.000000e+00, , \n");
    const std::string script =
        "import csv,sys\nrows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
        "assert rows[1]==['Time','Gate, top','B\"2','empty'],rows[1]\n"
        "assert [float(x) for x in rows[2][:3]]==[1.0,2.0,5.0],rows[2]\n"
        "assert len(rows)==4\n";
    const std::string py = path + ".py";
    std::ofstream(py) << script;
    EXPECT_EQ(std::system(("python3 " + py + " " + path).c_str()), 0);
    // Two curves, three numbers per data line, each "%e, ".
    ASSERT_TRUE(WriteSensorCsv(path, "T", "Time", {curves[0], curves[1]}, 0, 2, 0.5f));
    const std::string text = Slurp(path);
    EXPECT_NE(text.find("\n5.000000e-01, "), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 5);
    EXPECT_FALSE(WriteSensorCsv("/nonexistent-dir/x.csv", "T", "Time", curves, 0, 2, -1));
    std::filesystem::remove(path);
    std::filesystem::remove(py);
}

} // namespace
