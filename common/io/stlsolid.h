// What an STL file's facets make as a solid, checked once for every reader of STL files: the
// facets are made to agree with their neighbours by their vertex order (never by the file's
// normals, which are often wrong), every closed part is turned so that it encloses its volume
// (a part inside another one, a hollow, the other way round), exact duplicates are dropped,
// and what the surface lacks (open edges, edges of more than two facets, facets that cannot
// agree with all their neighbours) is counted and named for the caller's message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tn::stl {

// At most this many facet numbers are kept for a message of each kind.
constexpr std::size_t kNamedFacets = 8;

struct SolidCheck {
    std::size_t facets = 0;       // facets kept (duplicates dropped)
    std::size_t duplicates = 0;   // exact duplicates dropped (same three corners, in any order)
    std::size_t turned = 0;       // facets turned to agree with their neighbours
    std::size_t insideOut = 0;    // closed parts that were inside out, turned whole
    std::size_t disagreeing = 0;  // facets that cannot agree with every neighbour at once
    std::size_t openEdges = 0;    // edges of a single facet
    std::size_t openFacets = 0;   // facets with an open edge
    std::size_t sharedEdges = 0;  // edges of more than two facets
    std::size_t sharedFacets = 0; // facets with an edge of more than two facets
    std::size_t parts = 0;        // parts joined edge to edge
    std::size_t closedParts = 0;
    // Numbers of the facets in the file (1 for the first), the first kNamedFacets of each kind.
    std::vector<std::size_t> duplicateFacets, turnedFacets, disagreeingFacets, openEdgeFacets,
        sharedEdgeFacets;

    bool closed() const { return openEdges == 0 && sharedEdges == 0 && facets > 0; }
};

// Orients `tris` (corner indices into `xyz`, three floats a vertex; corners equal in position
// must have one index) in place and drops exact duplicates. `fileNumber[i]` is the number of
// facet i in its file (1 for the first); it is kept parallel to `tris`. A facet with two equal
// corners takes part in nothing and is kept as it is.
SolidCheck OrientSolid(std::vector<std::array<uint32_t, 3>>& tris, std::vector<std::size_t>& fileNumber,
                       const float* xyz, std::size_t vertexCount);

// "facet 7" or "facets 7, 14 and 21", with "..." when more were counted than named.
std::string NameFacets(const std::vector<std::size_t>& numbers, std::size_t counted);

// One line for each thing the check found, for the user; empty for a clean closed solid.
// `closedExpected`: the open surface is worth a line (an analysis region may be open).
std::vector<std::string> DescribeSolid(const SolidCheck& check, bool closedExpected = true);

} // namespace tn::stl
