#include "view/app/prefpages.h"

#include "platform/ui/colorpicker.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/ownermsg.h"
#include "platform/ui/stringtable.h"
#include "view/app/strings.h"

#include "common/controls/spinctrl.h"

#include <QLineEdit>
#include <QSlider>

namespace tn::view {

using namespace tn::ui;

namespace {

CColorPicker* Picker(Dialog& d, int id) {
    return d.GetDlgItemAs<CColorPicker>(id);
}

void SwapPicker(Dialog& d, int id, uint32_t& value, int save) {
    CColorPicker* p = Picker(d, id);
    if (!p) return;
    if (save)
        value = p->GetColor();
    else
        p->SetColor(value);
}

const DlgItem kColorItems[] = {
    {Ctl::Group, IDC_STATIC, "Background", 7, 7, 206, 40},
    {Ctl::Static, IDC_STATIC, "Color", 15, 21, 60, 8},
    {Ctl::Custom, CDlgPreferenceColor::IDC_BACKGROUND, "", 80, 18, 40, 14},
    {Ctl::Check, CDlgPreferenceColor::IDC_GRADIENT, "Use Gradient Color", 130, 20, 80, 10},
    {Ctl::Group, IDC_STATIC, "Entity", 7, 52, 206, 86},
    {Ctl::Static, IDC_STATIC, "Edge", 15, 67, 60, 8},
    {Ctl::Custom, CDlgPreferenceColor::IDC_EDGE, "", 80, 64, 40, 14},
    {Ctl::Static, IDC_STATIC, "Mesh", 15, 85, 60, 8},
    {Ctl::Custom, CDlgPreferenceColor::IDC_MESH, "", 80, 82, 40, 14},
    {Ctl::Static, IDC_STATIC, "Surface", 15, 103, 60, 8},
    {Ctl::Custom, CDlgPreferenceColor::IDC_SURFACE, "", 80, 100, 40, 14},
    {Ctl::Static, IDC_STATIC, "Opacity", 15, 121, 60, 8},
    {Ctl::Static, IDC_STATIC, "1", 72, 121, 6, 8},
    {Ctl::Custom, CDlgPreferenceColor::IDC_OPACITY, "", 80, 118, 100, 14},
    {Ctl::Static, IDC_STATIC, "10", 184, 121, 12, 8},
};

const DlgItem kColor2Items[] = {
    {Ctl::Group, IDC_STATIC, "Section", 7, 7, 206, 40},
    {Ctl::Check, CDlgPreferenceColor2::IDC_AUTO_COLOR, "Use Auto Color", 15, 20, 80, 10},
    {Ctl::Static, IDC_STATIC, "Edge Color", 100, 21, 50, 8},
    {Ctl::Custom, CDlgPreferenceColor2::IDC_SECTION_EDGE, "", 155, 18, 40, 14},
    {Ctl::Group, IDC_STATIC, "Free Surface", 7, 52, 206, 40},
    {Ctl::Static, IDC_STATIC, "Color", 15, 67, 40, 8},
    {Ctl::Custom, CDlgPreferenceColor2::IDC_FREESURFACE, "", 55, 64, 40, 14},
    {Ctl::Static, IDC_STATIC, "Width", 105, 67, 30, 8},
    {Ctl::Edit, CDlgPreferenceColor2::IDC_EDGE_WIDTH, "", 140, 64, 30, 14, DS_NUMBER},
    {Ctl::Custom, CDlgPreferenceColor2::IDC_EDGE_SPIN, "", 171, 64, 10, 14},
    {Ctl::Group, IDC_STATIC, "Result", 7, 97, 206, 40},
    {Ctl::Check, CDlgPreferenceColor2::IDC_SINGLE_COLOR, "Use Single Color", 15, 110, 80, 10},
    {Ctl::Static, IDC_STATIC, "Sequence", 100, 111, 50, 8},
    {Ctl::Custom, CDlgPreferenceColor2::IDC_SEQUENCE, "", 155, 108, 40, 14},
};

const DlgItem kMiscItems[] = {
    {Ctl::Group, IDC_STATIC, "Auto Report", 7, 7, 206, 50},
    {Ctl::Static, IDC_STATIC, "PowerPoint Template", 15, 20, 120, 8},
    {Ctl::Edit, CDlgPreferenceMisc::IDC_TEMPLATE, "", 15, 32, 150, 14},
    {Ctl::Button, CDlgPreferenceMisc::IDC_BROWSE, "Browse", 170, 32, 38, 14},
};

} // namespace

// ---- CPrpPagePref -------------------------------------------------------------------------

CPrpPagePref::CPrpPagePref(const QString& title, int cx, int cy, std::span<const DlgItem> items)
    : CPropertyPage(title, cx, cy, items) {}

bool CPrpPagePref::OnApply() {
    Exchange(CPreference::Instance(), 1);
    return true;
}

bool CPrpPagePref::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    Exchange(CPreference::Instance(), 0);
    UpdateDependents();
    initializing_ = false;
    return true;
}

