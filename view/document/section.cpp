#include "view/document/section.h"

#include <algorithm>

namespace tn::view {

namespace {

float* CutOf(CSectionState& s, int axis) {
    return axis == 0 ? &s.clipOffset.x : axis == 1 ? &s.clipOffset.y : &s.clipOffset.z;
}

} // namespace

float CVXSection::Cut(int axis) const {
    return axis == 0 ? m_state.clipOffset.x : axis == 1 ? m_state.clipOffset.y : m_state.clipOffset.z;
}

void CVXSection::SetCut(int axis, float position) {
    if (axis < 0 || axis > 2) return;
    *CutOf(m_state, axis) = position;
    m_bChanged = 1;
}

void CVXSection::SetBox(const float minimum[3], const float maximum[3]) {
    for (int a = 0; a < 3; ++a) {
        const float extent = maximum[a] - minimum[a];
        m_state.box.lower[a] = minimum[a] - 0.05f * extent;
        m_state.box.upper[a] = maximum[a] + 0.05f * extent;
        *CutOf(m_state, a) = m_state.box.lower[a];
    }
    m_state.flipClipX = m_state.flipClipY = m_state.flipClipZ = m_state.flipClipFree = 1;
    m_state.freeSection = 0;
    m_bChanged = 1;
}

void CVXSection::UpdatePlaneMatrix() {
    // Columns: the images of the local x, y and z axes; the plane is the local z = 0.
    static const float kPresets[3][9] = {
        {0, 0, 1, 0, 1, 0, -1, 0, 0},
        {1, 0, 0, 0, 0, 1, 0, -1, 0},
        {1, 0, 0, 0, 1, 0, 0, 0, -1},
    };
    const int a = std::clamp(int(m_state.clipDir), 0, 2);
    TMatrix m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.m[4 * c + r] = kPresets[a][3 * c + r];
    m.m[12 + a] = Cut(a) - (m_state.box.lower[a] + m_state.box.upper[a]) / 2.0f;
    m_state.matTransform = m;
    m_bChanged = 1;
}

void CVXSection::SetActive(int value) {
    if (m_state.enable == value) return;
    m_state.enable = value;
    m_bChanged = 1;
}

void CVXSection::SetPlaneVisible(int value) {
    if (m_state.show == value) return;
    m_state.show = value;
    if (!value) m_nDragPart = 0;
}

void CVXSection::SetFreeMode(int flag) {
    const int v = flag ? 1 : 0;
    if (m_state.freeSection == v) return;
    m_state.freeSection = v;
    m_bChanged = 1;
}

int CVXSection::ClampCut() {
    const int a = m_state.clipDir;
    if (a < 0 || a > 2) return 0;
    float* cut = CutOf(m_state, a);
    const float held = std::max(std::min(*cut, m_state.box.upper[a]), m_state.box.lower[a]);
    if (held == *cut) return 0;
    *cut = held;
    return 1;
}

void CVXSection::MoveCut(float delta) {
    const int a = m_state.clipDir;
    if (a < 0 || a > 2) return;
    float* cut = CutOf(m_state, a);
    *cut = std::max(std::min(*cut + delta, m_state.box.upper[a]), m_state.box.lower[a]);
    UpdatePlaneMatrix();
    m_state.freeSection = 0;
}

} // namespace tn::view
