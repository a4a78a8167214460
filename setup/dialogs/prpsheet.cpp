/*
 * Supplies the shared base of the condition dialogs: access to the active document, pages that
 * pass values between model, copies and controls, and the closing steps of modal dialogs. Data
 * goes from the model through exchange(false) to the controls, and back through UpdateData(true)
 * and exchange(true).
 */
#include "setup/dialogs/prpsheet.h"

#include "platform/ui/mdiframe.h"
#include "platform/ui/stringtable.h"
#include "setup/document/tqgeomdoc.h"

#include <QPushButton>

namespace tn::setup {

namespace {

enum : unsigned { IDS_SHEET_OK = 59862, IDS_SHEET_APPLY = 59863, IDS_SHEET_CANCEL = 59864 };

// Function-local statics register the strings once, however many sheets are made, and keep the
// table alive behind the pointer handed over.
void AddSheetStrings() {
    static const tn::ui::StringTable table{
        {IDS_SHEET_OK, "OK"},
        {IDS_SHEET_APPLY, "Apply"},
        {IDS_SHEET_CANCEL, "Cancel"},
    };
    static const bool added = (tn::ui::AddLibraryStrings(&table), true);
    (void)added;
}

CTQGeomDoc* (*g_activeDocLookup)() = nullptr;

} // namespace

void SetActiveModelDocLookup(CTQGeomDoc* (*lookup)()) {
    g_activeDocLookup = lookup;
}

CTQGeomDoc* GetActiveModelDoc() {
    return g_activeDocLookup ? g_activeDocLookup() : nullptr;
}

// Can be null even with an active document, when that document has no set-up data.
CPrepData* GetActivePrepData() {
    CTQGeomDoc* doc = GetActiveModelDoc();
    return doc ? doc->model.prepData.get() : nullptr;
}

CPrpPageBase::CPrpPageBase(const QString& title, int cx, int cy, std::span<const tn::ui::DlgItem> items)
    : CPropertyPage(title, cx, cy, items) {}

int CPrpPageBase::exchange(bool) {
    return 1;
}

void CPrpPageBase::refresh() {
    exchange(false);
    if (HasWindow()) UpdateData(false);
}

// The controls must reach the copies before the copies reach the model. A page without a window
// skips the first step and saves its copies as they are.
bool CPrpPageBase::OnApply() {
    if (HasWindow() && !UpdateData(true)) return false;
    return exchange(true) != 0;
}

void CPrpPageBase::MarkModified() {
    if (!loading_) SetModified(true);
}

bool CPrpPageBase::OnInitDialog() {
    exchange(false);
    CPropertyPage::OnInitDialog();
    // Cleared last, so control changes during the filling do not mark the page modified.
    loading_ = false;
    return true;
}

CPrpSheetBase::CPrpSheetBase(const QString& caption, bool withApply, QWidget* parent, tn::ui::CDocument* document)
    : CPropertySheet(caption, parent), withApply_(withApply) {
    AddSheetStrings();
    SetWritesModel(true, document);
}

bool CPrpSheetBase::OnInitDialog() {
    // The button labels come from the strings registered in the constructor.
    RemoveButtons();
    AddButton(tn::ui::LoadString(IDS_SHEET_OK), tn::ui::IDOK);
    AddButton(tn::ui::LoadString(IDS_SHEET_CANCEL), tn::ui::IDCANCEL);
    if (withApply_) AddApplyButton(tn::ui::LoadString(IDS_SHEET_APPLY));
    SetDefaultButton(tn::ui::IDOK);
    return CPropertySheet::OnInitDialog();
}

void CBaseDlgEx::OnOK() {
    if (UpdateData(true)) EndOK();
}

void CBaseDlgEx::EndOK() {
    MarkDocumentModified();
    EndDialog(tn::ui::IDOK);
}

void CBaseDlgEx::MarkDocumentModified() {
    // QPointer turns null when its document is destroyed, and the active document is then used
    // instead.
    if (tn::ui::CDocument* doc = document_ ? document_.data() : tn::ui::ActiveDocument()) doc->SetModifiedFlag(true);
}

// Gives six significant digits: 1234567 becomes 1.23457e+06.
QString FormatG(float value) {
    return QString::asprintf("%g", double(value));
}

} // namespace tn::setup
