// Leak analysis (final result type 44): for every defect region large enough to count, the
// nearest cell of every boundary piece (machined surfaces from STL files, and in cyclic
// results the hot die surface at the spray event), the nearest piece paired with the nearest
// piece of another medium, and the leak index
//   index = V c1 0.001 + c0 + L c2 0.1     (V in mm^3, L in mm: c1 weighs cc, c2 weighs cm)
// with L = d0 + d1 - 2 R the path length past the region's equal-volume radius R. Regions with
// a positive index are leaks; their two path ends go to the project's leak lists.
//
// Media: 0 "Air", 1 "Oil", 2 "Water". Lengths in mm, volumes in mm^3 (the arguments' minimum
// volume is in cc).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "view/analysis/criteria/processaction.h"
#include "view/analysis/grid.h"

class CResultProject;
struct IsolatedVolume;

using CellTriple = std::array<int32_t, 3>;

// One connected piece of a boundary: its cells that have a face neighbour in the boundary, in
// the order the flood fill reached them.
class CLeakPoint {
public:
    virtual ~CLeakPoint() = default;
    // The piece's cell whose centre lies nearest to `point` when its squared distance is below
    // `bound` (the first of equals wins); false for a piece without cells or none below.
    bool FindNearest(const float point[3], float bound, CellTriple* cell, float* squaredDistance,
                     const AnalysisGrid& grid) const;

    std::vector<CellTriple> cells;
    int32_t medium = 0;
    int32_t kind = 0; // 1 soldering part, 0 machining part
};

// Splits the boundary cells (bit 0x01 of `mask`, one byte per cell, x fastest; every other bit
// 0) into 26-connected pieces, numbered in i, j, k order of their first cells, and appends one
// CLeakPoint per piece. The mask's other bits are used as work space.
void AddLeakComponents(std::vector<CLeakPoint>& pieces, std::vector<uint8_t>& mask, int32_t medium,
                       int32_t kind, int nx, int ny, int nz);

// The hot die cells of the soldering frame (null: the spray frame) that lack at least one hot
// face neighbour, i, j, k order. False (and `why`) without a frame or its temperatures.
bool CollectSolderingPartCells(const CResultProject& project, std::vector<CellTriple>& cells,
                               const CResFile* frame, float temperature, std::string* why = nullptr);
// The same on a loaded temperature array (the step after loading), for the entity lists given.
struct EntityLists;
void CollectHotBoundaryCells(const EntityLists& lists, GridArray temperature, float threshold, int nx, int ny,
                             int nz, std::vector<CellTriple>& cells);

// The cells inside the closed STL surface at `path`, meshed onto the grid. False (and `why`)
// when the file cannot be opened, the STL reader refuses it (a corner that is no finite
// number, no facet before a fault) or the mesher fails (none of these is taken as a part
// without cells, which would read as "no leak"). What the reader found in a file it read
// (facets turned or dropped, where reading stopped) is appended to `warning`, a line each,
// naming the file.
bool CollectMachiningPartCells(const AnalysisGrid& grid, std::vector<CellTriple>& cells,
                               const std::string& path, std::string* why = nullptr,
                               std::string* warning = nullptr);

// The leak paths of the last run, two entries per leak: both hold the region's centroid, the
// ends and media are the two path ends.
struct LeakLines {
    std::vector<std::array<float, 3>> centres, ends;
    std::vector<int32_t> media;
};

// Steps 3 and 5 to 7 for labelled, measured regions. cells: the region label of each cell
// (-1 none), rewritten for the regions kept. fill and value are written over the whole grid,
// halo included. False only for null arrays.
bool EvaluateLeaks(const AnalysisGrid& grid, CellLinkArray links, std::vector<IsolatedVolume>& regions,
                   const std::vector<CLeakPoint>& pieces, const CLeakArgs& args, GridArray fill,
                   GridArray value, LeakLines& lines, std::vector<float>* indices = nullptr);

class CProcessActionLeak : public IProcessAction {
public:
    explicit CProcessActionLeak(CResultProject* project = nullptr);
    void Prepare(void*) override {}
    bool AddInput(GridArray) override { return true; }
    // The leak lists of the project are replaced only once every input was gathered.
    bool Run(GridArray fill, GridArray value, const IProcessArgs& args) override;
    const std::string& Error() const { return m_error; }
    // What the STL reader found in the machined parts of the last run, a line each.
    const std::string& Warning() const { return m_warning; }

private:
    CResultProject* m_project;
    std::string m_error, m_warning;
};
