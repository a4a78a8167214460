// STL shapes (machined parts, analysis regions) read into the triangle records the surface
// mesher takes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// 64 bytes per facet.
struct TRIANGLE_DATA {
    float normal[3];
    uint8_t unused[12];
    float v0[3];
    float v1[3];
    float v2[3];
    int32_t flag; // 1
};
static_assert(sizeof(TRIANGLE_DATA) == 64);

// Appends the facets of `file` (opened for binary reading; closed here) to `list`, which is
// never cleared. Binary when the size is exactly 84 + 50 * count (whatever the header says,
// "solid" included), else when a byte of the 128 after offset 84 is above 127; ASCII
// otherwise. ASCII normals are normalised, binary ones taken as they stand. ASCII reading
// stops at "endsolid"/"end" (any case), at the end of the file, or at the first facet that
// does not follow the facet/normal/outer loop/vertex x3/endloop/endfacet layout (that facet
// is dropped; `warning`, when given, says where). Returns 2.
int ReadStlTriangles(std::vector<TRIANGLE_DATA>& list, std::FILE* file, std::string* warning = nullptr);
