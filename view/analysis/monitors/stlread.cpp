#include "view/analysis/monitors/stlread.h"

#include "common/io/stl.h"
#include "common/io/stlsolid.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace {

using tn::stl::AsciiReader;

void tell(std::string* warning, const std::string& line) {
    if (warning == nullptr) return;
    if (!warning->empty()) *warning += '\n';
    *warning += line;
}

bool finite(const TRIANGLE_DATA& t) {
    for (int c = 0; c < 3; ++c)
        if (!std::isfinite(t.A[c]) || !std::isfinite(t.B[c]) || !std::isfinite(t.C[c])) return false;
    return true;
}

// The facets read from one file (list[first...]): a corner that is no finite number refuses
// them all; the rest are welded by exact position, turned to agree and to enclose their volume
// and given the normals of their vertex order, as the pre-processor's import does.
void completeRead(std::vector<TRIANGLE_DATA>& list, std::size_t first, std::string* warning) {
    for (std::size_t i = first; i < list.size(); ++i)
        if (!finite(list[i])) {
            tell(warning, "facet " + std::to_string(i - first + 1) +
                              ": a corner is not a finite number; the file was not read");
            list.resize(first);
            return;
        }
    std::map<std::array<float, 3>, uint32_t> weld;
    std::vector<float> xyz;
    std::vector<std::array<uint32_t, 3>> tris;
    std::vector<std::size_t> number;
    for (std::size_t i = first; i < list.size(); ++i) {
        std::array<uint32_t, 3> t{};
        const float* corner[3] = {list[i].A, list[i].B, list[i].C};
        for (int k = 0; k < 3; ++k) {
            const std::array<float, 3> key = {corner[k][0], corner[k][1], corner[k][2]};
            auto [it, fresh] = weld.try_emplace(key, static_cast<uint32_t>(xyz.size() / 3));
            if (fresh) xyz.insert(xyz.end(), key.begin(), key.end());
            t[size_t(k)] = it->second;
        }
        tris.push_back(t);
        number.push_back(i - first + 1);
    }
    const tn::stl::SolidCheck check = tn::stl::OrientSolid(tris, number, xyz.data(), xyz.size() / 3);
    list.resize(first + tris.size());
    for (std::size_t i = 0; i < tris.size(); ++i) {
        TRIANGLE_DATA& t = list[first + i];
        float* corner[3] = {t.A, t.B, t.C};
        for (int k = 0; k < 3; ++k)
            std::memcpy(corner[k], &xyz[3 * tris[i][size_t(k)]], sizeof t.A);
        const double u[3] = {double(t.B[0]) - t.A[0], double(t.B[1]) - t.A[1], double(t.B[2]) - t.A[2]};
        const double v[3] = {double(t.C[0]) - t.A[0], double(t.C[1]) - t.A[1], double(t.C[2]) - t.A[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int c = 0; c < 3; ++c)
            t.normal[c] = len > 0 ? float(n[c] / len) : 0.0f;
    }
    // Shapes here may be open on purpose (a cutting surface): only what was changed is told.
    for (const std::string& line : tn::stl::DescribeSolid(check, false))
        tell(warning, line);
}

void ReadAscii(std::vector<TRIANGLE_DATA>& list, std::FILE* f, std::string* warning) {
    AsciiReader in(f, AsciiReader::Tokens::Scanf); // the first line names the solid
    std::size_t facet = 0;
    auto bad = [&](const char* what) {
        tell(warning, "facet " + std::to_string(facet + 1) + ": " + what + "; reading stopped there");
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

void ReadBinary(std::vector<TRIANGLE_DATA>& list, std::FILE* f, std::string* warning) {
    tn::stl::BinaryReader in(f);
    if (in.hasHeader() && in.room() != in.count())
        tell(warning, "the header states " + std::to_string(in.count()) + " facets, the file holds " +
                          std::to_string(in.room()));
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
    const std::size_t first = list.size();
    if (tn::stl::IsBinaryFile(file))
        ReadBinary(list, file, warning);
    else
        ReadAscii(list, file, warning);
    std::fclose(file);
    completeRead(list, first, warning);
    return 2;
}
