#include "common/io/stl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using tn::stl::AsciiReader;

// A memory file over the bytes (kept alive by the caller).
struct MemFile {
    explicit MemFile(std::string bytes) : data(std::move(bytes)) {
        f = fmemopen(data.data(), data.size(), "rb");
    }
    ~MemFile() {
        if (f) std::fclose(f);
    }
    std::string data;
    std::FILE* f = nullptr;
};

std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[std::size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return U32(u);
}

// The header, the count and `facets` facets: facet n has the normal (0, 0, 1) and corners
// (n, 0, 0), (n + 1, 0, 0), (n, 1, 0).
std::string Binary(const char* header, uint32_t count, int facets) {
    std::string b(80, '\0');
    std::memcpy(b.data(), header, std::strlen(header));
    b += U32(count);
    for (int n = 0; n < facets; ++n) {
        for (float v :
             {0.0f, 0.0f, 1.0f, float(n), 0.0f, 0.0f, float(n + 1), 0.0f, 0.0f, float(n), 1.0f, 0.0f})
            b += F32(v);
        b += std::string(2, '\0');
    }
    return b;
}

const char* kFacet = "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n"
                     " endloop\nendfacet\n";

TEST(StlKind, SizeOrHighBytesTellBinary) {
    const std::string exact = Binary("solid looks like text", 2, 2);
    EXPECT_TRUE(
        tn::stl::IsBinary(reinterpret_cast<const unsigned char*>(exact.data()), exact.size(), exact.size()));
    std::string text = std::string("solid x\n") + kFacet + "endsolid x\n";
    text.resize(std::max<std::size_t>(text.size(), 84 + 128 + 16), ' ');
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    EXPECT_FALSE(tn::stl::IsBinary(t, text.size(), text.size()));
    text[84 + 127] = static_cast<char>(0x80); // the last byte looked at
    EXPECT_TRUE(tn::stl::IsBinary(t, text.size(), text.size()));
    text[84 + 127] = ' ';
    text[84 + 128] = static_cast<char>(0x80); // one beyond
    EXPECT_FALSE(tn::stl::IsBinary(t, text.size(), text.size()));
    EXPECT_FALSE(tn::stl::IsBinary(t, 83, 83)); // shorter than a header
    MemFile m(exact);
    EXPECT_TRUE(tn::stl::IsBinaryFile(m.f));
    EXPECT_EQ(std::ftell(m.f), 0); // rewound
}

TEST(StlBinary, FacetsAsStatedAndNeverBeyondTheFile) {
    MemFile m(Binary("b", 5, 3) + "tail"); // a count beyond the file and a cut facet
    tn::stl::BinaryReader in(m.f);
    ASSERT_TRUE(in.hasHeader());
    EXPECT_EQ(in.count(), 5u);
    EXPECT_EQ(in.room(), 3u);
    const tn::stl::BinaryFacets two = in.read(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].corner(1, 0), 2.0f);
    EXPECT_EQ(two[1].normal(2), 1.0f);
    const tn::stl::BinaryFacets last = in.read(4);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].corner(0, 0), 2.0f);
    EXPECT_EQ(in.read(4).size(), 0u);

    MemFile shortFile(std::string(50, 'x'));
    tn::stl::BinaryReader none(shortFile.f);
    EXPECT_FALSE(none.hasHeader());
    EXPECT_EQ(none.read(1).size(), 0u);
}

TEST(StlAscii, WholeFacetsUpToTheEnd) {
    for (const char* end : {"endsolid x\nfacet", "END\n", "EndSolid", ""}) {
        SCOPED_TRACE(end);
        MemFile m(std::string("solid x with a long name ") + std::string(500, 'n') + "\n" + kFacet + kFacet +
                  end);
        AsciiReader in(m.f);
        tn::stl::Facet f;
        for (int n = 0; n < 2; ++n) {
            const AsciiReader::Result r = in.next(f);
            ASSERT_EQ(r.step, AsciiReader::Step::Facet);
            EXPECT_EQ(r.corners, 3);
            EXPECT_EQ(r.wrongKeyword, AsciiReader::kNoPart);
            EXPECT_EQ(f.normal[2], 1.0f);
            EXPECT_EQ(f.corner[2][1], 1.0f);
        }
        EXPECT_EQ(in.next(f).step, AsciiReader::Step::End);
    }
}

