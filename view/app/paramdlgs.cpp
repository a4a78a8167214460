#include "view/app/paramdlgs.h"

#include "platform/base/numfmt.h"
#include "platform/base/settings.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "view/app/controls.h"
#include "view/results/resultproject.h"

#include <QHeaderView>
#include <QTabBar>

#include <filesystem>
#include <memory>

namespace tn::view {

using namespace tn::ui;

namespace {

// ---- editors -------------------------------------------------------------------------------

const DlgItem kAbcItems[] = {
    {Ctl::Static, IDC_STATIC, "Title", 7, 9, 30, 8},
    {Ctl::Edit, CDlgABC::IDC_TITLE, "", 40, 7, 150, 12},
    {Ctl::Static, IDC_STATIC, "a", 7, 27, 30, 8},
    {Ctl::Edit, CDlgABC::IDC_A, "", 40, 25, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "b", 7, 43, 30, 8},
    {Ctl::Edit, CDlgABC::IDC_B, "", 40, 41, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "c", 7, 59, 30, 8},
    {Ctl::Edit, CDlgABC::IDC_C, "", 40, 57, 60, 12, DS_RIGHT},
    {Ctl::Static, CDlgABC::IDC_PICTURE, "", 110, 25, 120, 44},
    {Ctl::DefButton, IDOK, "OK", 125, 78, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 180, 78, 50, 14},
};

const DlgItem kMlsItems[] = {
    {Ctl::Static, IDC_STATIC, "Title", 7, 9, 30, 8},
    {Ctl::Edit, CCombineCMLS::IDC_TITLE, "", 40, 7, 190, 12},
    {Ctl::Static, IDC_STATIC, "m", 7, 27, 30, 8},
    {Ctl::Edit, CCombineCMLS::IDC_M, "", 40, 25, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "a", 7, 43, 30, 8},
    {Ctl::Edit, CCombineCMLS::IDC_A, "", 40, 41, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "b", 7, 59, 30, 8},
    {Ctl::Edit, CCombineCMLS::IDC_B, "", 40, 57, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "c", 7, 75, 30, 8},
    {Ctl::Edit, CCombineCMLS::IDC_C, "", 40, 73, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "* a + b + c = 1.0", 7, 90, 100, 8},
    {Ctl::Static, IDC_STATIC, "Maximum Correcting factor", 7, 106, 100, 8},
    {Ctl::Edit, 1069, "", 110, 104, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Minimum Correcting factor", 7, 122, 100, 8},
    {Ctl::Edit, 1070, "", 110, 120, 60, 12, DS_RIGHT},
    {Ctl::Static, 1085, "", 110, 25, 120, 60},
    {Ctl::DefButton, IDOK, "OK", 125, 142, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 180, 142, 50, 14},
};

const DlgItem kSdasItems[] = {
    {Ctl::Static, IDC_STATIC, "Title", 7, 9, 30, 8},
    {Ctl::Edit, CDlgSDAS::IDC_TITLE, "", 40, 7, 150, 12},
    {Ctl::Static, IDC_STATIC, "b", 7, 27, 30, 8},
    {Ctl::Edit, CDlgSDAS::IDC_B, "", 40, 25, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "n", 7, 43, 30, 8},
    {Ctl::Edit, CDlgSDAS::IDC_N, "", 40, 41, 60, 12, DS_RIGHT},
    {Ctl::Static, 1085, "", 110, 25, 120, 30},
    {Ctl::DefButton, IDOK, "OK", 125, 62, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 180, 62, 50, 14},
};

// The pictures of the relations are their formulas.
const char* const kVickersRelation = "Hv = a + b \xc2\xb7 d^c\n(d: grain size, cm)";
const char* const kTensileRelation = "\xcf\x83 = a + b \xc2\xb7 d^c  (MPa)\n(d: grain size, cm)";
const char* const kElongationRelation = "\xce\xb5 = a - b \xc2\xb7 d^c  (%), at least 0\n(d: grain size, cm)";
const char* const kLengthRelation =
    "\xce\xbb = m \xc2\xb7 lc^a \xc2\xb7 lt^b \xc2\xb7 d0^c\n(lc, lt: solute and thermal diffusion "
    "lengths, d0: capillarity length)";
const char* const kSdasRelation = "SDAS = b \xc2\xb7 X^n\n(X: local solidification time, sec)";

// ---- list dialogs ----------------------------------------------------------------------------

const DlgItem kMechanicalItems[] = {
    {Ctl::Custom, CParamSetsDlg::IDC_TABS, "", 7, 7, 430, 14},
    {Ctl::Custom, CMechanicalParamDlg::IDC_VICKERS, "", 7, 22, 430, 120},
    {Ctl::Custom, CMechanicalParamDlg::IDC_TENSILE, "", 7, 22, 430, 120},
    {Ctl::Custom, CMechanicalParamDlg::IDC_ELONGATION, "", 7, 22, 430, 120},
    {Ctl::Static, CMechanicalParamDlg::IDC_PICTURE_VICKERS, "", 7, 148, 250, 30},
    {Ctl::Static, CMechanicalParamDlg::IDC_PICTURE_TENSILE, "", 7, 148, 250, 30},
    {Ctl::Static, CMechanicalParamDlg::IDC_PICTURE_ELONGATION, "", 7, 148, 250, 30},
    {Ctl::Button, CParamSetsDlg::IDC_OPEN, "Open", 7, 186, 50, 14},
    {Ctl::Button, CParamSetsDlg::IDC_SAVE, "Save", 62, 186, 50, 14},
    {Ctl::Button, CParamSetsDlg::IDC_CLEAR, "Clear", 117, 186, 50, 14},
    {Ctl::DefButton, IDOK, "Apply", 332, 186, 50, 14},
    {Ctl::Button, IDCANCEL, "Exit", 387, 186, 50, 14},
};

const DlgItem kMicrostructureItems[] = {
    {Ctl::Custom, CParamSetsDlg::IDC_TABS, "", 7, 7, 430, 14},
    {Ctl::Custom, CMicrostructureParamDlg::IDC_LENGTH_SCALE, "", 7, 22, 430, 120},
    {Ctl::Custom, CMicrostructureParamDlg::IDC_SDAS, "", 7, 22, 430, 120},
    {Ctl::Static, CMicrostructureParamDlg::IDC_PICTURE_LENGTH, "", 7, 148, 300, 30},
    {Ctl::Static, CMicrostructureParamDlg::IDC_PICTURE_SDAS, "", 7, 148, 300, 30},
    {Ctl::Button, CParamSetsDlg::IDC_OPEN, "Open", 7, 186, 50, 14},
    {Ctl::Button, CParamSetsDlg::IDC_SAVE, "Save", 62, 186, 50, 14},
    {Ctl::Button, CParamSetsDlg::IDC_CLEAR, "Clear", 117, 186, 50, 14},
    {Ctl::DefButton, IDOK, "Apply", 332, 186, 50, 14},
    {Ctl::Button, IDCANCEL, "Exit", 387, 186, 50, 14},
};

// The rows checked at the last "Apply", for the whole run of the program.
int g_mechanicalChecked[3] = {-1, -1, -1};
int g_microstructureChecked[2] = {-1, -1};

QString F(float v) {
    return QString::fromStdString(tn::FormatC("%f", double(v)));
}

} // namespace

CDlgABC::CDlgABC(const QString& caption, const char* relation, QWidget* parent)
    : Dialog(caption, 237, 99, kAbcItems, parent), relation_(QString::fromUtf8(relation)) {}

bool CDlgABC::OnInitDialog() {
    SetDlgItemText(IDC_PICTURE, relation_);
    UpdateData(false);
    return true;
}

void CDlgABC::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_TITLE, m_strTitle);
    DDX_Text(dx, IDC_A, m_a);
    DDX_Text(dx, IDC_B, m_b);
    DDX_Text(dx, IDC_C, m_c);
}

