#include "grid/core/selection.h"

#include "grid/core/sectionstate.h"

#include <algorithm>

namespace tn::grid {

namespace {

// The cross product (b - a) x (p - a): its sign tells on which side of a -> b the point lies.
double Cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (px - ax) * (by - ay);
}

} // namespace

SelectionRegion SelectionRegion::Rectangle(WindowPoint a, WindowPoint b) {
    SelectionRegion r;
    r.shape_ = Shape::kRectangle;
    r.left_ = std::min(a.x, b.x);
    r.right_ = std::max(a.x, b.x);
    r.top_ = std::min(a.y, b.y);
    r.bottom_ = std::max(a.y, b.y);
    return r;
}

SelectionRegion SelectionRegion::Ellipse(WindowPoint a, WindowPoint b) {
    SelectionRegion r = Rectangle(a, b);
    r.shape_ = Shape::kEllipse;
    return r;
}

SelectionRegion SelectionRegion::Polygon(std::vector<WindowPoint> vertices) {
    SelectionRegion r;
    r.shape_ = Shape::kPolygon;
    if (!vertices.empty()) {
        r.left_ = r.right_ = vertices[0].x;
        r.top_ = r.bottom_ = vertices[0].y;
        for (const WindowPoint& p : vertices) {
            r.left_ = std::min(r.left_, p.x);
            r.right_ = std::max(r.right_, p.x);
            r.top_ = std::min(r.top_, p.y);
            r.bottom_ = std::max(r.bottom_, p.y);
        }
    }
    r.vertices_ = std::move(vertices);
    return r;
}

bool SelectionRegion::Contains(int x, int y) const {
    const double px = x + 0.5, py = y + 0.5;
    switch (shape_) {
    case Shape::kRectangle:
        return left_ <= px && px < right_ && top_ <= py && py < bottom_;
    case Shape::kEllipse: {
        const double rx = (right_ - left_) / 2.0, ry = (bottom_ - top_) / 2.0;
        if (rx <= 0 || ry <= 0) return false;
        const double dx = (px - (left_ + right_) / 2.0) / rx, dy = (py - (top_ + bottom_) / 2.0) / ry;
        return dx * dx + dy * dy <= 1.0;
    }
    case Shape::kPolygon: {
        // Winding number: each edge that crosses the horizontal line through the point on one
        // side of it counts +1 going one way and -1 going the other.
        int winding = 0;
        const size_t n = vertices_.size();
        for (size_t i = 0; i < n; ++i) {
            const WindowPoint& a = vertices_[i];
            const WindowPoint& b = vertices_[(i + 1) % n];
            if (a.y <= py) {
                if (b.y > py && Cross(a.x, a.y, b.x, b.y, px, py) > 0) ++winding;
            } else if (b.y <= py && Cross(a.x, a.y, b.x, b.y, px, py) < 0) {
                --winding;
            }
        }
        return winding != 0;
    }
    }
    return false;
}

bool SelectByRegion(const C2DStatus& section, const SelectionRegion& region, const WindowToCell& toCell,
                    const SectionToWindow& toWindow, CellList& selection) {
    if (!section.grid) return false;
    int32_t h0 = 0, v0 = 0, h1 = 0, v1 = 0;
    if (!toCell({region.left(), region.top()}, h0, v0) || !toCell({region.right(), region.bottom()}, h1, v1))
        return false;
    selection.clear();
    const COrtho& g = *section.grid;
    const int ah = section.Axis(0), av = section.Axis(1);
    const std::vector<float>& nodeH = g.node[ah];
    const std::vector<float>& nodeV = g.node[av];
    const float ch = section.centre[ah], cv = section.centre[av];
    for (int32_t h = std::min(h0, h1); h <= std::max(h0, h1); ++h)
        for (int32_t v = std::min(v0, v1); v <= std::max(v0, v1); ++v) {
            bool inside = false;
            for (int corner = 0; corner < 4 && !inside; ++corner) {
                const float sh = nodeH[size_t(h + (corner & 1))] - ch;
                const float sv = nodeV[size_t(v + (corner >> 1))] - cv;
                const WindowPoint p = toWindow(sh, sv);
                inside = region.Contains(p.x, p.y);
            }
            if (inside) selection.emplace_back(h, v);
        }
    return !selection.empty();
}

bool ApplySelection(COrtho& grid, const SectionPlane& plane, const CellList& selection, int32_t material,
                    const std::vector<MeshEntityRecord>& table) {
    if (grid.Empty()) return false;
    for (const auto& [h, v] : selection)
        grid.PaintCell(plane, h, v, material, table);
    return true;
}

bool Extrude(COrtho& grid, C2DStatus& section, const CellList& selection, int32_t material,
             const std::vector<MeshEntityRecord>& table, int32_t first, int32_t last) {
    if (grid.Empty() || !section.grid || first > last) return false;
    const int32_t count = section.GetCount(2);
    first = std::clamp(first, 1, count);
    last = std::clamp(last, 1, count);
    const int32_t before = section.GetIndex(2);
    grid.Snapshot();
    grid.undoAvailable = true;
    for (int32_t s = first; s <= last; ++s) {
        section.SetIndex(2, s - 1);
        ApplySelection(grid, section.Plane(), selection, material, table);
    }
    section.SetIndex(2, before);
    return true;
}

} // namespace tn::grid
