// Mesh blocks: the per-axis description of a variable mesh.
//
// A CMeshBlock covers [start, end] of one axis (measured from the domain minimum) and divides
// it into cells: uniformly with a given count (a fixed block) or graded between a wanted
// first and last cell size, by a sine profile or a bell profile that peaks at maxRatio times
// the smaller end size. Graded sizes are stored from the larger end size to the smaller one;
// so when startCellSize < endCellSize the first stored size is the cell at `end` and the
// nodes run from end down to start. A uniformly divided block always runs from start to end.
// The sizes of a built block sum to end - start. pi is the float 3.141592 throughout, with
// single-precision sine and cosine.
//
// CTnBlock holds the three per-axis lists, each sorted by start and renumbered after every
// change, and the flattened cell sizes per axis for the mesh generator.
//
// Project-file record of the blocks: int32 present flag (0 when getCellCount <= 1, and
// nothing follows), then per axis int32 block count and the block records:
// | offset  | type      | content                                             |
// | 0       | int32     | fixed                                               |
// | 4..16   | float x4  | end, startCellSize, endCellSize, start              |
// | 20..32  | int32 x4  | axis, n = cellCount, index, state                   |
// | 36, 40  | float x2  | growthFactor, maxRatio (file version 1.001 and on)  |
// | 44      | n floats  | cellSizes                                           |
// | 44+4n   | n+1 floats| nodes                                               |
// | 48+8n   | 32 bytes  | picked points, 2 x 4 floats (1.004 and on)          |
// Counts read are checked against the bytes left in the stream before anything is
// allocated; a damaged record fails the load.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CMeshData;
struct ZIF_FILE;

constexpr float kBlockPi = 3.141592f;

class CMeshBlock {
public:
    explicit CMeshBlock(int32_t axisIn = 0) : axis(axisIn) {}
    virtual ~CMeshBlock();

    // Builds nodes and cell sizes: 1 a fixed (uniform) block; 0 or 1 from the cell-count
    // choice (one cell, or uniform fallback); 2 graded. Always leaves a valid division.
    int buildCells(bool smooth);
    // 0 failed (one cell, state 0), 1 uniform fallback (state 1), 2 graded. An end size <= 0
    // fails as the -1 of a neighbour without cells does.
    int chooseCellCount(bool smooth);
    // Unscaled size of graded cell i.
    float cellSize(int32_t i, bool smooth) const;
    void divideUniformly();
    // Second graded builder of the automatic blocks (double precision): 0, 1 or 2.
    int buildCellsToward(float maxSize);
    // Drawn into the current GL context (meshdraw.cpp).
    void draw(const float domainMinIn[3], const float domainMaxIn[3], bool drawPicked) const;
    // 1, or 0 when the stream failed.
    int save(ZIF_FILE* f) const;
    // Bytes read, or -1 for a short or damaged record.
    long long load(ZIF_FILE* f, float version);

    int32_t index = 0;
    int32_t axis = 0;
    float start = 0.0f;
    float end = 0.0f;
    int32_t cellCount = 1;
    std::vector<float> nodes;
    std::vector<float> cellSizes;
    float pickedPoints[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    int32_t state = 2;
    uint8_t showCells = 1;
    uint8_t fixed = 0;
    float startCellSize = 0.0f;
    float endCellSize = 0.0f;
    float maxRatio = 3.0f;
    float growthFactor = 1.1f;
    uint8_t autoUniform = 0;
    uint8_t needsRebuild = 0;
};

struct BlockCheckResult {
    int32_t code = 0; // 0 none, 2 outside the domain, 3 cell too small, 4 gap, 5 failed choice
    CMeshBlock* block = nullptr;
};

class CTnBlock {
public:
    explicit CTnBlock(CMeshData* data = nullptr) : meshData(data) {}
    virtual ~CTnBlock();
    CTnBlock(const CTnBlock&) = delete;
    CTnBlock& operator=(const CTnBlock&) = delete;

    // 1 added (the container owns it), 0 refused (null or overlapping; the caller keeps it).
    int addBlock(CMeshBlock* block);
    int removeBlock(CMeshBlock* block);
    void clearAxis(int axis);
    int removeUnfixedBlocks(int axis);
    int fillGaps(int axis, float maxRatioIn, float growthFactorIn);
    const std::vector<float>& collectCellSizes(int axis);
    // Product over the axes of the summed cell counts (an empty axis counts 1), in 64 bits.
    int64_t getCellCount() const;
    int32_t axisCellCount(int axis) const;
    void checkCoverage(BlockCheckResult& result) const;
    void checkQuality(BlockCheckResult& result) const;
    // Draws the current block and the others of the current axis (meshdraw.cpp).
    void drawCurrentBlock() const;
    int save(ZIF_FILE* f) const;
    // Reads the three lists after the present flag: running + bytes, or -1 for a damaged
    // record (the lists then hold what was read before the damage).
    long long load(ZIF_FILE* f, float version, long long running);
    float axisExtent(int axis) const { return domainMax[axis] - domainMin[axis]; }

    std::vector<float> axisCellSizes[3];
    CMeshData* meshData = nullptr;
    uint8_t displayOn = 0;
    int32_t currentAxis = 0;
    float domainMin[3] = {0, 0, 0};
    float domainMax[3] = {0, 0, 0};
    CMeshBlock* currentBlock[3] = {nullptr, nullptr, nullptr};
    std::vector<std::unique_ptr<CMeshBlock>> axisBlocks[3];

private:
    void sortAndRenumber(int axis);
};