CDlgVickers::CDlgVickers(QWidget* parent) : CDlgABC("Vickers Hardness", kVickersRelation, parent) {}
CDlgYeildStress::CDlgYeildStress(QWidget* parent) : CDlgABC("Tensile Strength", kTensileRelation, parent) {}
CDlgElongation::CDlgElongation(QWidget* parent) : CDlgABC("Elongation", kElongationRelation, parent) {}

CCombineCMLS::CCombineCMLS(QWidget* parent)
    : Dialog("Combine Microstructure Length Scale", 237, 163, kMlsItems, parent) {}

bool CCombineCMLS::OnInitDialog() {
    SetDlgItemText(1085, QString::fromUtf8(kLengthRelation));
    if (auto* picture = GetDlgItem(1085)) picture->setProperty("wordWrap", true);
    UpdateData(false);
    return true;
}

void CCombineCMLS::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_TITLE, m_strTitle);
    DDX_Text(dx, IDC_M, m_m);
    DDX_Text(dx, IDC_A, m_a);
    DDV_MinMaxFloat(dx, m_a, 0.0f, 100.0f);
    DDX_Text(dx, IDC_B, m_b);
    DDV_MinMaxFloat(dx, m_b, 0.0f, 100.0f);
    DDX_Text(dx, IDC_C, m_c);
    DDV_MinMaxFloat(dx, m_c, 0.0f, 100.0f);
    DDX_Text(dx, IDC_MAX_FACTOR, m_fMax);
    DDX_Text(dx, IDC_MIN_FACTOR, m_fMin);
}

