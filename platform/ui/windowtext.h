// WindowTextControl: a control whose window text differs from the text it shows (a grouped
// number shows "1,234" and gives "1234"). The dialogs' Get/SetDlgItemText go through it.
#pragma once

#include <QString>

namespace tn::ui {

class WindowTextControl {
public:
    virtual ~WindowTextControl() = default;
    virtual QString GetWindowText() const = 0;
    virtual void SetWindowText(const QString& text) = 0;
};

} // namespace tn::ui
