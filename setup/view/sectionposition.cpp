#include "setup/view/sectionposition.h"

#include "platform/base/numfmt.h"
#include "setup/grid/orthogrid.h"
#include "setup/view/clipplane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tn::setup {

namespace {

void SetText(std::string& field, const std::string& text) {
    if (field != text) field = text;
}

// The number at the start of an edit's text, 0 for none (as the edits are read).
double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

} // namespace

CSectionPosition::CSectionPosition(CClipPlane& clip, const float mn[3], const float mx[3],
                                   const COrthoGrid* mesh)
    : m_clip(clip), m_mesh(mesh && mesh->hasCells() ? mesh : nullptr) {
    for (int i = 0; i < 3; ++i) {
        m_min[i] = mn[i];
        m_max[i] = mx[i];
    }
}

int CSectionPosition::Axis() const {
    return m_clip.currentAxis >= 0 && m_clip.currentAxis <= 2 ? m_clip.currentAxis : -1;
}

int CSectionPosition::Count() const {
    const int a = Axis();
    return m_mesh && a >= 0 ? m_mesh->n[a] : 0;
}

float CSectionPosition::CurrentPosition() const {
    const int a = Axis();
    return a < 0 ? 0.0f : m_min[a] + m_clip.offsets[a];
}

std::string CSectionPosition::CellText(float position) const {
    const int a = Axis();
    if (!m_mesh || a < 0) return {};
    const int32_t index = FindGridCellIndex(*m_mesh, position, a);
    return tn::FormatC("%d", index == -2 ? m_mesh->n[a] + 1 : index + 1);
}

void CSectionPosition::RefreshCount(SectionFields& f) const {
    if (!m_mesh) return;
    const int count = Count();
    SetText(f.count, count < 2 ? std::string() : tn::FormatC("%d", count));
}

bool CSectionPosition::IsPositionText(const std::string& text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    int points = 0;
    for (; i < text.size(); ++i) {
        if (text[i] == '.') {
            if (++points > 1) return false;
        } else if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

bool CSectionPosition::Step(int s, float zoom, SectionFields& f) {
    if (!m_clip.active || m_clip.mode == 1) return false;
    RefreshCount(f);
    const int a = Axis();
    if (a < 0) return true;
    if (s == 0) {
        SetText(f.position, tn::FormatC("%.4f", double(CurrentPosition())));
        if (m_mesh && f.cellEditExists) SetText(f.cell, CellText(CurrentPosition()));
        return true;
    }
    const double dx = m_max[0] - m_min[0], dy = m_max[1] - m_min[1], dz = m_max[2] - m_min[2];
    const double diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double step = diagonal > 0 ? (m_max[a] - m_min[a]) / diagonal * 0.02 * zoom : 0.0;
    const double position = std::clamp(Number(f.position) - s * step, double(m_min[a]), double(m_max[a]));
    m_clip.offsets[a] = float(position - m_min[a]);
    SetText(f.position, tn::FormatC("%.4f", position));
    if (m_mesh && f.cellEditExists) SetText(f.cell, CellText(float(position)));
    return true;
}

void CSectionPosition::MoveToCellCentre(int number, SectionFields& f) {
    const int a = Axis();
    const float centre = m_mesh->nodeAt(a, number - 1) + m_mesh->sizeAt(a, number - 1) / 2;
    m_clip.offsets[a] = centre - m_min[a];
    SetText(f.position, tn::FormatC("%.4f", double(centre)));
    SetText(f.cell, tn::FormatC("%d", number));
}

bool CSectionPosition::CellStep(int n, SectionFields& f) {
    if (!m_clip.active || m_clip.mode == 1 || !m_mesh || Axis() < 0) return false;
    const int number = int(Number(f.cell)) - n;
    if (number < 1 || number > Count()) return false;
    MoveToCellCentre(number, f);
    return true;
}

CSectionPosition::Typed CSectionPosition::TypedPosition(SectionFields& f) {
    if (!IsPositionText(f.position)) return kInvalid;
    const int a = Axis();
    if (a < 0) return kReset;
    const double value = Number(f.position);
    if (value < m_min[a] || value > m_max[a]) {
        f.position = tn::FormatC("%.4f", double(CurrentPosition()));
        return kReset;
    }
    m_clip.offsets[a] = float(value - m_min[a]);
    if (m_mesh && f.cellEditExists) SetText(f.cell, CellText(float(value)));
    return kTaken;
}

CSectionPosition::Typed CSectionPosition::TypedCell(SectionFields& f) {
    if (!f.cellEditExists) return kReset;
    if (!m_mesh) {
        f.cell.clear();
        f.cellEditEnabled = false;
        return kReset;
    }
    if (Axis() < 0) return kTaken;
    const int number = int(Number(f.cell));
    if (number < 1 || number > Count()) {
        f.cell = CellText(CurrentPosition());
        return kReset;
    }
    MoveToCellCentre(number, f);
    return kTaken;
}

} // namespace tn::setup