TEST(StlAscii, ShortBadAndWrongKeywordsSayWhere) {
    const std::string whole = std::string("solid\n") + kFacet;
    const struct {
        const char* name;
        std::string text;
        AsciiReader::Step step;
        int stoppedIn, wrongKeyword, corners;
    } cases[] = {
        {"ends after facet", "solid\nfacet", AsciiReader::Step::Short, AsciiReader::kNormal,
         AsciiReader::kNoPart, 0},
        {"ends in the loop", "solid\nfacet normal 0 0 1 outer", AsciiReader::Step::Short, AsciiReader::kLoop,
         AsciiReader::kNoPart, 0},
        {"ends in the second corner", "solid\nfacet normal 0 0 1 outer loop vertex 0 0 0 vertex 1",
         AsciiReader::Step::Short, AsciiReader::kCorner, AsciiReader::kNoPart, 1},
        {"ends before endfacet", whole.substr(0, whole.rfind("endfacet")), AsciiReader::Step::Short,
         AsciiReader::kClose, AsciiReader::kNoPart, 3},
        {"no number in the normal", "solid\nfacet normal 0 x 1", AsciiReader::Step::Bad, AsciiReader::kNormal,
         AsciiReader::kNoPart, 0},
        {"no number in a corner", "solid\nfacet normal 0 0 1 outer loop vertex 1,5 0 0",
         AsciiReader::Step::Bad, AsciiReader::kCorner, AsciiReader::kNoPart, 0},
        {"misspelt vertex, read on", std::string(whole).replace(whole.rfind("vertex"), 6, "vertez"),
         AsciiReader::Step::Facet, AsciiReader::kNoPart, AsciiReader::kCorner, 3},
        {"no facet word", "solid\nfacets normal 0 0 1", AsciiReader::Step::Short, AsciiReader::kLoop,
         AsciiReader::kNormal, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemFile m(c.text);
        AsciiReader in(m.f);
        tn::stl::Facet f;
        const AsciiReader::Result r = in.next(f);
        EXPECT_EQ(r.step, c.step);
        EXPECT_EQ(r.stoppedIn, c.stoppedIn);
        EXPECT_EQ(r.wrongKeyword, c.wrongKeyword);
        EXPECT_EQ(r.corners, c.corners);
    }
}

TEST(StlAscii, NumbersThatAreNotFiniteAreMarkedWithTheirValues) {
    MemFile m("solid\nfacet normal nan +1 1e39 outer loop vertex 0 -inf 0 vertex 1 0 1e-50 vertex 0 1 0 "
              "endloop endfacet\n");
    AsciiReader in(m.f);
    tn::stl::Facet f;
    const AsciiReader::Result r = in.next(f);
    ASSERT_EQ(r.step, AsciiReader::Step::Facet);
    EXPECT_EQ(r.nonFiniteNormal, 1u | 4u);
    EXPECT_TRUE(std::isnan(f.normal[0]));
    EXPECT_EQ(f.normal[1], 1.0f);
    EXPECT_EQ(f.normal[2], HUGE_VALF); // beyond the float range: as strtof gives it
    EXPECT_EQ(r.nonFiniteCorner, (1u << 1) | (1u << 5));
    EXPECT_EQ(f.corner[0][1], -HUGE_VALF);
    EXPECT_EQ(f.corner[1][2], 0.0f); // too small: rounds to 0 as strtof does
}

TEST(StlAscii, NumbersInTheCLocaleWhateverTheProcesssLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    MemFile m("solid\nfacet normal 0 0 1 outer loop vertex 1.5 0 1e40 vertex 1 0 0 vertex 0 1 0 endloop "
              "endfacet\n");
    AsciiReader in(m.f);
    tn::stl::Facet f;
    const AsciiReader::Result r = in.next(f);
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(r.step, AsciiReader::Step::Facet);
    EXPECT_EQ(f.corner[0][0], 1.5f);
    EXPECT_EQ(f.corner[0][2], HUGE_VALF);
}

TEST(StlAscii, AsFscanfReadsThemForTheAnalyses) {
    // Glued numbers are two for fscanf; a word is what "%79s" takes, a NUL ends it.
    const std::string text =
        std::string("solid\nfacet normal 0 0-1 outer loop vertex 1.5 0 0 vertex 1 0 0 ") +
        "vertex 0 1 0 endloop endfacet\nend" + std::string(1, '\0') + "solid\n" + kFacet;
    MemFile whole(text);
    AsciiReader strict(whole.f);
    tn::stl::Facet f;
    AsciiReader::Result r = strict.next(f);
    EXPECT_EQ(r.step, AsciiReader::Step::Bad);
    EXPECT_EQ(r.stoppedIn, AsciiReader::kNormal);

    MemFile scanned(text);
    AsciiReader lenient(scanned.f, AsciiReader::Tokens::Scanf);
    r = lenient.next(f);
    ASSERT_EQ(r.step, AsciiReader::Step::Facet);
    EXPECT_EQ(f.normal[2], -1.0f);
    EXPECT_EQ(f.corner[0][0], 1.5f);
    EXPECT_EQ(r.wrongKeyword, AsciiReader::kNoPart);
    EXPECT_EQ(lenient.next(f).step, AsciiReader::Step::End);
}

TEST(StlAscii, EstimateFromTheFirstFacet) {
    const std::string text = std::string("solid x\n") + kFacet + kFacet + kFacet + "endsolid x\n";
    MemFile m(text);
    const long long one = static_cast<long long>(std::strlen(kFacet));
    EXPECT_EQ(AsciiReader::EstimateFacets(m.f), static_cast<long long>(text.size()) / one);
    EXPECT_EQ(std::ftell(m.f), 0);
    MemFile none("solid x\nfacet normal 0 0 1\n");
    EXPECT_EQ(AsciiReader::EstimateFacets(none.f), 0);
}

} // namespace
