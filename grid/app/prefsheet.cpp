#include "grid/app/prefsheet.h"

#include "grid/app/resource.h"
#include "grid/core/preference.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QComboBox>
#include <QPushButton>

namespace tn::grid {

using namespace tn::ui;

namespace {

constexpr int kApply = 12321;

const DlgItem kColorItems[] = {
    {Ctl::Group, IDC_STATIC, "Background", 7, 7, 186, 30},
    {Ctl::Static, IDC_STATIC, "Choose background color", 14, 19, 120, 10},
    {Ctl::Custom, 1005, "", 140, 17, 45, 14},
    {Ctl::Group, IDC_STATIC, "Edge Line", 7, 41, 186, 30},
    {Ctl::Static, IDC_STATIC, "Choose edge line color", 14, 53, 120, 10},
    {Ctl::Custom, 1006, "", 140, 51, 45, 14},
    {Ctl::Group, IDC_STATIC, "Selected Cell", 7, 75, 186, 30},
    {Ctl::Static, IDC_STATIC, "Choose selected cell color", 14, 87, 120, 10},
    {Ctl::Custom, 1007, "", 140, 85, 45, 14},
    {Ctl::Group, IDC_STATIC, "Section", 7, 109, 186, 30},
    {Ctl::Static, IDC_STATIC, "Choose section edge color", 14, 121, 120, 10},
    {Ctl::Custom, 1009, "", 140, 119, 45, 14},
};

const DlgItem kMiscItems[] = {
    {Ctl::Static, IDC_STATIC, "Determine the size of the section movemoment.", 7, 7, 186, 10},
    {Ctl::Static, IDC_STATIC, "Step Size :", 7, 25, 50, 10},
    {Ctl::DropList, IDC_STEP_COMBO, "", 60, 23, 60, 120},
};

CColorPicker* Picker(Dialog* page, int id) {
    return page->GetDlgItemAs<CColorPicker>(id);
}

} // namespace

void CPrpPageBase::refresh() {
    exchange(false);
    if (HasWindow()) UpdateData(false);
}

int CPrpPageBase::exchange(bool) {
    return 1;
}

void CPrpPageBase::MarkModified() {
    SetModified(true);
    if (onModified) onModified();
}

bool CPrpPageBase::OnApply() {
    exchange(true);
    return true;
}

CPrefColorTab::CPrefColorTab() : CPrpPageBase("Color", 200, 146, kColorItems) {
    for (int id : {1005, 1006, 1007, 1009}) {
        auto* picker = new CColorPicker;
        UseControl(id, picker);
        connect(picker, &CColorPicker::colorChanged, this, [this](uint32_t) {
            if (!suppress_) MarkModified();
        });
    }
}

bool CPrefColorTab::OnInitDialog() {
    CPrpPageBase::OnInitDialog();
    suppress_ = true;
    exchange(false);
    suppress_ = false;
    return true;
}

int CPrefColorTab::exchange(bool save) {
    CPreference& p = CPreference::Instance();
    if (!HasWindow()) return 1;
    if (save) {
        p.background = Picker(this, 1005)->GetColor();
        p.line = Picker(this, 1006)->GetColor();
        p.pick = Picker(this, 1007)->GetColor();
        p.sectionEdge = Picker(this, 1009)->GetColor();
    } else {
        Picker(this, 1005)->SetColor(p.background);
        Picker(this, 1006)->SetColor(p.line);
        Picker(this, 1007)->SetColor(p.pick);
        Picker(this, 1009)->SetColor(p.sectionEdge);
    }
    return 1;
}

CPrefAdvDlg::CPrefAdvDlg() : CPrpPageBase("Misc.", 200, 146, kMiscItems) {
    On(Notify::SelChange, IDC_STEP_COMBO, [this] {
        auto* combo = GetDlgItemAs<QComboBox>(IDC_STEP_COMBO);
        if (combo && combo->currentIndex() != index && !suppress_) MarkModified();
    });
}

bool CPrefAdvDlg::OnInitDialog() {
    CPrpPageBase::OnInitDialog();
    suppress_ = true;
    auto* combo = GetDlgItemAs<QComboBox>(IDC_STEP_COMBO);
    for (int i = 1; i <= 10; ++i)
        combo->addItem(QString::asprintf("%d", i));
    exchange(false);
    combo->setCurrentIndex(index);
    suppress_ = false;
    return true;
}

int CPrefAdvDlg::exchange(bool save) {
    CPreference& p = CPreference::Instance();
    auto* combo = HasWindow() ? GetDlgItemAs<QComboBox>(IDC_STEP_COMBO) : nullptr;
    if (save) {
        if (combo) index = combo->currentIndex();
        p.sectionStep = index + 1;
    } else {
        index = p.sectionStep - 1;
    }
    return 1;
}

CPrpSheetBase::CPrpSheetBase(QWidget* parent) : CPropertySheet(LoadString(IDS_PREFERENCE), parent) {
    AddPage(&colorPage);
    AddPage(&miscPage);
}

bool CPrpSheetBase::OnInitDialog() {
    if (!CPropertySheet::OnInitDialog()) return false;
    RemoveButtons();
    AddButton(LoadString(IDS_OK), IDOK);
    AddButton(LoadString(IDS_CANCEL), IDCANCEL);
    QPushButton* apply = AddButton(LoadString(IDS_APPLY), kApply);
    SetDefaultButton(IDOK);
    apply->setEnabled(false);
    OnButton(kApply, [this] {
        for (int i = 0; i < GetPageCount(); ++i) {
            auto* page = static_cast<CPrpPageBase*>(GetPage(i));
            if (page->HasWindow()) page->OnApply();
            page->SetModified(false);
        }
        GetButton(kApply)->setEnabled(false);
    });
    for (CPrpPageBase* page : {static_cast<CPrpPageBase*>(&colorPage), static_cast<CPrpPageBase*>(&miscPage)})
        page->onModified = [this] { GetButton(kApply)->setEnabled(true); };
    return true;
}

int RunPreferenceSheet(QWidget* parent) {
    CPrpSheetBase sheet(parent);
    return sheet.DoModal();
}

} // namespace tn::grid