void CPrpPagePref::Changed() {
    if (!initializing_) SetModified(true);
}

void CPrpPagePref::RepaintActiveView() {
    if (auto* frame = qobject_cast<CMDIFrameWnd*>(MainWindow()))
        if (CView* view = frame->GetActiveView()) view->repaint();
}

void ResetPageToDefaults(CPrpPagePref& page) {
    CPreference defaults = CPreference::Defaults();
    page.Exchange(defaults, 0);
    if (page.HasWindow()) page.update();
}

// ---- " Color1 " ---------------------------------------------------------------------------

CDlgPreferenceColor::CDlgPreferenceColor() : CPrpPagePref(" Color1 ", 220, 145, kColorItems) {
    for (int id : {IDC_BACKGROUND, IDC_EDGE, IDC_MESH, IDC_SURFACE}) {
        auto* picker = new CColorPicker;
        UseControl(id, picker);
        connect(picker, &CColorPicker::colorChanged, this, [this] { Changed(); });
    }
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(1, 10);
    UseControl(IDC_OPACITY, slider);
    connect(slider, &QSlider::valueChanged, this, [this] { Changed(); });
    On(Notify::Clicked, IDC_GRADIENT, [this] { Changed(); });
}

void CDlgPreferenceColor::Exchange(CPreference& r, int save) {
    uint32_t background = r.m_colBackground;
    SwapPicker(*this, IDC_BACKGROUND, background, save);
    SwapPicker(*this, IDC_EDGE, r.m_colEdge, save);
    SwapPicker(*this, IDC_MESH, r.m_colMesh, save);
    SwapPicker(*this, IDC_SURFACE, r.m_colSurface, save);
    auto* slider = GetDlgItemAs<QSlider>(IDC_OPACITY);
    if (save) {
        r.SetBackground(background);
        r.m_bGradient = IsDlgButtonChecked(IDC_GRADIENT) == 1;
        if (slider) r.m_nOpacity = slider->value();
        RepaintActiveView();
    } else {
        CheckDlgButton(IDC_GRADIENT, r.m_bGradient ? 1 : 0);
        if (slider) slider->setValue(r.m_nOpacity);
    }
}

// ---- " Color2 " ---------------------------------------------------------------------------

CDlgPreferenceColor2::CDlgPreferenceColor2() : CPrpPagePref(" Color2 ", 220, 145, kColor2Items) {
    for (int id : {IDC_SECTION_EDGE, IDC_FREESURFACE, IDC_SEQUENCE}) {
        auto* picker = new CColorPicker;
        UseControl(id, picker);
        connect(picker, &CColorPicker::colorChanged, this, [this] { Changed(); });
    }
    UseControl(IDC_EDGE_SPIN, new CTnSpinButtonCtrl);
    On(Notify::EditChange, IDC_EDGE_WIDTH, [this] { Changed(); });
    // The check boxes enable their pickers.
    On(Notify::Clicked, IDC_AUTO_COLOR, [this] {
        UpdateDependents();
        Changed();
    });
    On(Notify::Clicked, IDC_SINGLE_COLOR, [this] {
        UpdateDependents();
        Changed();
    });
}

bool CDlgPreferenceColor2::OnInitDialog() {
    if (auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(IDC_EDGE_SPIN)) {
        spin->SetRange(0, 10);
        spin->SetBuddy(GetDlgItemAs<QLineEdit>(IDC_EDGE_WIDTH));
    }
    return CPrpPagePref::OnInitDialog();
}