void CCombineCMLS::OnOK() {
    if (!UpdateData(true)) return;
    // Typed decimals rarely add up to 1 exactly in floats (0.01 + 0.78 + 0.21 gives
    // 0.99999994): the sum is held to 1 within a rounding step.
    if (!IsExponentSumOne(m_a, m_b, m_c)) {
        AfxMessageBox("Please change input values to satisfy 'a + b + c = 1'.");
        return;
    }
    EndDialog(IDOK);
}

CDlgSDAS::CDlgSDAS(QWidget* parent) : Dialog("SDAS", 237, 83, kSdasItems, parent) {}

bool CDlgSDAS::OnInitDialog() {
    SetDlgItemText(1085, QString::fromUtf8(kSdasRelation));
    UpdateData(false);
    return true;
}

void CDlgSDAS::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_TITLE, m_strTitle);
    DDX_Text(dx, IDC_B, m_b);
    DDX_Text(dx, IDC_N, m_n);
    DDV_MinMaxFloat(dx, m_n, 0.0f, 50.0f);
}

// ---- CParamSetsDlg ---------------------------------------------------------------------------

CParamSetsDlg::CParamSetsDlg(const QString& caption, std::span<const DlgItem> items,
                             std::vector<TabSpec> tabs, tn::SettingsStore* settings,
                             const char* registryValue, const char* filter, QWidget* parent)
    : Dialog(caption, 444, 207, items, parent), settings_(settings), registryValue_(registryValue),
      tabs_(std::move(tabs)), available_(tabs_.size(), 0), filter_(filter) {
    auto* bar = new QTabBar;
    UseControl(IDC_TABS, bar);
    connect(bar, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab >= 0) ShowTab(tab);
    });
    for (const TabSpec& t : tabs_) {
        auto* list = new CContextListCtrl;
        UseControl(t.list, list);
    }
    OnMessage(CContextListCtrl::kAdd, [this](intptr_t, intptr_t) -> intptr_t {
        OnAdd();
        return 0;
    });
    OnMessage(CContextListCtrl::kEdit, [this](intptr_t row, intptr_t) -> intptr_t {
        OnEdit(int(row));
        return 0;
    });
    OnMessage(CContextListCtrl::kDelete, [this](intptr_t row, intptr_t) -> intptr_t {
        OnDelete(int(row));
        return 0;
    });
    OnMessage(CContextListCtrl::kDeleteAll, [this](intptr_t, intptr_t) -> intptr_t {
        OnDeleteAll();
        return 0;
    });
    OnMessage(CContextListCtrl::kRowChanged, [this](intptr_t, intptr_t) -> intptr_t {
        UpdateApply();
        return 0;
    });
    On(Notify::Clicked, IDC_SAVE, [this] { OnSave(); });
    On(Notify::Clicked, IDC_OPEN, [this] { OnOpen(); });
    On(Notify::Clicked, IDC_CLEAR, [this] { OnClear(); });
}

