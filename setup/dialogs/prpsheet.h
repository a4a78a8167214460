// The property sheet and page bases of the pre-processor's sheets (preferences, conditions).
//
// A page keeps its own copies of the values it edits and moves them to and from the model in
// exchange(save). Its window loads them once (exchange(false), then the controls); while it
// loads, control changes do not mark it modified. When the sheet applies (OK or Apply) the
// page takes its controls' values (the dialog data exchange, which may refuse and keep the
// sheet open) and then exchange(true).
//
// The sheet's buttons are "OK" (string 59862), "Cancel" (59864) and, for a sheet made with
// Apply, "Apply" (59863, command 12321), disabled until a page is marked modified.
#pragma once

#include "platform/ui/propsheet.h"

namespace tn::setup {

class CPrpPageBase : public tn::ui::CPropertyPage {
    Q_OBJECT
public:
    CPrpPageBase(const QString& title, int cx, int cy, std::span<const tn::ui::DlgItem> items);

    // Load (false): the model into the page's copies; save (true): the copies into the model. 1.
    virtual int exchange(bool save);
    // exchange(false), then the copies into the controls of a page with a window.
    void refresh();
    bool OnApply() override;
    // A change the user made: the page is modified unless it is still loading.
    void MarkModified();
    bool IsLoading() const { return loading_; }

protected:
    // Derived pages fill their lists first, then call this: exchange(false), the controls,
    // the loading flag cleared.
    bool OnInitDialog() override;

private:
    bool loading_ = true;
};

class CPrpSheetBase : public tn::ui::CPropertySheet {
    Q_OBJECT
public:
    CPrpSheetBase(const QString& caption, bool withApply, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    bool withApply_;
};

} // namespace tn::setup
