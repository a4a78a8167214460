#include "view/analysis/monitors/stlread.h"

#include "common/io/stl.h"

#include <cmath>
#include <cstring>

namespace {

using tn::stl::AsciiReader;

void ReadAscii(std::vector<TRIANGLE_DATA>& list, std::FILE* f, std::string* warning) {
    AsciiReader in(f, AsciiReader::Tokens::Scanf); // the first line names the solid
    std::size_t facet = 0;
    auto bad = [&](const char* what) {
        if (warning != nullptr)
            *warning = "facet " + std::to_string(facet + 1) + ": " + what + "; reading stopped there";
    };
    // What stopped the read, by the part of the facet where the first fault lies.
    static const char* const kFault[] = {"no facet normal", "no outer loop", "a vertex is missing",
                                         "the facet is not closed"};
    for (;;) {
        tn::stl::Facet read;
        const AsciiReader::Result r = in.next(read);
        if (r.step == AsciiReader::Step::End) return;
        // The first fault in file order ends the read: a keyword out of place, a facet cut
        // short or a word that is no number. Numbers that are not finite are taken as they stand.
        int part = r.wrongKeyword;
        if (r.step != AsciiReader::Step::Facet && (part == AsciiReader::kNoPart || r.stoppedIn < part))
            part = r.stoppedIn;
        if (part != AsciiReader::kNoPart) return bad(kFault[part]);
        TRIANGLE_DATA t{};
        t.entity = 1;
        std::memcpy(t.normal, read.normal, sizeof t.normal);
        const float s = t.normal[0] * t.normal[0] + t.normal[1] * t.normal[1] + t.normal[2] * t.normal[2];
        if (s > 0.0000001f) {
            const float r2 = std::sqrt(s);
            for (float& c : t.normal)
                c /= r2;
        }
        std::memcpy(t.A, read.corner[0], sizeof t.A);
        std::memcpy(t.B, read.corner[1], sizeof t.B);
        std::memcpy(t.C, read.corner[2], sizeof t.C);
        list.push_back(t);
        ++facet;
    }
}

void ReadBinary(std::vector<TRIANGLE_DATA>& list, std::FILE* f) {
    tn::stl::BinaryReader in(f);
    // The count as the analyses have always taken it: signed, so that one above 2^31 - 1
    // reads no facet.
    const int32_t count = static_cast<int32_t>(in.count());
    for (int32_t n = 0; n < count; ++n) {
        const tn::stl::BinaryFacets read = in.read(1);
        if (read.size() != 1) break;
        const tn::stl::BinaryFacet b = read[0];
        TRIANGLE_DATA t{};
        for (int c = 0; c < 3; ++c) {
            t.normal[c] = b.normal(c);
            t.A[c] = b.corner(0, c);
            t.B[c] = b.corner(1, c);
            t.C[c] = b.corner(2, c);
        }
        t.entity = 1;
        list.push_back(t);
    }
}

} // namespace

int ReadStlTriangles(std::vector<TRIANGLE_DATA>& list, std::FILE* file, std::string* warning) {
    if (file == nullptr) return 2;
    if (tn::stl::IsBinaryFile(file))
        ReadBinary(list, file);
    else
        ReadAscii(list, file, warning);
    std::fclose(file);
    return 2;
}