CContextListCtrl* CParamSetsDlg::List(int tab) {
    if (tab < 0 || tab >= TabCount()) return nullptr;
    return GetDlgItemAs<CContextListCtrl>(tabs_[size_t(tab)].list);
}

int CParamSetsDlg::CurrentTab() const {
    auto* bar = const_cast<CParamSetsDlg*>(this)->GetDlgItemAs<QTabBar>(IDC_TABS);
    return bar ? bar->currentIndex() : 0;
}

void CParamSetsDlg::SelectTab(int tab) {
    if (tab < 0 || tab >= TabCount()) return;
    auto* bar = GetDlgItemAs<QTabBar>(IDC_TABS);
    if (bar->currentIndex() != tab)
        bar->setCurrentIndex(tab); // shows it
    else
        ShowTab(tab);
}

std::string CParamSetsDlg::StartPath() {
    std::string stored;
    if (settings_) settings_->getString("Paths", registryValue_, stored);
    return stored;
}

bool CParamSetsDlg::OnInitDialog() {
    auto* bar = GetDlgItemAs<QTabBar>(IDC_TABS);
    bar->blockSignals(true);
    for (const TabSpec& t : tabs_)
        bar->addTab(t.name);
    bar->blockSignals(false);
    for (int tab = 0; tab < TabCount(); ++tab) {
        CContextListCtrl* list = List(tab);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSortingEnabled(false);
        list->header()->setSectionsClickable(false);
        for (const Column& c : tabs_[size_t(tab)].columns)
            list->InsertColumn(list->GetColumnCount(), c.title, c.width);
    }
    for (const TabSpec& t : tabs_)
        SetDlgItemText(t.picture, QString::fromUtf8(t.relation));
    path = StartPath();
    if (!path.empty()) ReadFile(path);
    const CResultProject* p = theResultProject;
    for (int tab = 0; tab < TabCount(); ++tab)
        available_[size_t(tab)] = p && p->IsResultAvailable(tabs_[size_t(tab)].resultType, 0, 0) == 1 ? 1 : 0;
    for (int tab = 0; tab < TabCount(); ++tab) {
        const int r = Remembered(tab);
        if (r != -1 && r < RecordCount(tab)) List(tab)->SetCheck(r, true);
    }
    const int tab = initialTab >= 0 && initialTab < TabCount() ? initialTab : 0;
    bar->blockSignals(true);
    bar->setCurrentIndex(tab);
    bar->blockSignals(false);
    ShowTab(tab);
    return true;
}

void CParamSetsDlg::ShowTab(int tab) {
    for (int t = 0; t < TabCount(); ++t) {
        ShowDlgItem(tabs_[size_t(t)].list, t == tab);
        ShowDlgItem(tabs_[size_t(t)].picture, t == tab);
    }
    UpdateApply();
}

void CParamSetsDlg::UpdateApply() {
    const int tab = CurrentTab();
    CContextListCtrl* list = List(tab);
    EnableDlgItem(IDOK, Available(tab) && list && GetFirstCheckedItem(*list) >= 0);
}

void CParamSetsDlg::SetRowTexts(int tab, int row) {
    CContextListCtrl* list = List(tab);
    const std::vector<QString> texts = RowTexts(tab, row);
    for (size_t c = 0; c < texts.size(); ++c)
        list->SetItemText(row, int(c) + 1, texts[c]);
}

void CParamSetsDlg::AddRow(int tab, int row) {
    CContextListCtrl* list = List(tab);
    const int r = list->InsertCheckItem(row, QString());
    SetRowTexts(tab, r);
}

