// CRotateDlg: the modal dialog "Rotate Entity" (resource 150) that takes the axis, origin and
// angle of a rotation of the selected entities; the opener rotates them after IDOK.
//
// | id   | control                 | member                                     |
// | 1017 | radio "X" (group "Axis")| rotationAxis 0                             |
// | 1024 | radio "Y"               | rotationAxis 1                             |
// | 1030 | radio "Z"               | rotationAxis 2                             |
// | 1580 | "Origin", "x,y,z"       | the result's origin, written "0,0,0" at    |
// |      |                         | opening; not three numbers: 59554          |
// | 1179 | "Angle" ("Degree")      | rotationAngle (degrees); no number: refused|
// | 1, 2 | "OK", "Cancel"          |                                            |
#pragma once

#include "platform/ui/dialog.h"

namespace tn::setup {

enum : int {
    IDD_ROTATE_ENTITY = 150,
    IDC_ROTATE_X = 1017,
    IDC_ROTATE_Y = 1024,
    IDC_ROTATE_Z = 1030,
    IDC_ROTATE_ORIGIN = 1580,
    IDC_ROTATE_ANGLE = 1179,
};

// What the dialog hands back on OK besides its members.
struct RotateResult {
    float origin[3] = {0.0f, 0.0f, 0.0f};
};

class CRotateDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CRotateDlg(RotateResult& result, QWidget* parent = nullptr);

    int rotationAxis = 0;
    float rotationAngle = 0.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    RotateResult& result_;
};

} // namespace tn::setup
