// Choosing and painting cells of the current section: the regions of the selection tools
// (rectangle, ellipse inscribed in a rectangle, polygon), the cells they select, painting the
// selection and extruding it through a range of sections.
//
// Regions are in window pixels, y downwards. A pixel belongs to a region when its centre
// (x + 0.5, y + 0.5) lies inside it: a rectangle from (l, t) to (r, b) holds the pixels
// l <= x < r, t <= y < b; an ellipse those within the ellipse inscribed in its rectangle; a
// polygon those of non-zero winding number (the winding fill rule), its last vertex joined to
// its first.
//
// A cell is selected when at least one of its four corners, turned into a window point by the
// view, lies inside the region, so a cell that reaches into an ellipse with a single corner
// counts too. Only cells between the cells under the region's bounding corners are tried; when
// a bounding corner misses the grid nothing is selected and the previous selection stays.
//
// Painting never overwrites a cell whose entity is locked.
#pragma once

#include "grid/core/entity.h"
#include "grid/core/ortho.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tn::grid {

class C2DStatus;

struct WindowPoint {
    int x = 0, y = 0;
};

class SelectionRegion {
public:
    enum class Shape { kRectangle, kEllipse, kPolygon };
    // The corners in any order.
    static SelectionRegion Rectangle(WindowPoint a, WindowPoint b);
    static SelectionRegion Ellipse(WindowPoint a, WindowPoint b);
    static SelectionRegion Polygon(std::vector<WindowPoint> vertices);

    Shape shape() const { return shape_; }
    bool Contains(int x, int y) const;
    // The bounding rectangle: left, top, right, bottom (right and bottom outside).
    int left() const { return left_; }
    int top() const { return top_; }
    int right() const { return right_; }
    int bottom() const { return bottom_; }

private:
    Shape shape_ = Shape::kRectangle;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::vector<WindowPoint> vertices_;
};

using CellList = std::vector<std::pair<int32_t, int32_t>>; // (h, v), h outer

// The view's conversions: a window point to the section cell under it (false when it misses
// the grid) and a point of section coordinates (node coordinates less the centre) to the
// window point it shows at.
using WindowToCell = std::function<bool(WindowPoint p, int32_t& h, int32_t& v)>;
using SectionToWindow = std::function<WindowPoint(float h, float v)>;

// Selects the cells of the current section that the region reaches (above) into `selection`,
// appended with h in the outer loop. False, and `selection` untouched, when a bounding corner
// misses the grid; else true when at least one cell was selected.
bool SelectByRegion(const C2DStatus& section, const SelectionRegion& region, const WindowToCell& toCell,
                    const SectionToWindow& toWindow, CellList& selection);

// Every selected cell of the current section whose entity is not locked gets `material`. The
// caller takes the snapshot first. False without a grid.
bool ApplySelection(COrtho& grid, const SectionPlane& plane, const CellList& selection, int32_t material,
                    const std::vector<MeshEntityRecord>& table);

// The footprint painted into the sections `first` .. `last` (1-based along the normal) as one
// undo step: a single snapshot before all of them. The section that was current stays current.
// False (nothing done) without a grid or when first > last; the range is clamped to the grid.
bool Extrude(COrtho& grid, C2DStatus& section, const CellList& selection, int32_t material,
             const std::vector<MeshEntityRecord>& table, int32_t first, int32_t last);

} // namespace tn::grid