void CParamSetsDlg::FillLists() {
    for (int tab = 0; tab < TabCount(); ++tab) {
        CContextListCtrl* list = List(tab);
        list->blockSignals(true);
        list->DeleteAllItems();
        for (int row = 0; row < RecordCount(tab); ++row)
            AddRow(tab, row);
        list->blockSignals(false);
    }
    UpdateApply();
}

bool CParamSetsDlg::ReadFile(const std::string& file) {
    if (!ReadLists(file)) return false;
    FillLists();
    return true;
}

bool CParamSetsDlg::WriteFile(const std::string& file) {
    const bool ok = WriteLists(file);
    // The titles may have been cut as written: the rows show them so.
    for (int tab = 0; tab < TabCount(); ++tab)
        for (int row = 0; row < RecordCount(tab) && row < List(tab)->GetItemCount(); ++row)
            SetRowTexts(tab, row);
    return ok;
}

void CParamSetsDlg::StopViews() {
    if (stopViews) stopViews();
}

void CParamSetsDlg::SaveFile() {
    if (!path.empty()) {
        WriteFile(path);
        return;
    }
    StopViews();
    const QString chosen = GetSaveFileName(this, QString(filter_).section('|', 1, 1), filter_);
    if (chosen.isEmpty()) return;
    path = chosen.toStdString();
    if (WriteFile(path))
        AfxMessageBox("The file is successfully saved.", MB_OK);
    else
        AfxMessageBox("Failed to save to a file.");
}

void CParamSetsDlg::OnSave() {
    SaveFile();
    if (settings_) settings_->setString("Paths", registryValue_, path);
}

void CParamSetsDlg::OnOpen() {
    StopViews();
    const QString chosen = GetOpenFileName(this, QString(filter_).section('|', 1, 1), filter_, 0);
    if (chosen.isEmpty()) return;
    path = chosen.toStdString();
    ReadFile(path);
}

void CParamSetsDlg::OnClear() {
    path.clear();
    for (int tab = 0; tab < TabCount(); ++tab)
        ClearRecords(tab);
    FillLists();
}

void CParamSetsDlg::OnAdd() {
    const int tab = CurrentTab();
    StopViews();
    if (!RunEditor(tab, -1)) return;
    const int row = RecordCount(tab) - 1;
    AddRow(tab, row);
    List(tab)->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateApply();
}

