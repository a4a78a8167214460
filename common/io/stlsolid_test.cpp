#include "common/io/stlsolid.h"

#include "common/io/icosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using Tris = std::vector<std::array<uint32_t, 3>>;

struct Soup {
    std::vector<float> xyz;
    Tris tris;
    // An axis box from (x0, y0, z0) to (x1, y1, z1), its facets facing out.
    void box(float x0, float y0, float z0, float x1, float y1, float z1) {
        const uint32_t b = static_cast<uint32_t>(xyz.size() / 3);
        for (int k = 0; k < 8; ++k) {
            xyz.push_back(k & 1 ? x1 : x0);
            xyz.push_back(k & 2 ? y1 : y0);
            xyz.push_back(k & 4 ? z1 : z0);
        }
        static const uint32_t f[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                          {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
        for (const auto& t : f)
            tris.push_back({b + t[0], b + t[1], b + t[2]});
    }
    // Signed volume of every facet as it stands.
    double volume() const {
        double v = 0;
        for (const auto& t : tris) {
            const float *a = &xyz[3 * t[0]], *b = &xyz[3 * t[1]], *c = &xyz[3 * t[2]];
            v += (a[0] * (double(b[1]) * c[2] - double(b[2]) * c[1]) - a[1] * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                  a[2] * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
                 6.0;
        }
        return v;
    }
    tn::stl::SolidCheck check(std::vector<std::size_t>* numbers = nullptr) {
        std::vector<std::size_t> n(tris.size());
        std::iota(n.begin(), n.end(), std::size_t(1));
        const tn::stl::SolidCheck c = tn::stl::OrientSolid(tris, n, xyz.data(), xyz.size() / 3);
        if (numbers) *numbers = n;
        return c;
    }
};

// An icosphere of radius r about the origin, facing out.
Soup Sphere(float r, int levels) {
    const tn::stl::testshapes::UnitSphere u = tn::stl::testshapes::IcoSphere(levels);
    Soup s;
    for (const auto& q : u.points)
        for (double c : q)
            s.xyz.push_back(static_cast<float>(r * c));
    s.tris = u.facets;
    return s;
}

} // namespace

TEST(StlSolid, ShapesComeOutFacingOutWhateverTheFileSaid) {
    struct Case {
        const char* what;
        Soup soup;
        int invertEvery;      // turn every n-th facet of the file (1: all), 0 none
        double volume;        // the solid's true volume after the check
        std::size_t insideOut, turned;
    };
    Soup cube, hollow;
    cube.box(0, 0, 0, 50, 50, 50);
    hollow.box(0, 0, 0, 40, 30, 20);
    hollow.box(10, 10, 5, 30, 20, 15); // inner box, facing out as the file has it: must face in
    const double sphere = Sphere(10, 2).volume();
    std::vector<Case> cases = {
        {"cube", cube, 0, 125000, 0, 0},
        {"inside-out cube", cube, 1, 125000, 1, 0},
        {"sphere, every 7th facet inverted", Sphere(10, 2), 7, sphere, 0, 46},
        {"sphere, all but every 7th inverted", Sphere(10, 2), -7, sphere, 0, 274},
        {"box with a hollow", hollow, 0, 40 * 30 * 20 - 20 * 10 * 10, 1, 0},
    };
    for (Case& c : cases) {
        for (std::size_t i = 0; c.invertEvery != 0 && i < c.soup.tris.size(); ++i) {
            const bool every = c.invertEvery > 0 ? i % std::size_t(c.invertEvery) == 0
                                                 : i % std::size_t(-c.invertEvery) != 0;
            if (every) std::swap(c.soup.tris[i][1], c.soup.tris[i][2]);
        }
        const tn::stl::SolidCheck r = c.soup.check();
        EXPECT_NEAR(c.soup.volume(), c.volume, 1e-4 * c.volume) << c.what;
        EXPECT_EQ(r.insideOut, c.insideOut) << c.what;
        EXPECT_EQ(r.turned, c.turned) << c.what;
        EXPECT_TRUE(r.closed()) << c.what;
        EXPECT_EQ(r.disagreeing, 0u) << c.what;
    }
}

TEST(StlSolid, DuplicatesOpenEdgesAndTheirMessages) {
    Soup s;
    s.box(0, 0, 0, 1, 2, 3);
    s.tris.push_back(s.tris[3]);                                // exact duplicate: facet 13
    s.tris.push_back({s.tris[5][1], s.tris[5][0], s.tris[5][2]}); // same corners turned: facet 14
    std::vector<std::size_t> numbers;
    tn::stl::SolidCheck r = s.check(&numbers);
    EXPECT_EQ(r.duplicates, 2u);
    EXPECT_EQ(r.facets, 12u);
    EXPECT_EQ(numbers.size(), 12u);
    EXPECT_NEAR(s.volume(), 6.0, 1e-9);
    ASSERT_EQ(tn::stl::DescribeSolid(r).size(), 1u);
    EXPECT_EQ(tn::stl::DescribeSolid(r)[0], "2 duplicate facets were dropped (facets 13 and 14).");

    // A box without its top: open, kept in the order most facets had.
    Soup open;
    open.box(0, 0, 0, 1, 1, 1);
    open.tris.erase(open.tris.begin() + 2, open.tris.begin() + 4);
    r = open.check();
    EXPECT_FALSE(r.closed());
    EXPECT_EQ(r.openEdges, 4u);
    EXPECT_EQ(r.openFacets, 4u);
    EXPECT_EQ(r.turned, 0u);
    const auto lines = tn::stl::DescribeSolid(r);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("The surface is not closed: 4 edges have a facet on one side only (facets ", 0), 0u)
        << lines[0];
    EXPECT_TRUE(tn::stl::DescribeSolid(r, false).empty());
    EXPECT_EQ(tn::stl::NameFacets({1, 2, 3}, 10), "facets 1, 2, 3, ...");
    EXPECT_EQ(tn::stl::NameFacets({4}, 1), "facet 4");
}

TEST(StlSolid, AStripWithAHalfTwistCannotAgree) {
    // A Moebius strip of 10 quads: whichever way its facets turn, one seam disagrees.
    Soup s;
    const int n = 10;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, h = M_PI * i / n;
        for (int side = -1; side <= 1; side += 2) {
            const double w = side * std::cos(h), z = side * std::sin(h);
            s.xyz.push_back(float((5 + w) * std::cos(a)));
            s.xyz.push_back(float((5 + w) * std::sin(a)));
            s.xyz.push_back(float(z));
        }
    }
    for (uint32_t i = 0; i < uint32_t(n); ++i) {
        const uint32_t a0 = 2 * i, a1 = 2 * i + 1;
        // The last quad joins the first with its sides swapped: the half twist.
        const uint32_t b0 = i + 1 < uint32_t(n) ? 2 * i + 2 : 1, b1 = i + 1 < uint32_t(n) ? 2 * i + 3 : 0;
        s.tris.push_back({a0, b0, a1});
        s.tris.push_back({a1, b0, b1});
    }
    const tn::stl::SolidCheck r = s.check();
    EXPECT_GE(r.disagreeing, 1u);
    EXPECT_FALSE(r.closed());
    bool told = false;
    for (const std::string& line : tn::stl::DescribeSolid(r))
        told = told || line.find("whichever way it is turned") != std::string::npos;
    EXPECT_TRUE(told);
}
