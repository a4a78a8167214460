// CTransDlg: the modal dialog "Translate Entity" (resource 155) that takes the offset by which
// the selected entities move; the opener ("&Relative", 32905) sets the members to 0 before it
// opens and moves the entities after IDOK.
//
// | id   | control                 | member                                     |
// | 1270 | edit "Translate X"      | offset[0] (mm)                             |
// | 1052 | edit "Translate Y"      | offset[1]                                  |
// | 1053 | edit "Translate Z"      | offset[2]                                  |
// | 1, 2 | "Ok", "Cancel"          | all inside one group box                   |
// A text that is no finite number is refused with the framework's message, the dialog open.
#pragma once

#include "platform/ui/dialog.h"

namespace tn::setup {

enum : int {
    IDD_TRANSLATE_ENTITY = 155,
    IDC_TRANSLATE_X = 1270,
    IDC_TRANSLATE_Y = 1052,
    IDC_TRANSLATE_Z = 1053,
};

class CTransDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CTransDlg(QWidget* parent = nullptr);

    float offset[3] = {0.0f, 0.0f, 0.0f};

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

} // namespace tn::setup