void CParamSetsDlg::OnEdit(int row) {
    const int tab = CurrentTab();
    if (row < 0 || row >= RecordCount(tab)) return;
    StopViews();
    if (!RunEditor(tab, row)) return;
    SetRowTexts(tab, row);
    List(tab)->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CParamSetsDlg::OnDelete(int row) {
    const int tab = CurrentTab();
    if (row < 0 || row >= RecordCount(tab)) return;
    EraseRecord(tab, row);
    List(tab)->DeleteItem(row);
    UpdateApply();
}

void CParamSetsDlg::OnDeleteAll() {
    const int tab = CurrentTab();
    ClearRecords(tab);
    List(tab)->DeleteAllItems();
    UpdateApply();
}

void CParamSetsDlg::OnOK() {
    // Enter reaches the default button even while it is disabled.
    if (QWidget* apply = GetDlgItem(IDOK); apply && !apply->isEnabled()) return;
    SaveFile();
    for (int tab = 0; tab < TabCount(); ++tab) {
        const int row = GetFirstCheckedItem(*List(tab));
        if (row >= 0 && row < RecordCount(tab)) {
            Remembered(tab) = row;
            SetOutput(tab, row);
        } else {
            SetOutput(tab, -1);
        }
    }
    if (settings_) settings_->setString("Paths", registryValue_, path);
    EndDialog(IDOK);
}

// ---- CMechanicalParamDlg ---------------------------------------------------------------------

CMechanicalParamDlg::CMechanicalParamDlg(tn::SettingsStore* settings, QWidget* parent)
    : CParamSetsDlg("Set Mechanical Property Parameter", kMechanicalItems,
                    {{"Vickers Hardness",
                      IDC_VICKERS,
                      IDC_PICTURE_VICKERS,
                      19,
                      kVickersRelation,
                      {{"", 20}, {"Title", 150}, {"a", 80}, {"b", 80}, {"c", 80}}},
                     {"Tensile Strength",
                      IDC_TENSILE,
                      IDC_PICTURE_TENSILE,
                      20,
                      kTensileRelation,
                      {{"", 20}, {"Title", 150}, {"a", 80}, {"b", 80}, {"c", 80}}},
                     {"Elongation",
                      IDC_ELONGATION,
                      IDC_PICTURE_ELONGATION,
                      21,
                      kElongationRelation,
                      {{"", 20}, {"Title", 150}, {"a", 80}, {"b", 80}, {"c", 80}}}},
                    settings, "MechP", "Mechanical Parameters File (*.mch)|*.mch||", parent) {}

void CMechanicalParamDlg::ForgetCheckedSets() {
    for (int& r : g_mechanicalChecked)
        r = -1;
}

CParamABC& CMechanicalParamDlg::Record(int tab, int row) {
    return tab == 0   ? static_cast<CParamABC&>(m_lists.vickers[size_t(row)])
           : tab == 1 ? static_cast<CParamABC&>(m_lists.tensile[size_t(row)])
                      : static_cast<CParamABC&>(m_lists.elongation[size_t(row)]);
}

const CParamABC& CMechanicalParamDlg::Record(int tab, int row) const {
    return const_cast<CMechanicalParamDlg*>(this)->Record(tab, row);
}

int CMechanicalParamDlg::RecordCount(int tab) const {
    const size_t n = tab == 0   ? m_lists.vickers.size()
                     : tab == 1 ? m_lists.tensile.size()
                                : m_lists.elongation.size();
    return int(n);
}

std::vector<QString> CMechanicalParamDlg::RowTexts(int tab, int row) const {
    const CParamABC& r = Record(tab, row);
    return {QString::fromStdString(r.title), F(r.a), F(r.b), F(r.c)};
}

bool CMechanicalParamDlg::RunEditor(int tab, int row) {
    std::unique_ptr<CDlgABC> editor;
    if (tab == 0)
        editor = std::make_unique<CDlgVickers>(this);
    else if (tab == 1)
        editor = std::make_unique<CDlgYeildStress>(this);
    else
        editor = std::make_unique<CDlgElongation>(this);
    if (row >= 0) {
        const CParamABC& r = Record(tab, row);
        editor->m_strTitle = r.title;
        editor->m_a = r.a;
        editor->m_b = r.b;
        editor->m_c = r.c;
    }
    if (editor->DoModal() != IDOK) return false;
    if (row < 0) {
        if (tab == 0)
            m_lists.vickers.emplace_back();
        else if (tab == 1)
            m_lists.tensile.emplace_back();
        else
            m_lists.elongation.emplace_back();
        row = RecordCount(tab) - 1;
    }
    CParamABC& r = Record(tab, row);
    r.title = editor->m_strTitle;
    r.a = editor->m_a;
    r.b = editor->m_b;
    r.c = editor->m_c;
    return true;
}

void CMechanicalParamDlg::EraseRecord(int tab, int row) {
    if (tab == 0)
        m_lists.vickers.erase(m_lists.vickers.begin() + row);
    else if (tab == 1)
        m_lists.tensile.erase(m_lists.tensile.begin() + row);
    else
        m_lists.elongation.erase(m_lists.elongation.begin() + row);
}

void CMechanicalParamDlg::ClearRecords(int tab) {
    if (tab == 0)
        m_lists.vickers.clear();
    else if (tab == 1)
        m_lists.tensile.clear();
    else
        m_lists.elongation.clear();
}

bool CMechanicalParamDlg::ReadLists(const std::string& file) {
    return ReadMechanicalParamFile(file, m_lists);
}

bool CMechanicalParamDlg::WriteLists(const std::string& file) {
    return WriteMechanicalParamFile(file, m_lists);
}

int& CMechanicalParamDlg::Remembered(int tab) {
    return g_mechanicalChecked[tab];
}

void CMechanicalParamDlg::SetOutput(int tab, int row) {
    if (tab == 0) {
        selectedVickers.reset();
        if (row >= 0) selectedVickers = m_lists.vickers[size_t(row)];
    } else if (tab == 1) {
        selectedYS.reset();
        if (row >= 0) selectedYS = m_lists.tensile[size_t(row)];
    } else {
        selectedElongation.reset();
        if (row >= 0) selectedElongation = m_lists.elongation[size_t(row)];
    }
}

// ---- CMicrostructureParamDlg -----------------------------------------------------------------

CMicrostructureParamDlg::CMicrostructureParamDlg(tn::SettingsStore* settings, std::string userDataFolder,
                                                 QWidget* parent)
    : CParamSetsDlg("Set Microstructure Parameter", kMicrostructureItems,
                    {{"Microstructure Length Scale",
                      IDC_LENGTH_SCALE,
                      IDC_PICTURE_LENGTH,
                      15,
                      kLengthRelation,
                      {{"", 20}, {"Title", 150}, {"m", 80}, {"a", 80}, {"b", 80}, {"c", 80}}},
                     {"SDAS",
                      IDC_SDAS,
                      IDC_PICTURE_SDAS,
                      22,
                      kSdasRelation,
                      {{"", 20}, {"Title", 150}, {"b", 80}, {"n", 80}}}},
                    settings, "MicroS", "Microstructure Parameters File (*.mpf)|*.mpf||", parent),
      userDataFolder_(std::move(userDataFolder)) {}

void CMicrostructureParamDlg::ForgetCheckedSets() {
    for (int& r : g_microstructureChecked)
        r = -1;
}

std::string CMicrostructureParamDlg::StartPath() {
    std::string stored = CParamSetsDlg::StartPath();
    std::error_code ec;
    if (!stored.empty() && std::filesystem::is_regular_file(stored, ec))
        return std::filesystem::absolute(stored, ec).string();
    return DefaultMicrostructureParamPath(userDataFolder_);
}

int CMicrostructureParamDlg::RecordCount(int tab) const {
    return int(tab == 0 ? m_lists.lengthScale.size() : m_lists.sdas.size());
}

std::vector<QString> CMicrostructureParamDlg::RowTexts(int tab, int row) const {
    if (tab == 0) {
        const CParamMLS& r = m_lists.lengthScale[size_t(row)];
        return {QString::fromStdString(r.title), F(r.m), F(r.a), F(r.b), F(r.c)};
    }
    const CParamSDAS& r = m_lists.sdas[size_t(row)];
    return {QString::fromStdString(r.title), F(r.b), F(r.n)};
}

bool CMicrostructureParamDlg::RunEditor(int tab, int row) {
    if (tab == 0) {
        CCombineCMLS editor(this);
        if (row >= 0) {
            const CParamMLS& r = m_lists.lengthScale[size_t(row)];
            editor.m_strTitle = r.title;
            editor.m_m = r.m;
            editor.m_a = r.a;
            editor.m_b = r.b;
            editor.m_c = r.c;
            editor.m_fMax = r.maxFactor;
            editor.m_fMin = r.minFactor;
        }
        if (editor.DoModal() != IDOK) return false;
        if (row < 0) {
            m_lists.lengthScale.emplace_back();
            row = RecordCount(0) - 1;
        }
        CParamMLS& r = m_lists.lengthScale[size_t(row)];
        r.title = editor.m_strTitle;
        r.m = editor.m_m;
        r.a = editor.m_a;
        r.b = editor.m_b;
        r.c = editor.m_c;
        r.maxFactor = editor.m_fMax;
        r.minFactor = editor.m_fMin;
        return true;
    }
    CDlgSDAS editor(this);
    if (row >= 0) {
        const CParamSDAS& r = m_lists.sdas[size_t(row)];
        editor.m_strTitle = r.title;
        editor.m_b = r.b;
        editor.m_n = r.n;
    }
    if (editor.DoModal() != IDOK) return false;
    if (row < 0) {
        m_lists.sdas.emplace_back();
        row = RecordCount(1) - 1;
    }
    CParamSDAS& r = m_lists.sdas[size_t(row)];
    r.title = editor.m_strTitle;
    r.b = editor.m_b;
    r.n = editor.m_n;
    return true;
}

void CMicrostructureParamDlg::EraseRecord(int tab, int row) {
    if (tab == 0)
        m_lists.lengthScale.erase(m_lists.lengthScale.begin() + row);
    else
        m_lists.sdas.erase(m_lists.sdas.begin() + row);
}

void CMicrostructureParamDlg::ClearRecords(int tab) {
    if (tab == 0)
        m_lists.lengthScale.clear();
    else
        m_lists.sdas.clear();
}

bool CMicrostructureParamDlg::ReadLists(const std::string& file) {
    return ReadMicrostructureParamFile(file, m_lists);
}

bool CMicrostructureParamDlg::WriteLists(const std::string& file) {
    return WriteMicrostructureParamFile(file, m_lists);
}

int& CMicrostructureParamDlg::Remembered(int tab) {
    return g_microstructureChecked[tab];
}

void CMicrostructureParamDlg::SetOutput(int tab, int row) {
    if (tab == 0) {
        selectedMLS.reset();
        if (row >= 0) selectedMLS = m_lists.lengthScale[size_t(row)];
    } else {
        selectedSDAS.reset();
        if (row >= 0) selectedSDAS = m_lists.sdas[size_t(row)];
    }
}

// ---- the main frame's steps after "Apply" ---------------------------------------------------

void ApplyMechanicalSets(CResultProject& project, const CMechanicalParamDlg& dlg, int tab) {
    const std::optional<CParamABC> chosen[3] = {
        dlg.selectedVickers ? std::optional<CParamABC>(*dlg.selectedVickers) : std::nullopt,
        dlg.selectedYS ? std::optional<CParamABC>(*dlg.selectedYS) : std::nullopt,
        dlg.selectedElongation ? std::optional<CParamABC>(*dlg.selectedElongation) : std::nullopt};
    MechanicalParams::Relation* target[3] = {&project.mechanical.hardness, &project.mechanical.tensile,
                                             &project.mechanical.elongation};
    for (int t = 0; t < 3; ++t) {
        if (chosen[t]) {
            target[t]->a = chosen[t]->a;
            target[t]->b = chosen[t]->b;
            target[t]->c = chosen[t]->c;
            target[t]->chosen = 1;
        } else {
            target[t]->chosen = 0;
        }
    }
    if (tab >= 0 && tab < 3 && chosen[tab]) project.parameterTitle = chosen[tab]->title;
}

void ApplyMicrostructureSets(CResultProject& project, const CMicrostructureParamDlg& dlg, int tab) {
    MicrostructureParams& m = project.microstructure;
    if (const auto& s = dlg.selectedMLS) {
        m.a = s->a;
        m.b = s->b;
        m.c = s->c;
        m.m = s->m;
        m.maxFactor = s->maxFactor;
        m.minFactor = s->minFactor;
        m.lengthScaleChosen = 1;
    } else {
        m.a = m.b = m.c = 1.0f;
        m.m = m.maxFactor = m.minFactor = 0.0f;
        m.lengthScaleChosen = 0;
    }
    if (const auto& s = dlg.selectedSDAS) {
        m.sdasB = s->b;
        m.sdasN = s->n;
        m.sdasChosen = 1;
    } else {
        m.sdasB = m.sdasN = 0.0f;
        m.sdasChosen = 0;
    }
    if (tab == 0 && dlg.selectedMLS) project.parameterTitle = dlg.selectedMLS->title;
    if (tab == 1 && dlg.selectedSDAS) project.parameterTitle = dlg.selectedSDAS->title;
}

} // namespace tn::view
