// The main frame's cross-section position controls without the window system: the texts of
// the position edit ("%.4f"), the cell edit (1-based cell number) and the cell count field,
// and what stepping, a cell step and typed values do to the clip plane's offset along its
// current axis. The frame (setup/app) owns the edits, hands their texts in and shows what comes
// back; messages 1126 (StepSectionPosition), 1127 (cell step), 1128 (typed position) and 1129
// (typed cell) map onto Step, CellStep, TypedPosition and TypedCell.
//
// A cell number is FindGridCellIndex + 1 along the axis, -2 (beyond the grid) shown as the
// count + 1; the centre of cell i is its node plus half its size. Texts are written only when
// they change.
#pragma once

#include <string>

class CClipPlane;
class COrthoGrid;

namespace tn::setup {

struct SectionFields {
    std::string position;
    std::string cell;
    std::string count;
    bool cellEditExists = true;
    bool cellEditEnabled = true;
};

class CSectionPosition {
public:
    // The model box of the document's pool; the mesh may be null.
    CSectionPosition(CClipPlane& clip, const float boxMin[3], const float boxMax[3], const COrthoGrid* mesh);

    // s = 0 refreshes the fields; otherwise the section moves by s steps of the box's extent
    // along the axis / its diagonal x 0.02 x the view's zoom half-size, from the position typed
    // in the edit, clamped to the box. False (fields untouched) when the plane is inactive or
    // in free mode.
    bool Step(int s, float zoom, SectionFields& f);
    // Message 1127: the section to the centre of cell (cell edit - n) when that cell exists.
    // False when nothing moved.
    bool CellStep(int n, SectionFields& f);

    enum Typed { kTaken, kInvalid, kReset };
    // Message 1128: kInvalid for a text other than an optional sign, digits and one "." (the
    // frame shows string 61601); kReset (the edit back to the current position) for a value
    // outside the box; kTaken otherwise (an empty text is 0).
    Typed TypedPosition(SectionFields& f);
    // Message 1129: kReset (the cell edit back to the current cell) outside 1 .. the count.
    Typed TypedCell(SectionFields& f);

    static bool IsPositionText(const std::string& text);
    // The cell number text of a coordinate along the current axis (empty without a mesh).
    std::string CellText(float position) const;
    float CurrentPosition() const;

private:
    int Axis() const;
    int Count() const;
    void MoveToCellCentre(int number, SectionFields& f);
    void RefreshCount(SectionFields& f) const;

    CClipPlane& m_clip;
    float m_min[3], m_max[3];
    const COrthoGrid* m_mesh;
};

} // namespace tn::setup
