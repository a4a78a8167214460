// Automatic mesh blocks and the thin-part search: the variable-mesh dialog's "Auto Meshing"
// and "Check Thin Part" as operations on the model.
//
// CXFAutoBlock finds the planes across one axis where the entities' surfaces have faces at
// right angles to the axis or extreme points, puts uniform fixed blocks of the base cell size
// around groups of close planes, fills the stretches between them with graded blocks growing
// toward the maximum cell size (CMeshBlock::buildCellsToward) and evens out jumps between
// neighbours. parameters: domain min [0..2], max [3..5], growth factor [6], base cell size
// [7], maximum cell size [8].
//
// CXFThinPartSearch casts a 300 x 300 grid of rays along one axis through the cast entities
// and reports, as segments, where a shape is thinner than the threshold or where two of its
// walls face each other across a gap thinner than the threshold.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <vector>

class CGeomEntityPool;
class CTnBlock;
class CTriMesh;

class CXFAutoBlock {
public:
    CXFAutoBlock(int32_t axisIn, CGeomEntityPool* pool, CTnBlock* blockList)
        : axis(axisIn), entityPool(pool), blocks(blockList) {}
    virtual ~CXFAutoBlock();

    // Replaces every block of the axis. 0 without a pool or a block container, else 1.
    int build();
    void collectFeatureCoordinates(const CTriMesh& shape);

    int32_t axis = 0;
    CGeomEntityPool* entityPool = nullptr;
    CTnBlock* blocks = nullptr;
    float parameters[9] = {0, 0, 0, 1, 1, 1, 1.2f, 1.0f, 10.0f};
    std::set<float> featureCoordinates;
};

struct ThinSegment {
    float start[3];
    float end[3];
};

class CXFThinPartSearch {
public:
    virtual ~CXFThinPartSearch();
    void search();

    CGeomEntityPool* entityPool = nullptr;
    float boxMin[3] = {0, 0, 0};
    float boxMax[3] = {1, 1, 1};
    int32_t axis = 0;
    float threshold = 0.0f;
    std::vector<ThinSegment> thinSegments;
};
