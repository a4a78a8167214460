#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "view/analysis/monitors/stlread.h"
#include "view/analysis/testutil.h"

namespace {

using analysistest::Scratch;

// Two facets of one shape: a unit right triangle in z = 0 and one in x = 0.
const float kFacets[2][12] = {
    {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0},
    {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1},
};

std::string Ascii(const char* closing, float normalScale) {
    std::string t = "solid twin\n";
    for (const auto& f : kFacets) {
        char buf[512];
        std::snprintf(
            buf, sizeof buf,
            "  facet normal %g %g %g\n    outer loop\n      vertex %g %g %g\n      vertex %g %g %g\n"
            "      vertex %g %g %g\n    endloop\n  endfacet\n",
            f[0] * normalScale, f[1] * normalScale, f[2] * normalScale, f[3], f[4], f[5], f[6], f[7], f[8],
            f[9], f[10], f[11]);
        t += buf;
    }
    return t + closing;
}

std::string Binary(const char* header, int32_t count, int facets) {
    std::string b(80, '\0');
    std::memcpy(b.data(), header, std::strlen(header));
    b.append(reinterpret_cast<const char*>(&count), 4);
    for (int n = 0; n < facets; ++n) {
        b.append(reinterpret_cast<const char*>(kFacets[n % 2]), 48);
        b.append(2, '\0');
    }
    return b;
}

std::vector<TRIANGLE_DATA> Read(const std::filesystem::path& p, std::string* warning = nullptr) {
    std::vector<TRIANGLE_DATA> list;
    EXPECT_EQ(ReadStlTriangles(list, std::fopen(p.c_str(), "rb"), warning), 2);
    return list;
}

void ExpectTwin(const std::vector<TRIANGLE_DATA>& list) {
    ASSERT_EQ(list.size(), 2u);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(std::memcmp(list[n].normal, kFacets[n], 12), 0) << n;
        EXPECT_EQ(std::memcmp(list[n].A, kFacets[n] + 3, 36), 0) << n;
        EXPECT_EQ(list[n].entity, 1);
    }
}

TEST(StlReader, AsciiAndBinaryTwinsReadAlike) {
    const auto dir = Scratch();
    analysistest::WriteText(dir / "a.stl", Ascii("endsolid twin\n", 3.0f)); // ASCII normals are normalised
    analysistest::WriteText(dir / "b.stl", Binary("binary twin", 2, 2));
    // A binary header that begins like an ASCII solid, with all facet bytes below 128: the
    // size 84 + 50 n still tells it is binary.
    analysistest::WriteText(dir / "c.stl", Binary("solid twin", 2, 2));
    for (const char* name : {"a.stl", "b.stl", "c.stl"}) {
        SCOPED_TRACE(name);
        ExpectTwin(Read(dir / name));
    }
    // Two files into one list: the first's facets, then the second's.
    std::vector<TRIANGLE_DATA> list;
    ReadStlTriangles(list, std::fopen((dir / "a.stl").c_str(), "rb"));
    ReadStlTriangles(list, std::fopen((dir / "b.stl").c_str(), "rb"));
    EXPECT_EQ(list.size(), 4u);
}

