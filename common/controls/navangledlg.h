// The rotation tool's step-angle dialog, shared by the 3-D views: one edit with a spin button,
// the angle a whole number of degrees from 1 to 180. Each program gives its own layout (dialog
// number, caption, label, control numbers), which must outlive the dialog (a static).
#pragma once

#include "platform/ui/dialog.h"

#include <array>

namespace tn::controls {

struct NavAngleDlgLayout {
    int dialogId;
    const char* caption;
    int cx, cy; // dialog units
    int editId, spinId;
    std::array<tn::ui::DlgItem, 5> items;
};

// The pre-processor's: dialog 412 "Edit Angle Step", label "Angle : ", edit 1052, spin 1767.
extern const NavAngleDlgLayout kSetupNavAngleLayout;

class CEditNavAngleDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CEditNavAngleDlg(const NavAngleDlgLayout& layout, QWidget* parent = nullptr);
    int m_nAngle = 15;
    const NavAngleDlgLayout& Layout() const { return m_layout; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    const NavAngleDlgLayout& m_layout;
};

} // namespace tn::controls
