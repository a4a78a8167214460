#include <gtest/gtest.h>

#include <cstring>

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
