// The Save Option dialog (139): which result files a save request writes.
#pragma once

#include "platform/ui/dialog.h"

namespace tn::compute {

class CSaveDlg : public tn::ui::Dialog {
public:
    enum { IDD = 139, IDC_HISTORY = 1013, IDC_PROGRESS = 1031, IDC_RESTART = 1032 };
    explicit CSaveDlg(QWidget* parent = nullptr);

    int history = 1;
    int progress = 1;
    int restart = 1;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

} // namespace tn::compute
