// The standard marching-cubes tables: per cube index (bit i set when corner i lies below the
// level) the mask of the edges the surface crosses, and up to five triangles as edge triples
// ended by -1.
#pragma once

#include <cstdint>

namespace tn::realshape {

extern const uint16_t kMcEdgeTable[256];
extern const int8_t kMcTriTable[256][16];
// Corners of edge e, in this order.
inline constexpr int kMcEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

} // namespace tn::realshape
