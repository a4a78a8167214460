// "Add User View Point" (dialog 203): the name of a user viewpoint, at most 256 characters.
// In add mode (the view's Add User Viewpoint) the caption stays; the viewport pane's rename
// clears the flag and the caption becomes string 61623, which this program leaves empty.
#pragma once

#include "platform/ui/dialog.h"

namespace tn::setup {

class CAddViewDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDD = 203, IDC_NAME = 1639, kMaxName = 256 };
    explicit CAddViewDlg(QWidget* parent = nullptr);
    QString m_strName;
    bool m_bAddMode = true;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

} // namespace tn::setup
