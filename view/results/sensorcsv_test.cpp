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

// An independent spreadsheet reads the file: LibreOffice Calc converts it to .ods (told the
// file is UTF-8, as its import dialog would be), and the cells in content.xml hold the numbers
// and the names, a comma or a non-ASCII sign in a name shifting no column.
TEST(SensorCsv, SpreadsheetConversionKeepsNamesAndNumbers) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice not installed";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tn_sensor_ods_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string csv = (dir / "curves.csv").string();
    const std::vector<SensorCurve> curves = {{"Gate, top \xC2\xB0" "C", {{0, 1.5f}, {1, -2.25e-3f}, {2, 3e5f}}},
                                             {"B\"2", {{0, 4}, {1, 5}, {2, 6}}}};
    ASSERT_TRUE(WriteSensorCsv(csv, "Temperature", "Time", curves, 0, 2, -1));
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && timeout 180 soffice --headless -env:UserInstallation=file://" +
                           dir.string() + "/lo --infilter=CSV:44,34,76 --convert-to ods curves.csv >/dev/null 2>&1")
                              .c_str()),
              0);
    ASSERT_TRUE(std::filesystem::exists(dir / "curves.ods"));
    const std::string py = (dir / "read_ods.py").string();
    std::ofstream(py) << R"(import sys, zipfile, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml'))
rows = []
for r in root.iter(T + 'table-row'):
    cells = []
    for c in r.findall(T + 'table-cell'):
        v = c.get(O + 'value')
        text = ''.join(p.text or '' for p in c.iter(X + 'p'))
        cells += [float(v) if c.get(O + 'value-type') == 'float' else text] * min(int(c.get(T + 'number-columns-repeated', '1')), 8)
    rows.append(cells)
assert rows[0][0] == 'Temperature', rows[0]
assert rows[1][:3] == ['Time', 'Gate, top \u00b0C', 'B"2'], rows[1]
expect = [[0, 1.5, 4], [1, -2.25e-3, 5], [2, 3e5, 6]]
for got, want in zip(rows[2:5], expect):
    assert all(isinstance(g, float) for g in got[:3]), got
    assert all(abs(g - w) <= 1e-6 * max(1, abs(w)) for g, w in zip(got[:3], want)), (got, want)
assert not any(isinstance(x, float) for r in rows[5:] for x in r), rows[5:]
)";
    EXPECT_EQ(std::system(("python3 '" + py + "' '" + (dir / "curves.ods").string() + "'").c_str()), 0);
    std::filesystem::remove_all(dir);
}

} // namespace
