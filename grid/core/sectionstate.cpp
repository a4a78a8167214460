#include "grid/core/sectionstate.h"

#include <algorithm>

namespace tn::grid {

C2DStatus::~C2DStatus() = default;

int C2DStatus::Axis(int direction, int slot) {
    static const int kAxes[3][3] = {{2, 1, 0}, {0, 2, 1}, {0, 1, 2}};
    const int d = direction >= 0 && direction < 6 ? direction / 2 : 0;
    return kAxes[d][slot >= 0 && slot < 3 ? slot : 2];
}

int C2DStatus::MoveOfArrow(int direction, int arrow) {
    // Per direction: the moves of Left, Up, Right, Down.
    static const int kMoves[6][4] = {{0, 2, 1, 3}, {1, 2, 0, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}, {1, 2, 0, 3}, {0, 2, 1, 3}};
    return kMoves[direction >= 0 && direction < 6 ? direction : 0][arrow & 3];
}

void C2DStatus::Attach(const COrtho* g) {
    grid = g && !g->Empty() ? g : nullptr;
    for (int a = 0; a < 3; ++a) {
        count[a] = grid ? grid->n[a] : 0;
        current[a] = 0;
        centre[a] = 0;
    }
    const std::array<float, 3> c = GetCentre();
    for (int a = 0; a < 3; ++a)
        centre[a] = c[size_t(a)];
}

SectionPlane C2DStatus::Plane() const {
    SectionPlane p;
    for (int s = 0; s < 3; ++s) {
        p.axis[s] = Axis(s);
        p.current[s] = current[s];
    }
    return p;
}

bool C2DStatus::PointToCell(float x, float y, int32_t& h, int32_t& v) const {
    if (!grid) return false;
    const float at[2] = {x, y};
    int32_t found[2] = {-1, -1};
    for (int s = 0; s < 2; ++s) {
        const int a = Axis(s);
        const std::vector<float>& node = grid->node[a];
        const int32_t n = grid->n[a];
        const float c = centre[a];
        if (!(node[0] - c < at[s] && at[s] < node[size_t(n)] - c)) return false;
        for (int32_t i = 0; i < n; ++i)
            if (at[s] < node[size_t(i) + 1] - c) {
                found[s] = i;
                break;
            }
        if (found[s] < 0) return false;
    }
    h = found[0];
    v = found[1];
    return true;
}

std::array<float, 3> C2DStatus::GetCentre() const {
    std::array<float, 3> c{0, 0, 0};
    if (!grid) return c;
    for (int a = 0; a < 3; ++a)
        c[size_t(a)] = (grid->node[a][0] + grid->node[a][size_t(grid->n[a]) - 1]) / 2;
    return c;
}

int32_t C2DStatus::GetCurrentValue() const {
    return grid ? grid->Cell(current[0], current[1], current[2]) : -1;
}

int32_t C2DStatus::GetCount(int slot) const {
    return grid ? count[Axis(slot)] : -1;
}

int32_t C2DStatus::GetIndex(int slot) const {
    return grid ? current[Axis(slot)] : -1;
}

void C2DStatus::Clamp() {
    for (int a = 0; a < 3; ++a)
        current[a] = std::max(0, std::min(current[a], count[a] - 1));
}

void C2DStatus::SetIndex(int slot, int32_t value) {
    if (!grid) return;
    current[Axis(slot)] = value;
    Clamp();
}

int32_t C2DStatus::GetValueAt(int32_t h, int32_t v) const {
    if (!grid || h < 0 || v < 0 || h >= count[Axis(0)] || v >= count[Axis(1)]) return -1;
    int32_t index[3];
    index[Axis(0)] = h;
    index[Axis(1)] = v;
    index[Axis(2)] = current[Axis(2)];
    return grid->Cell(index[0], index[1], index[2]);
}

std::pair<int32_t, int32_t> C2DStatus::FindNextChange(int code) const {
    const int32_t h = GetIndex(0), v = GetIndex(1);
    std::pair<int32_t, int32_t> at{h, v};
    if (!grid) return at;
    const int32_t a = GetCurrentValue();
    const int32_t countH = GetCount(0), countV = GetCount(1);
    const int32_t step = code == 0 || code == 3 ? -1 : 1;
    const bool alongH = code == 0 || code == 1;
    if (code < 0 || code > 3) return at;
    for (int32_t i = (alongH ? h : v) + step; i >= 0 && i < (alongH ? countH : countV); i += step) {
        (alongH ? at.first : at.second) = i;
        if ((alongH ? GetValueAt(i, v) : GetValueAt(h, i)) != a) break;
    }
    return at;
}

bool C2DStatus::MoveSection(int32_t delta) {
    if (!grid) return true;
    const int a = Axis(2);
    const int64_t target = int64_t(current[a]) + delta;
    current[a] = int32_t(std::clamp<int64_t>(target, 0, count[a] - 1));
    Clamp();
    return true;
}

bool C2DStatus::MoveCurrent(int code, bool jump) {
    if (!grid) return code < 0 || code > 3;
    const int32_t h = GetIndex(0), v = GetIndex(1);
    switch (code) {
    case 0:
        if (h < 1) return false;
        SetIndex(0, jump ? FindNextChange(0).first : h - 1);
        return true;
    case 1:
        if (h >= GetCount(0) - 1) return false;
        SetIndex(0, jump ? FindNextChange(1).first : h + 1);
        return true;
    case 2:
        if (v >= GetCount(1) - 1) return false;
        SetIndex(1, jump ? FindNextChange(2).second : v + 1);
        return true;
    case 3:
        if (v < 1) return false;
        SetIndex(1, jump ? FindNextChange(3).second : v - 1);
        return true;
    default:
        return true;
    }
}

} // namespace tn::grid