void CDlgPreferenceColor2::UpdateDependents() {
    EnableDlgItem(IDC_SECTION_EDGE, IsDlgButtonChecked(IDC_AUTO_COLOR) != 1);
    EnableDlgItem(IDC_SEQUENCE, IsDlgButtonChecked(IDC_SINGLE_COLOR) == 1);
}

void CDlgPreferenceColor2::Exchange(CPreference& r, int save) {
    SwapPicker(*this, IDC_SECTION_EDGE, r.m_colSectionEdge, save);
    SwapPicker(*this, IDC_FREESURFACE, r.m_colFreesurfaceLine, save);
    SwapPicker(*this, IDC_SEQUENCE, r.m_colSequence, save);
    if (save) {
        r.m_bRecognitionColor = IsDlgButtonChecked(IDC_AUTO_COLOR) == 1;
        r.m_bSequenceSingleColor = IsDlgButtonChecked(IDC_SINGLE_COLOR) == 1;
        // Only a whole number from 0 to 10 is taken; anything else keeps the stored width.
        bool ok = false;
        const int width = GetDlgItemInt(IDC_EDGE_WIDTH, &ok);
        if (ok && width >= 0 && width <= 10) r.SetEdgeWidth(width);
        RepaintActiveView();
    } else {
        CheckDlgButton(IDC_AUTO_COLOR, r.m_bRecognitionColor ? 1 : 0);
        CheckDlgButton(IDC_SINGLE_COLOR, r.m_bSequenceSingleColor ? 1 : 0);
        SetDlgItemInt(IDC_EDGE_WIDTH, r.m_nFreesurfaceLineWidth);
        if (auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(IDC_EDGE_SPIN))
            spin->SetPos(r.m_nFreesurfaceLineWidth);
        UpdateDependents();
    }
}

// ---- " Misc " -----------------------------------------------------------------------------

CDlgPreferenceMisc::CDlgPreferenceMisc() : CPrpPagePref(" Misc ", 220, 145, kMiscItems) {
    On(Notify::EditChange, IDC_TEMPLATE, [this] { Changed(); });
    On(Notify::Clicked, IDC_BROWSE, [this] {
        const QString path = GetOpenFileName(this, "*.pot", "PowerPoint Template File(*.pot)|*.pot||",
                                             OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
        if (!path.isEmpty()) SetDlgItemText(IDC_TEMPLATE, path);
    });
}

void CDlgPreferenceMisc::Exchange(CPreference& r, int save) {
    if (save) {
        r.m_strTemplatePath = GetDlgItemText(IDC_TEMPLATE).toStdString();
        RepaintActiveView();
    } else {
        SetDlgItemText(IDC_TEMPLATE, QString::fromStdString(r.m_strTemplatePath));
    }
}

// ---- the sheet ----------------------------------------------------------------------------

CPrpSheetPref::CPrpSheetPref(QWidget* parent) : CPropertySheet(LoadString(IDS_PREFERENCE), parent) {
    AddPage(&m_pageColor);
    AddPage(&m_pageColor2);
    AddPage(&m_pageMisc);
    OnButton(ID_SET_DEFAULT, [this] {
        for (CPrpPagePref* page :
             {static_cast<CPrpPagePref*>(&m_pageColor), static_cast<CPrpPagePref*>(&m_pageColor2),
              static_cast<CPrpPagePref*>(&m_pageMisc)})
            if (page->HasWindow()) ResetPageToDefaults(*page);
    });
}

CPrpSheetPref::~CPrpSheetPref() = default;

bool CPrpSheetPref::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    for (int i = 0; i < GetPageCount(); ++i)
        GetPage(i)->EnsureWindow();
    RemoveButtons();
    AddButton(LoadString(IDS_SET_DEFAULT), ID_SET_DEFAULT);
    AddButton(LoadString(IDS_OK), IDOK);
    AddButton(LoadString(IDS_CANCEL), IDCANCEL);
    SetDefaultButton(IDOK);
    return true;
}

} // namespace tn::view
