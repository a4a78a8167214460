// C2DStatus: the section the view shows. Which grid, from which of six directions, the current
// cell and the centring offset, with the index arithmetic between the view's horizontal and
// vertical axes and the grid's x, y and z.
//
// | direction      | slot 0 (horizontal) | slot 1 (vertical) | slot 2 (normal) |
// |----------------|---------------------|-------------------|-----------------|
// | 0 West, 1 East | z                   | y                 | x               |
// | 2 South, 3 North | x                 | z                 | y               |
// | 4 Backward, 5 Forward | x            | y                 | z               |
// The current section is the layer of cells whose index along the normal equals the current
// index of that axis; a cell of it is (h, v), its indices along slot 0 and slot 1.
//
// Without a grid every operation yields -1, false or nothing. Every operation that sets the
// current cell leaves each index within 0 .. count - 1.
#pragma once

#include "grid/core/ortho.h"

#include <array>
#include <cstdint>
#include <utility>

namespace tn::grid {

class C2DStatus {
public:
    virtual ~C2DStatus();

    const COrtho* grid = nullptr;
    int32_t direction = 0;
    int32_t count[3] = {0, 0, 0};
    int32_t current[3] = {0, 0, 0};
    float centre[3] = {0, 0, 0};

    // The grid axis of a slot for a direction.
    static int Axis(int direction, int slot);
    int Axis(int slot) const { return Axis(direction, slot); }

    // Attaches the grid (none detaches): counts copied, current cell (0, 0, 0), centre offset
    // from GetCentre.
    void Attach(const COrtho* grid);
    void SetDirection(int d) { direction = d >= 0 && d < 6 ? d : 0; }
    SectionPlane Plane() const;

    // The section cell holding the point (x, y), given relative to the centre; true when both
    // coordinates lie strictly inside the grid. A point on an inner node belongs to the cell
    // that starts there.
    bool PointToCell(float x, float y, int32_t& h, int32_t& v) const;
    // Per axis (node[0] + node[n - 1]) / 2, node[n - 1] being where the last cell starts.
    std::array<float, 3> GetCentre() const;
    int32_t GetCurrentValue() const;
    int32_t GetCount(int slot) const;
    int32_t GetIndex(int slot) const;
    void SetIndex(int slot, int32_t value);
    int32_t GetValueAt(int32_t h, int32_t v) const;
    // From the current cell, the first cell in the direction (0 smaller h, 1 larger h, 2 larger
    // v, 3 smaller v) whose value differs from the current one, else the last cell of the row.
    std::pair<int32_t, int32_t> FindNextChange(int code) const;
    // Moves the section along the normal by delta layers, clamped. True.
    bool MoveSection(int32_t delta);
    // Moves the current cell one cell (or to the next change) left 0, right 1, up 2, down 3;
    // false when it cannot move. Other codes: true, nothing moves.
    bool MoveCurrent(int code, bool jump);

    // Arrow keys: 0 Left, 1 Up, 2 Right, 3 Down. The key the view's rotation step turns an
    // arrow into, and the move (MoveCurrent's code) an arrow asks for in a direction, the
    // mirrored directions swapping left and right (East, Backward) or up and down (North).
    static int RemapArrow(int arrow, int rotation) { return (arrow + rotation) & 3; }
    static int MoveOfArrow(int direction, int arrow);

private:
    void Clamp();
};

} // namespace tn::grid