TEST(StlReader, AsciiEndsAndFaults) {
    const auto dir = Scratch();
    const struct {
        const char* name;
        std::string text;
        std::size_t facets;
        bool warned;
    } cases[] = {
        {"lower-case end then the name", Ascii("endsolid twin\nfacet normal 0 0 1\n", 1.0f), 2, false},
        {"END in capitals", Ascii("END\n", 1.0f), 2, false},
        {"no closing keyword", Ascii("", 1.0f), 2, false},
        {"broken second facet", Ascii("", 1.0f).replace(Ascii("", 1.0f).rfind("vertex"), 6, "vertez"), 1,
         true},
        {"shorter than a binary header", "solid x\n", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        analysistest::WriteText(dir / "t.stl", c.text);
        std::string warning;
        EXPECT_EQ(Read(dir / "t.stl", &warning).size(), c.facets);
        EXPECT_EQ(!warning.empty(), c.warned);
    }
    // Zero normals come from the vertices.
    analysistest::WriteText(dir / "z.stl", Ascii("endsolid\n", 0.0f));
    ExpectTwin(Read(dir / "z.stl"));
}

// A unit cube's twelve facets as binary STL, facing out; `edit` may change the facet list.
std::string CubeBinary(const std::function<void(std::vector<std::array<float, 9>>&)>& edit) {
    const int tri[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::vector<std::array<float, 9>> facets;
    for (const auto& t : tri) {
        std::array<float, 9> f{};
        for (int c = 0; c < 3; ++c)
            for (int a = 0; a < 3; ++a)
                f[std::size_t(3 * c + a)] = (t[c] >> a) & 1 ? 10.0f : 0.0f;
        facets.push_back(f);
    }
    edit(facets);
    std::string b(80, '\0');
    const int32_t count = int32_t(facets.size());
    b.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& f : facets) {
        b.append(12, '\0'); // normals of zero: the reader has its own
        b.append(reinterpret_cast<const char*>(f.data()), 36);
        b.append(2, '\0');
    }
    return b;
}

// The checks of the pre-processor's import, as the analyses' reader gives them: a corner that
// is no number refuses the file, an inside-out solid and a surface read twice come out as the
// cube (facing out, volume 1000) with a line saying what was done.
TEST(StlReader, SolidChecksRefuseTurnAndDropAndSaySo) {
    const auto dir = Scratch();
    const struct {
        const char* name;
        std::function<void(std::vector<std::array<float, 9>>&)> edit;
        std::size_t facets;
        const char* told;
    } cases[] = {
        {"clean", [](auto&) {}, 12, nullptr},
        {"corner not a number", [](auto& f) { f[4][1] = std::numeric_limits<float>::quiet_NaN(); }, 0,
         "facet 5: a corner is not a finite number; the file was not read"},
        {"inside out",
         [](auto& f) {
             for (auto& t : f)
                 for (int a = 0; a < 3; ++a)
                     std::swap(t[std::size_t(3 + a)], t[std::size_t(6 + a)]);
         },
         12, "The solid was inside out and has been turned."},
        {"every facet twice", [](auto& f) { f.insert(f.end(), f.begin(), f.end()); }, 12,
         "12 duplicate facets were dropped (facets 13, 14, 15, 16, 17, 18, 19, 20, ...)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        analysistest::WriteText(dir / "cube.stl", CubeBinary(c.edit));
        std::string warning;
        const auto list = Read(dir / "cube.stl", &warning);
        ASSERT_EQ(list.size(), c.facets);
        EXPECT_EQ(warning, c.told ? c.told : "");
        double volume = 0;
        for (const TRIANGLE_DATA& t : list) {
            volume += (double(t.A[0]) * (double(t.B[1]) * t.C[2] - double(t.B[2]) * t.C[1]) -
                       double(t.A[1]) * (double(t.B[0]) * t.C[2] - double(t.B[2]) * t.C[0]) +
                       double(t.A[2]) * (double(t.B[0]) * t.C[1] - double(t.B[1]) * t.C[0])) /
                      6;
            // The normal is the vertex order's.
            const double u[3] = {t.B[0] - t.A[0], t.B[1] - t.A[1], t.B[2] - t.A[2]};
            const double w[3] = {t.C[0] - t.A[0], t.C[1] - t.A[1], t.C[2] - t.A[2]};
            const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                 u[0] * w[1] - u[1] * w[0]};
            const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(t.normal[a], n[a] / len, 1e-6);
        }
        if (c.facets > 0) {
            EXPECT_NEAR(volume, 1000.0, 1e-3);
        }
    }
}

TEST(StlReader, BinaryCountsBeyondTheFile) {
    const auto dir = Scratch();
    const struct {
        int32_t count;
        int facets;
        std::size_t want;
    } cases[] = {{5, 2, 2}, {0, 2, 0}, {-3, 1, 0}};
    for (const auto& c : cases) {
        // A high byte after the header marks the file binary although its size does not fit.
        std::string b = Binary("x", c.count, c.facets);
        b[84 + 3] = static_cast<char>(0xC0);
        analysistest::WriteText(dir / "b.stl", b);
        EXPECT_EQ(Read(dir / "b.stl").size(), c.want) << c.count;
    }
}

} // namespace
