// The preference sheet "Preference" (the document's command 32784): two pages over
// CPreference (grid/core/preference.h), OK (1), Cancel (2) and Apply (12321, disabled until a
// page changes).
//
//   Color (dialog 101): colour pickers for the background (1005), the edge lines (1006), the
//   selected cell (1007) and the section edge (1009).
//   Misc. (dialog 148): the step of the section movement, "1" to "10" (combo 32844).
//
// Filling the controls when a page opens does not count as a change; Cancel keeps every
// preference. The view takes new line, pick and step values from its next frame or key, the
// background from its next initial update.
#pragma once

#include "platform/ui/propsheet.h"

#include <functional>

namespace tn::grid {

class CPrpPageBase : public tn::ui::CPropertyPage {
    Q_OBJECT
public:
    using tn::ui::CPropertyPage::CPropertyPage;
    // Loads the preferences into the page's data and controls.
    virtual void refresh();
    // Moves the page's data from (load) or into (save) the preferences; 1.
    virtual int exchange(bool save);
    bool OnApply() override;
    // The page changed: Apply becomes available (the sheet sets what that does).
    void MarkModified();
    std::function<void()> onModified;

protected:
    bool suppress_ = true;
};

class CPrefColorTab : public CPrpPageBase {
    Q_OBJECT
public:
    CPrefColorTab();
    int exchange(bool save) override;

protected:
    bool OnInitDialog() override;
};

class CPrefAdvDlg : public CPrpPageBase {
    Q_OBJECT
public:
    CPrefAdvDlg();
    int exchange(bool save) override;
    int index = 0; // the step less 1

protected:
    bool OnInitDialog() override;
};

class CPrpSheetBase : public tn::ui::CPropertySheet {
    Q_OBJECT
public:
    explicit CPrpSheetBase(QWidget* parent = nullptr);
    CPrefColorTab colorPage;
    CPrefAdvDlg miscPage;

protected:
    bool OnInitDialog() override;
};

// Runs the sheet modally; IDOK or IDCANCEL.
int RunPreferenceSheet(QWidget* parent);

} // namespace tn::grid
