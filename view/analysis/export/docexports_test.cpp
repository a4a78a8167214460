// The document's export files on the generator's grid A (x -5 | 5 | 25, y 2.5 | 7.5 | 12.5 |
// 27.5, z 100 | 102 | 106 | 112 | 120, graded differently on each axis), read back by
// Python's html.parser and struct.
#include "view/analysis/export/docexports.h"

#include "view/analysis/testutil.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"
#include "view/results/results_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace analysistest;

namespace tn::view {
namespace {

struct GridA {
    std::unique_ptr<CEntitySet> set = resultstest::EntitiesA();
    CMesh mesh;
    GridArray field = nullptr;
    GridA() {
        set->Get(1)->name = "casting";
        set->Get(2)->name = "mould";
        set->Get(3)->name = "ingate";
        EXPECT_EQ(mesh.Load(resultstest::Generated("mesh/a.msh"), "", set.get()), 1);
        field = Alloc3DInt(2, 3, 4);
        for (int i = -1; i <= 2; ++i)
            for (int j = -1; j <= 3; ++j)
                for (int k = -1; k <= 4; ++k)
                    field[i][j][k].f = 100.0f * float(i) + 10.0f * float(j) + float(k);
    }
    ~GridA() { Free3DInt(field, 2, 3); }
};

std::string RunCommandLine(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(DocumentExports, LineDataCellsAndTheFarEnd) {
    GridA g;
    // Start (x, y, z), axis, length -> start indices and last index on the axis.
    struct Case {
        float x, y, z;
        int axis;
        float length;
        int start[3], end;
    } cases[] = {
        {0.0f, 5.0f, 101.0f, 0, 10.0f, {0, 0, 0}, 1},    // far end in the second x cell
        {0.0f, 5.0f, 101.0f, 1, 20.0f, {0, 0, 0}, 2},    // y 25 in the third cell
        {0.0f, 5.0f, 101.0f, 2, 12.0f, {0, 0, 0}, 3},    // z 113 in the fourth cell
        {0.0f, 5.0f, 101.0f, 2, 500.0f, {0, 0, 0}, 3},   // beyond the mesh: the last cell
        {0.0f, 5.0f, 101.0f, 2, 19.0f, {0, 0, 0}, 3},    // exactly on the upper bound
        {0.0f, 5.0f, 101.0f, 2, 0.5f, {0, 0, 0}, 0},     // in the first cell
        {-50.0f, 8.0f, 107.0f, 0, 1.0f, {0, 1, 2}, 0},   // start and far end below x
        {0.0f, 30.0f, 103.0f, 1, -1.0f, {0, 0, 1}, 2},   // start beyond y: 0; far end 29 beyond
        {10.0f, 8.0f, 107.0f, 0, -100.0f, {1, 1, 2}, 0}, // far end below: the first cell
    };
    for (const Case& c : cases) {
        int start[3] = {-9, -9, -9}, end = -9;
        ASSERT_TRUE(LineDataCells(g.mesh, c.axis, c.x, c.y, c.z, c.length, start, end));
        EXPECT_EQ(start[0], c.start[0]) << c.x << " " << c.axis << " " << c.length;
        EXPECT_EQ(start[1], c.start[1]) << c.y << " " << c.axis << " " << c.length;
        EXPECT_EQ(start[2], c.start[2]) << c.z << " " << c.axis << " " << c.length;
        EXPECT_EQ(end, c.end) << c.axis << " " << c.length;
    }
    int s[3], e;
    EXPECT_FALSE(LineDataCells(g.mesh, 3, 0, 0, 0, 1, s, e));
}

TEST(DocumentExports, LineDataHtmlAndTextUnderAnotherLocale) {
    GridA g;
    const auto dir = Scratch();
    // A decimal-comma locale when there is one: the numbers keep their points.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Along z from (0, 8, 101) over 12 mm: cells k 0..3 at i 0, j 1.
    ASSERT_EQ(WriteLineData((dir / "z.xls").string(), g.mesh, g.field, 2, 0.0f, 8.0f, 101.0f, 12.0f, true),
              1);
    ASSERT_EQ(WriteLineData((dir / "y.dat").string(), g.mesh, g.field, 1, 10.0f, 3.0f, 101.0f, 100.0f, false),
              1);
    std::setlocale(LC_NUMERIC, saved.c_str());

    const std::string html = ReadAll(dir / "z.xls");
    EXPECT_EQ(html.rfind("<html><head><title>tnview Line Data</title></head>\n<body>\n<table border=1>\n", 0),
              0u);
    EXPECT_EQ(html.substr(html.size() - 24), "</table>\n</body>\n</html>");
    const std::string script = R"PY(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__(); s.rows = []; s.cell = None
    def handle_starttag(s, t, a):
        if t == 'tr': s.rows.append([])
        if t == 'td': s.cell = ''
    def handle_data(s, d):
        if s.cell is not None: s.cell += d
    def handle_endtag(s, t):
        if t == 'td': s.rows[-1].append(float(s.cell)); s.cell = None
p = P(); p.feed(open(sys.argv[1]).read())
for r in p.rows: print(' '.join('%g' % v for v in r))
)PY";
    std::ofstream(dir / "parse.py") << script;
    const std::string rows =
        RunCommandLine("python3 " + (dir / "parse.py").string() + " " + (dir / "z.xls").string());
    // Centres x 0, y 10, z 101, 104, 109, 116; values 10 + k.
    EXPECT_EQ(rows, "0 10 101 10\n0 10 104 11\n0 10 109 12\n0 10 116 13\n");

    // Text: along y from the second x cell, k 0: j 0..2, values 100 + 10 j.
    EXPECT_EQ(ReadAll(dir / "y.dat"), "1.500000e+01  5.000000e+00  1.010000e+02 1.000000e+02\n"
                                      "1.500000e+01  1.000000e+01  1.010000e+02 1.100000e+02\n"
                                      "1.500000e+01  2.000000e+01  1.010000e+02 1.200000e+02\n");
    // A start beyond the end: the head and tail alone, an empty text file.
    EXPECT_EQ(FormatLineData(g.mesh, g.field, 2, 0.0f, 8.0f, 117.0f, -100.0f, true),
              "<html><head><title>tnview Line Data</title></head>\n<body>\n<table border=1>\n"
              "</table>\n</body>\n</html>");
    EXPECT_EQ(FormatLineData(g.mesh, g.field, 2, 0.0f, 8.0f, 117.0f, -100.0f, false), "");

    // The format by command and extension.
    struct Case {
        const char* path;
        int excel;
        bool html;
    } formats[] = {{"a.xls", 1, true},  {"a.dat", 1, true},   {"a.XLS", 0, true},
                   {"a.dat", 0, false}, {"a.xlsx", 0, false}, {"xls", 0, false}};
    for (const Case& c : formats)
        EXPECT_EQ(LineDataIsHtml(c.path, c.excel), c.html) << c.path << " " << c.excel;

    // No data or a folder that does not exist: refused, nothing written.
    std::string error;
    EXPECT_EQ(WriteLineData((dir / "none.dat").string(), g.mesh, nullptr, 0, 0, 5, 101, 10, false, &error),
              0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(
        WriteLineData((dir / "no" / "x.dat").string(), g.mesh, g.field, 0, 0, 5, 101, 10, false, &error), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.dat"));
}

TEST(DocumentExports, DefectStatisticsAppendBlocks) {
    GridA g;
    const auto dir = Scratch();
    std::vector<int32_t> visible = {0, 1, 1, 1};
    // Values above 12.5: entity 1 cells (j >= 1, k <= 2) with value 100 i + 10 j + k > 12.5,
    // entity 3 at (1, 0, 3) with 103.
    const DefectStatistics s = ComputeDefectStatistics(g.mesh, *g.set, visible, 12.5f, g.field);
    const float* dx = g.mesh.SizeArray(0);
    const float* dy = g.mesh.SizeArray(1);
    const float* dz = g.mesh.SizeArray(2);
    double defect = 0.0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k) {
                const int e = resultstest::EntityA(i, j, k);
                const float v = g.field[i][j][k].f;
                if ((e == 1 || e == 3) && v > 12.5f) defect += double(dx[i]) * dy[j] * dz[k] * v;
            }
    EXPECT_NEAR(s.defect, defect, 1e-9 * defect);
    EXPECT_NEAR(s.cavity, double(g.mesh.entityVolumes[1]) + g.mesh.entityVolumes[3], 1e-3);
    EXPECT_EQ(s.names, "casting\ningate\n");

    const std::string path = (dir / "defect_statistics.txt").string();
    const std::string text = FormatDefectStatistics(12.5f, s);
    EXPECT_EQ(text.rfind("Critical Value = 12.5\n\nVolume of Cavity = ", 0), 0u);
    EXPECT_NE(text.find("\n\n*Visible Entity Only\ncasting\ningate\n"), std::string::npos);
    ASSERT_EQ(AppendDefectStatistics(path, "cast", text, 0), 1);
    ASSERT_EQ(AppendDefectStatistics(path, "cast", text, 86400), 1);
    const std::string file = ReadAll(path);
    const std::string hyphens(49, '-');
    EXPECT_EQ(file.size(), 2 * (file.find(hyphens) + 50));
    EXPECT_EQ(file.rfind("Created at Thu Jan  1 ", 0), 0u) << file.substr(0, 40);
    EXPECT_EQ(file.substr(file.size() - 50), hyphens + "\n");

    // No shown cast entity: cavity 0 and the ratio "n/a"; the text still gets written.
    visible = {0, 0, 1, 0};
    const DefectStatistics none = ComputeDefectStatistics(g.mesh, *g.set, visible, 12.5f, g.field);
    EXPECT_EQ(none.cavity, 0.0);
    EXPECT_NE(FormatDefectStatistics(12.5f, none).find("Defect/Cavity = n/a(n/a%)\n"), std::string::npos);

    // Beside the project, not in the current folder; an unwritable place is reported.
    EXPECT_EQ(DefectStatisticsPath("/data/run/cast_Res/cast.rltx"),
              "/data/run/cast_Res/defect_statistics.txt");
    std::string error;
    EXPECT_EQ(AppendDefectStatistics((dir / "no" / "d.txt").string(), "cast", text, 0, &error), 0);
    EXPECT_FALSE(error.empty());
}

TEST(DocumentExports, ProbabilisticDumpReadByStruct) {
    GridA g;
    const auto dir = Scratch();
    ProbabilisticDefectParams p;
    p.defectParameter = 8;
    p.defectPotential = 0.25f;
    p.proportionMode = 1;
    p.criticalVolumeFraction = 0.7f;
    p.volumeShrinkage = 0.04f;
    p.feedingRatio = 0.5f;
    p.partialSqueezingRatio = 0.9f;
    p.removeDefectDuringFilling = 1;
    const std::string path = (dir / "d.prd").string();
    ASSERT_EQ(WriteProbabilisticDefectDump(path, p, g.field, 2, 3, 4), 1);
    const std::string script = R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
n = 2 * 3 * 4
head = struct.unpack_from('<ifif', b, 0)
vals = struct.unpack_from('<%df' % n, b, 16)
tail = struct.unpack_from('<3f', b, 16 + 4 * n)
assert len(b) == 16 + 4 * n + 12, len(b)
ok = all(abs(vals[(i * 3 + j) * 4 + k] - (100 * i + 10 * j + k)) < 1e-6
         for i in range(2) for j in range(3) for k in range(4))
print(head[0], '%.2f' % head[1], head[2], '%.2f' % head[3], ok, ' '.join('%.2f' % t for t in tail))
)PY";
    std::ofstream(dir / "prd.py") << script;
    EXPECT_EQ(RunCommandLine("python3 " + (dir / "prd.py").string() + " " + path),
              "8 0.25 1 0.70 True 0.04 0.50 0.90\n");
    EXPECT_EQ(WriteProbabilisticDefectDump(path, p, nullptr, 2, 3, 4), 0);
    EXPECT_EQ(std::filesystem::file_size(path), 16u + 4u * 24u + 12u); // the old file stays
}

TEST(DocumentExports, FilterStateOfTheShownCastCells) {
    GridA g;
    const auto dir = Scratch();
    GridArray fraction = Alloc3DInt(2, 3, 4), state = Alloc3DInt(2, 3, 4);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k)
                fraction[i][j][k].f = 0.1f * float(j + k);
    std::vector<int32_t> visible = {0, 1, 1, 0}; // entity 3 hidden, mould not cast
    struct Case {
        int inverse;
    } cases[] = {{0}, {1}};
    for (const Case& c : cases) {
        float lower = 0, upper = 0;
        BuildFilterState(g.mesh, *g.set, visible, fraction, g.field, c.inverse, state, 2, 3, 4, lower, upper);
        float lo = 3.4028235e38f, hi = -3.4028235e38f;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 4; ++k) {
                    const float f = fraction[i][j][k].f;
                    float expect = 0.0f;
                    if (resultstest::EntityA(i, j, k) == 1 && (c.inverse ? f < 0.5f : f >= 0.5f)) {
                        expect = c.inverse ? 1.0f - f : f;
                        lo = std::min(lo, g.field[i][j][k].f);
                        hi = std::max(hi, g.field[i][j][k].f);
                    }
                    EXPECT_FLOAT_EQ(state[i][j][k].f, expect) << i << j << k << " inverse " << c.inverse;
                }
        EXPECT_EQ(lower, lo);
        EXPECT_EQ(upper, hi);
    }
    // A display fraction of 0 everywhere: an all-zero state and the untouched bounds.
    Zero3DInt(fraction, 2, 3, 4);
    float lower = 0, upper = 0;
    BuildFilterState(g.mesh, *g.set, visible, fraction, g.field, 0, state, 2, 3, 4, lower, upper);
    EXPECT_EQ(lower, 3.4028235e38f);
    EXPECT_EQ(upper, -3.4028235e38f);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(state[i][j][k].f, 0.0f);
    Free3DInt(fraction, 2, 3);
    Free3DInt(state, 2, 3);
}

} // namespace
} // namespace tn::view
