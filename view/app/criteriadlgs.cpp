#include "view/app/criteriadlgs.h"

#include "platform/base/fileio.h"
#include "platform/base/settings.h"
#include "platform/base/text.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "view/analysis/criteria/processaction.h"
#include "view/results/postservices.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QComboBox>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace tn::view {

using namespace tn::ui;

namespace {

const DlgItem kSolderingItems[] = {
    {Ctl::Static, IDC_STATIC, "Soldering Temperature", 7, 9, 80, 8},
    {Ctl::Edit, CSolderingDlg::IDC_TEMPERATURE, "", 90, 7, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "C", 145, 9, 10, 8},
    {Ctl::Static, IDC_STATIC, "Cycle", 7, 27, 40, 8},
    {Ctl::DropList, CSolderingDlg::IDC_CYCLE, "", 90, 25, 60, 80},
    {Ctl::Static, IDC_STATIC, "Time", 7, 45, 40, 8},
    {Ctl::DropList, CSolderingDlg::IDC_TIME, "", 90, 43, 80, 80},
    {Ctl::DefButton, IDOK, "OK", 65, 64, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 120, 64, 50, 14},
};

const DlgItem kLeakItems[] = {
    {Ctl::Group, IDC_STATIC, "Shrinkage Result File", 7, 4, 300, 44},
    {Ctl::Edit, CLeakDlg::IDC_FILTER, "", 14, 16, 230, 12, DS_READONLY},
    {Ctl::Button, CLeakDlg::IDC_BROWSE, "Browse", 250, 15, 50, 14},
    {Ctl::Check, CLeakDlg::IDC_USE_SHRINKAGE, "Use Shrinkage Volume", 14, 33, 120, 10},
    {Ctl::Group, IDC_STATIC, "Machining Part", 7, 52, 300, 100},
    {Ctl::Custom, CLeakDlg::IDC_PARTS, "", 14, 64, 230, 82},
    {Ctl::Button, CLeakDlg::IDC_ADD, "Add", 250, 64, 50, 14},
    {Ctl::Button, CLeakDlg::IDC_DELETE, "Delete", 250, 82, 50, 14},
    {Ctl::DropList, CLeakDlg::IDC_PART_MEDIUM, "", 250, 100, 50, 60},
    {Ctl::Group, IDC_STATIC, "Soldering Part", 7, 156, 300, 62},
    {Ctl::Static, IDC_STATIC, "Soldering Temperature", 14, 168, 80, 8},
    {Ctl::Edit, CLeakDlg::IDC_TEMPERATURE, "", 100, 166, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "C", 155, 168, 10, 8},
    {Ctl::DropList, CLeakDlg::IDC_SOLDER_MEDIUM, "", 250, 166, 50, 60},
    {Ctl::Static, IDC_STATIC, "Cycle", 14, 186, 40, 8},
    {Ctl::DropList, CLeakDlg::IDC_CYCLE, "", 100, 184, 60, 80},
    {Ctl::Static, IDC_STATIC, "Time", 14, 202, 40, 8},
    {Ctl::DropList, CLeakDlg::IDC_TIME, "", 100, 200, 80, 80},
    {Ctl::Group, IDC_STATIC, "Parameters", 7, 222, 300, 80},
    {Ctl::Static, IDC_STATIC, "Preset", 14, 236, 40, 8},
    {Ctl::DropList, CLeakDlg::IDC_PRESET, "", 60, 234, 90, 60},
    {Ctl::Static, IDC_STATIC, "c0", 14, 254, 15, 8},
    {Ctl::Edit, CLeakDlg::IDC_C0, "", 30, 252, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "c1", 100, 254, 15, 8},
    {Ctl::Edit, CLeakDlg::IDC_C1, "", 116, 252, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "c2", 186, 254, 15, 8},
    {Ctl::Edit, CLeakDlg::IDC_C2, "", 202, 252, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Min. Volume(cc)", 14, 274, 60, 8},
    {Ctl::Edit, CLeakDlg::IDC_MIN_VOLUME, "", 80, 272, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Max. Distance(mm)", 140, 274, 70, 8},
    {Ctl::Edit, CLeakDlg::IDC_MAX_DISTANCE, "", 212, 272, 50, 12, DS_RIGHT},
    {Ctl::DefButton, IDOK, "OK", 200, 308, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 257, 308, 50, 14},
};

const char* const kMedia[] = {"Air", "Oil", "Water"};
const char* const kPresets[] = {"C. Block", "A.T. Case", "User Define"};
const float kPresetValues[2][3] = {{-0.45682f, 0.003901f, -0.14302f}, {1.723366f, 0.646369f, -2.410602f}};

const char* MediumName(int32_t m) {
    return m >= 0 && m <= 2 ? kMedia[m] : "";
}

void FillMedia(QComboBox* box) {
    for (int m = 0; m < 3; ++m)
        box->addItem(kMedia[m], m);
}

// The cycle list: one entry per cycle number of the project that has progress frames (all of
// its cycles with `onlyWithFrames` false), the chosen frame's cycle selected, else the first.
void FillCycles(QComboBox* box, const CResultProject* p, const CResFile* chosen, bool onlyWithFrames) {
    box->clear();
    if (!p) return;
    std::map<int, int> perCycle;
    for (const auto& f : p->progressFrames)
        ++perCycle[f->cycleIndex];
    int select = 0;
    for (int32_t n : p->cycleNumbers) {
        if (onlyWithFrames && perCycle[n - 1] == 0) continue;
        box->addItem(QString::asprintf("%d", n), n);
        if (chosen && chosen->cycleIndex + 1 == n) select = box->count() - 1;
    }
    if (box->count() > 0) box->setCurrentIndex(select);
    box->setEnabled(box->count() >= 2);
}

// The frames of the selected cycle as "%02d  %g", item data the frame's index in the
// project's list; `chosen` selected when listed, else the first.
void FillTimes(QComboBox* cycles, QComboBox* box, const CResultProject* p, const CResFile* chosen) {
    box->clear();
    if (!p || cycles->currentIndex() < 0) return;
    const int n = cycles->currentData().toInt();
    int running = 0, select = 0;
    for (std::size_t f = 0; f < p->progressFrames.size(); ++f) {
        const CResFile* file = p->progressFrames[f].get();
        if (file->cycleIndex + 1 != n) continue;
        box->addItem(QString::asprintf("%02d  %g", ++running, file->time), static_cast<int>(f));
        if (file == chosen) select = box->count() - 1;
    }
    if (box->count() > 0) box->setCurrentIndex(select);
}

const CResFile* SelectedFrame(QComboBox* times) {
    const CResultProject* p = theResultProject;
    if (!p || times->currentIndex() < 0) return nullptr;
    const int f = times->currentData().toInt();
    return f >= 0 && static_cast<std::size_t>(f) < p->progressFrames.size() ? p->progressFrames[f].get()
                                                                            : nullptr;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

// ---- CSolderingDlg --------------------------------------------------------------------------

CSolderingDlg::CSolderingDlg(QWidget* parent)
    : Dialog("Soldering Analysis", 177, 85, kSolderingItems, parent) {
    On(Notify::SelChange, IDC_CYCLE, [this] {
        FillTimes(GetDlgItemAs<QComboBox>(IDC_CYCLE), GetDlgItemAs<QComboBox>(IDC_TIME), theResultProject,
                  nullptr);
    });
}

bool CSolderingDlg::OnInitDialog() {
    auto* cycles = GetDlgItemAs<QComboBox>(IDC_CYCLE);
    FillCycles(cycles, theResultProject, m_pFrame, false);
    FillTimes(cycles, GetDlgItemAs<QComboBox>(IDC_TIME), theResultProject, m_pFrame);
    UpdateData(false);
    return true;
}

void CSolderingDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_TEMPERATURE, m_fTemperature);
}

void CSolderingDlg::OnOK() {
    if (!UpdateData(true)) return;
    m_pFrame = SelectedFrame(GetDlgItemAs<QComboBox>(IDC_TIME));
    EndDialog(IDOK);
}

void LoadSolderingDialog(const CResultProject& project, CSolderingDlg& dlg) {
    dlg.m_fTemperature = project.solderingArgs.solderingTemperature;
    dlg.m_pFrame = project.solderingArgs.cycleFrame;
}

void StoreSolderingDialog(CResultProject& project, const CSolderingDlg& dlg) {
    project.solderingArgs.solderingTemperature = dlg.m_fTemperature;
    project.solderingArgs.cycleFrame = dlg.m_pFrame;
    project.leakArgs.solderingTemperature = dlg.m_fTemperature;
    project.leakArgs.solderingFrame = dlg.m_pFrame;
}

bool EditSolderingArgs(CResultProject* project, QWidget* parent) {
    if (!project) return false;
    CSolderingDlg dlg(parent);
    LoadSolderingDialog(*project, dlg);
    if (dlg.DoModal() != IDOK) return false;
    StoreSolderingDialog(*project, dlg);
    return true;
}

// ---- CLeakDlg -------------------------------------------------------------------------------

CLeakDlg::CLeakDlg(QWidget* parent) : Dialog("Leak Analysis", 314, 328, kLeakItems, parent) {
    UseControl(IDC_PARTS, new ListCtrl);
    On(Notify::Clicked, IDC_BROWSE, [this] {
        const QString path =
            GetOpenFileName(this, "frx", "Filter Result File (*.frx)|*.frx|All Files(*.*)|*.*||");
        if (!path.isEmpty()) {
            UpdateData(true);
            m_strFilter = path.toStdString();
            UpdateData(false);
        }
        UpdateOkState();
    });
    On(Notify::Clicked, IDC_ADD, [this] {
        // The service may answer several files, one per line.
        const QString chosen = GetOpenFileName(this, "stl", "STL File (*.stl)|*.stl|All Files(*.*)|*.*||");
        for (const QString& path : chosen.split('\n', Qt::SkipEmptyParts))
            AddPart(path.toStdString());
        UpdateOkState();
    });
    On(Notify::Clicked, IDC_DELETE, [this] {
        auto* list = GetDlgItemAs<ListCtrl>(IDC_PARTS);
        for (int row = list->GetItemCount() - 1; row >= 0; --row)
            if (list->topLevelItem(row)->isSelected()) list->DeleteItem(row);
        UpdateOkState();
    });
    On(Notify::Clicked, IDC_USE_SHRINKAGE, [this] {
        m_bUseShrinkage = IsDlgButtonChecked(IDC_USE_SHRINKAGE) ? 1 : 0;
        EnableDlgItem(IDC_BROWSE, m_bUseShrinkage == 0);
        UpdateOkState();
    });
    On(Notify::SelChange, IDC_PRESET, [this] {
        UpdateData(true);
        ApplyPreset();
        UpdateOkState();
    });
    On(Notify::SelChange, IDC_CYCLE, [this] {
        FillTimes(GetDlgItemAs<QComboBox>(IDC_CYCLE), GetDlgItemAs<QComboBox>(IDC_TIME), theResultProject,
                  nullptr);
    });
}

int CLeakDlg::MatchPreset(const float c[3]) {
    for (int p = 0; p < 2; ++p) {
        bool all = true;
        for (int n = 0; n < 3 && all; ++n) {
            const float a = kPresetValues[p][n], b = c[n];
            all = (std::fabs(a) + std::fabs(b)) * 0.0001f > std::fabs(b - a);
        }
        if (all) return p;
    }
    return 2;
}

void CLeakDlg::AddRow(const std::string& path, int32_t medium) {
    auto* list = GetDlgItemAs<ListCtrl>(IDC_PARTS);
    const int row = list->InsertItem(list->GetItemCount(),
                                     QString::fromStdString(std::filesystem::path(path).stem().string()));
    list->SetItemText(row, 1, MediumName(medium));
    list->SetItemText(row, 2, QString::fromStdString(path));
    list->SetItemData(row, medium);
}

void CLeakDlg::AddPart(const std::string& path) {
    auto* list = GetDlgItemAs<ListCtrl>(IDC_PARTS);
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (tn::EqualsNoCase(list->GetItemText(row, 2).toStdString(), path)) return;
    AddRow(path, GetDlgItemAs<QComboBox>(IDC_PART_MEDIUM)->currentData().toInt());
}

bool CLeakDlg::OnInitDialog() {
    const CResultProject* p = theResultProject;
    // "Use Shrinkage Volume" needs the final shrinkage volume.
    EnableDlgItem(IDC_USE_SHRINKAGE,
                  p && p->finalFrame &&
                      p->IsResultAvailable(FinalType::kShrinkageVolume, MainType::kFinal, 0) == 1);
    auto* list = GetDlgItemAs<ListCtrl>(IDC_PARTS);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->InsertColumn(0, "Name", 100);
    list->InsertColumn(1, "Media", 100);
    list->InsertColumn(2, "Path", std::max(list->width() - 220, 100));
    for (std::size_t n = 0; n < m_parts.size(); ++n)
        AddRow(m_parts[n], n < m_media.size() ? m_media[n] : 0);
    auto* presets = GetDlgItemAs<QComboBox>(IDC_PRESET);
    for (const char* name : kPresets)
        presets->addItem(name);
    presets->setCurrentIndex(MatchPreset(m_c));
    auto* solder = GetDlgItemAs<QComboBox>(IDC_SOLDER_MEDIUM);
    FillMedia(solder);
    solder->setCurrentIndex(m_nSolderMedium >= 0 && m_nSolderMedium <= 2 ? m_nSolderMedium : 0);
    FillMedia(GetDlgItemAs<QComboBox>(IDC_PART_MEDIUM));
    auto* cycles = GetDlgItemAs<QComboBox>(IDC_CYCLE);
    FillCycles(cycles, p, m_pFrame, true);
    FillTimes(cycles, GetDlgItemAs<QComboBox>(IDC_TIME), p, m_pFrame);
    EnableDlgItem(IDC_BROWSE, m_bUseShrinkage == 0);
    UpdateData(false);
    ApplyPreset();
    UpdateOkState();
    return true;
}

void CLeakDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_FILTER, m_strFilter);
    DDX_Text(dx, IDC_C0, m_c[0]);
    DDX_Text(dx, IDC_C1, m_c[1]);
    DDX_Text(dx, IDC_C2, m_c[2]);
    DDX_Text(dx, IDC_TEMPERATURE, m_fTemperature);
    DDX_Check(dx, IDC_USE_SHRINKAGE, m_bUseShrinkage);
    DDX_Text(dx, IDC_MIN_VOLUME, m_fMinVolume);
    DDX_Text(dx, IDC_MAX_DISTANCE, m_fMaxDistance);
}

void CLeakDlg::ApplyPreset() {
    const int preset = GetDlgItemAs<QComboBox>(IDC_PRESET)->currentIndex();
    if (preset == 0 || preset == 1) {
        for (int n = 0; n < 3; ++n)
            m_c[n] = kPresetValues[preset][n];
        UpdateData(false);
    }
    for (int id : {IDC_C0, IDC_C1, IDC_C2})
        EnableDlgItem(id, preset == 2);
}

void CLeakDlg::UpdateOkState() {
    auto* list = GetDlgItemAs<ListCtrl>(IDC_PARTS);
    bool ok = (IsDlgButtonChecked(IDC_USE_SHRINKAGE) || Exists(GetDlgItemText(IDC_FILTER).toStdString())) &&
              list->GetItemCount() > 0;
    for (int row = 0; row < list->GetItemCount() && ok; ++row)
        ok = Exists(list->GetItemText(row, 2).toStdString());
    EnableDlgItem(IDOK, ok);
}

void CLeakDlg::OnOK() {
    if (!UpdateData(true)) return;
    auto* list = GetDlgItemAs<ListCtrl>(IDC_PARTS);
    m_parts.clear();
    m_media.clear();
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const std::string path = list->GetItemText(row, 2).toStdString();
        if (!Exists(path)) continue; // gone since the check
        m_parts.push_back(path);
        m_media.push_back(static_cast<int32_t>(list->GetItemData(row)));
    }
    m_pFrame = SelectedFrame(GetDlgItemAs<QComboBox>(IDC_TIME));
    m_nSolderMedium = GetDlgItemAs<QComboBox>(IDC_SOLDER_MEDIUM)->currentData().toInt();
    EndDialog(IDOK);
}

void LoadLeakDialog(const CResultProject& project, CLeakDlg& dlg) {
    const CLeakArgs& a = project.leakArgs;
    dlg.m_c[0] = a.c0;
    dlg.m_c[1] = a.c1;
    dlg.m_c[2] = a.c2;
    dlg.m_fTemperature = a.solderingTemperature;
    dlg.m_fMaxDistance = a.maxDistance;
    dlg.m_fMinVolume = a.minVolume;
    dlg.m_pFrame = a.solderingFrame;
    dlg.m_bUseShrinkage = a.useShrinkageVolume;
    dlg.m_strFilter = a.shrinkageFile;
    dlg.m_parts = a.machiningParts;
    dlg.m_media = a.machiningMedia;
    dlg.m_nSolderMedium = a.solderingMedium;
}

void StoreLeakDialog(CResultProject& project, const CLeakDlg& dlg) {
    CLeakArgs a;
    a.shrinkageFile = dlg.m_strFilter;
    a.useShrinkageVolume = dlg.m_bUseShrinkage;
    a.machiningParts = dlg.m_parts;
    a.machiningMedia = dlg.m_media;
    a.solderingMedium = dlg.m_nSolderMedium;
    a.c0 = dlg.m_c[0];
    a.c1 = dlg.m_c[1];
    a.c2 = dlg.m_c[2];
    a.solderingFrame = dlg.m_pFrame;
    a.solderingTemperature = dlg.m_fTemperature;
    a.maxDistance = dlg.m_fMaxDistance;
    a.minVolume = dlg.m_fMinVolume;
    project.leakArgs = a;
    project.solderingArgs.cycleFrame = dlg.m_pFrame;
    project.solderingArgs.solderingTemperature = dlg.m_fTemperature;
}

bool EditLeakArgs(CResultProject* project, QWidget* parent) {
    if (!project) return false;
    CLeakDlg dlg(parent);
    LoadLeakDialog(*project, dlg);
    if (dlg.DoModal() != IDOK) return false;
    StoreLeakDialog(*project, dlg);
    return true;
}

// ---- CCombineParam ---------------------------------------------------------------------------

namespace {

const DlgItem kCombineItems[] = {
    {Ctl::Static, IDC_STATIC, "Title", 7, 9, 40, 8},
    {Ctl::Edit, CCombineParam::IDC_TITLE, "", 50, 7, 190, 12},
    {Ctl::Static, IDC_STATIC, "A", 7, 27, 40, 8},
    {Ctl::DropList, CCombineParam::IDC_A, "", 50, 25, 130, 120},
    {Ctl::Static, IDC_STATIC, "a", 190, 27, 10, 8},
    {Ctl::Edit, CCombineParam::IDC_EXP_A, "", 200, 25, 40, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "B", 7, 45, 40, 8},
    {Ctl::DropList, CCombineParam::IDC_B, "", 50, 43, 130, 120},
    {Ctl::Static, IDC_STATIC, "b", 190, 45, 10, 8},
    {Ctl::Edit, CCombineParam::IDC_EXP_B, "", 200, 43, 40, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "C", 7, 63, 40, 8},
    {Ctl::DropList, CCombineParam::IDC_C, "", 50, 61, 130, 120},
    {Ctl::Static, IDC_STATIC, "c", 190, 63, 10, 8},
    {Ctl::Edit, CCombineParam::IDC_EXP_C, "", 200, 61, 40, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "d", 190, 81, 10, 8},
    {Ctl::Edit, CCombineParam::IDC_EXP_D, "", 200, 79, 40, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "K", 7, 81, 40, 8},
    {Ctl::Edit, CCombineParam::IDC_K, "", 50, 79, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Maximum Correcting factor", 7, 99, 100, 8},
    {Ctl::Edit, CCombineParam::IDC_MAX_FACTOR, "", 110, 97, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Minimum Correcting factor", 7, 117, 100, 8},
    {Ctl::Edit, CCombineParam::IDC_MIN_FACTOR, "", 110, 115, 50, 12, DS_RIGHT},
    {Ctl::DefButton, IDOK, "OK", 135, 136, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 190, 136, 50, 14},
};

const DlgItem kSelectItems[] = {
    {Ctl::Static, CCSPSelDlg::IDC_PATH, "", 7, 7, 400, 8},
    {Ctl::Custom, CCSPSelDlg::IDC_LIST, "", 7, 20, 400, 150},
    {Ctl::Button, CCSPSelDlg::IDC_ADD, "Add", 7, 176, 50, 14},
    {Ctl::Button, CCSPSelDlg::IDC_EDIT, "Edit", 62, 176, 50, 14},
    {Ctl::Button, CCSPSelDlg::IDC_DELETE, "Delete", 117, 176, 50, 14},
    {Ctl::Button, CCSPSelDlg::IDC_NEW_LIST, "New List...", 172, 176, 55, 14},
    {Ctl::Button, CCSPSelDlg::IDC_SAVE_LIST, "Save List...", 232, 176, 55, 14},
    {Ctl::Button, CCSPSelDlg::IDC_LOAD_LIST, "Load List...", 292, 176, 55, 14},
    {Ctl::DefButton, IDOK, "Select", 302, 196, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 357, 196, 50, 14},
};

// Final results a set may not take as an input.
bool Excluded(int id) {
    static const int kIds[] = {7, 8, 9, 10, 22, 29, 30, 32, 35, 36, 37, 41};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds) ||
           (id >= FinalType::kGraphite && id <= FinalType::kShrinkagePressure);
}

void FillResults(QComboBox* box, int32_t select) {
    box->addItem("none", -1);
    const CResultProject* p = theResultProject;
    const CResultTypeHelper& names = CResultTypeHelper::GetInstance();
    for (int id = 0; id < names.GetTypeCount(0); ++id)
        if (!Excluded(id) && p && p->IsResultAvailable(id, 0, 0) == 1)
            box->addItem(QString::fromStdString(names.GetFinalResultName(id)), id);
    box->setCurrentIndex(box->findData(select));
}

const char kSaveQuestion[] = "The current list should be saved.\nDo you want to save it now?";
const char kSelectItem[] = "Please select an item.";

} // namespace

CCombineParam::CCombineParam(QWidget* parent)
    : Dialog("Add/Edit Combined Defect Parameter", 247, 157, kCombineItems, parent) {}

void CCombineParam::SetTitles(const std::vector<std::string>& titles, int editIndex) {
    m_titles = titles;
    m_editIndex = editIndex;
    if (editIndex >= 0) return;
    for (int n = 1;; ++n) {
        char text[32];
        std::snprintf(text, sizeof text, "Parameter%02d", n);
        if (std::find(titles.begin(), titles.end(), text) == titles.end()) {
            m_strTitle = text;
            return;
        }
    }
}

void CCombineParam::LoadFromSet(const CombinedDefectParamSet& set) {
    m_strTitle = m_oldTitle = set.name;
    m_a = set.resultA;
    m_b = set.resultB;
    m_c = set.resultC;
    m_exp[0] = set.expA;
    m_exp[1] = set.expB;
    m_exp[2] = set.expC;
    m_exp[3] = set.expD;
    m_fK = set.paramK;
    m_fMax = set.maxFactor;
    m_fMin = set.minFactor;
}

void CCombineParam::StoreToSet(CombinedDefectParamSet& set) const {
    const std::string title = CutUtf8(m_strTitle, sizeof set.name - 1);
    std::memset(set.name, 0, sizeof set.name);
    std::memcpy(set.name, title.data(), title.size());
    set.resultA = m_a;
    set.resultB = m_b;
    set.resultC = m_c;
    set.expA = m_exp[0];
    set.expB = m_exp[1];
    set.expC = m_exp[2];
    set.expD = m_exp[3];
    set.paramK = m_fK;
    set.maxFactor = m_fMax;
    set.minFactor = m_fMin;
}

bool CCombineParam::OnInitDialog() {
    FillResults(GetDlgItemAs<QComboBox>(IDC_A), m_a);
    FillResults(GetDlgItemAs<QComboBox>(IDC_B), m_b);
    FillResults(GetDlgItemAs<QComboBox>(IDC_C), m_c);
    UpdateData(false);
    return true;
}

void CCombineParam::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_TITLE, m_strTitle);
    DDX_Text(dx, IDC_EXP_A, m_exp[0]);
    DDX_Text(dx, IDC_EXP_B, m_exp[1]);
    DDX_Text(dx, IDC_EXP_C, m_exp[2]);
    DDX_Text(dx, IDC_EXP_D, m_exp[3]);
    DDX_Text(dx, IDC_K, m_fK);
    DDX_Text(dx, IDC_MAX_FACTOR, m_fMax);
    DDX_Text(dx, IDC_MIN_FACTOR, m_fMin);
}

void CCombineParam::OnOK() {
    if (!UpdateData(true)) return;
    auto* a = GetDlgItemAs<QComboBox>(IDC_A);
    auto* b = GetDlgItemAs<QComboBox>(IDC_B);
    auto* c = GetDlgItemAs<QComboBox>(IDC_C);
    if (a->currentIndex() <= 0 || b->currentIndex() <= 0) {
        AfxMessageBox("Please select A and B parameters.");
        return;
    }
    if ((m_editIndex < 0 || m_strTitle != m_oldTitle) &&
        std::find(m_titles.begin(), m_titles.end(), m_strTitle) != m_titles.end()) {
        AfxMessageBox(QString::fromStdString(m_strTitle) + " is Already exist.\nPlease enter another title.");
        return;
    }
    m_a = a->currentData().toInt();
    m_b = b->currentData().toInt();
    m_c = c->currentIndex() < 0 ? -1 : c->currentData().toInt();
    EndDialog(IDOK);
}

// ---- CCSPSelDlg -----------------------------------------------------------------------------

CCSPSelDlg::CCSPSelDlg(tn::SettingsStore* settings, std::string programFolder, QWidget* parent)
    : Dialog("Combined Defect Parameter", 414, 217, kSelectItems, parent), m_settings(settings),
      m_programFolder(std::move(programFolder)) {
    auto* list = new ListCtrl;
    UseControl(IDC_LIST, list);
    QObject::connect(list, &QTreeWidget::currentItemChanged, list, [this, list](QTreeWidgetItem* item) {
        if (item) m_nSelected = static_cast<int>(list->GetItemData(list->indexOfTopLevelItem(item)));
    });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list, [this] { OnEdit(); });
    On(Notify::Clicked, IDC_ADD, [this] { OnAdd(); });
    On(Notify::Clicked, IDC_EDIT, [this] { OnEdit(); });
    On(Notify::Clicked, IDC_DELETE, [this] { OnDelete(); });
    On(Notify::Clicked, IDC_NEW_LIST, [this] { OnNewList(); });
    On(Notify::Clicked, IDC_SAVE_LIST, [this] { OnSaveList(); });
    On(Notify::Clicked, IDC_LOAD_LIST, [this] { OnLoadList(); });
}

bool CCSPSelDlg::OnInitDialog() {
    auto* list = GetDlgItemAs<ListCtrl>(IDC_LIST);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    const char* columns[] = {"Name", "A", "B", "C", "K", "a", "b", "c", "d"};
    const int widths[] = {110, 100, 100, 100, 30, 30, 30, 30, 30};
    for (int c = 0; c < 9; ++c)
        list->InsertColumn(c, columns[c], widths[c]);
    std::string stored;
    if (m_settings) m_settings->getString("Paths", "CSP", stored);
    if (!stored.empty() && LoadList(stored)) {
        m_strPath = stored;
    } else if (const std::string sample = GetDefaultCombinedDefectListPath(m_programFolder);
               LoadList(sample)) {
        m_strPath = sample;
        if (m_settings) m_settings->setString("Paths", "CSP", "");
    }
    m_bSaved = 1;
    EnableDlgItem(IDC_SAVE_LIST, false);
    FillList();
    SetDlgItemText(IDC_PATH, QString::fromStdString(m_strPath));
    return true;
}

bool CCSPSelDlg::LoadList(const std::string& path) {
    int32_t n = 0;
    bool xml = ReadCombinedDefectParams(path, nullptr, n) != 0;
    if (!xml && ReadCombinedDefectParamsText(path, nullptr, n) == 0) return false;
    if (n <= 0) {
        m_sets.clear();
        return true;
    }
    // A longer list keeps its first sets (the table holds at most 100).
    n = std::min(n, kMaxCombinedDefectSets);
    std::vector<CombinedDefectParamSet> sets(static_cast<std::size_t>(n));
    int32_t capacity = n;
    if (ReadCombinedDefectParams(path, sets.data(), capacity) == 0 &&
        ReadCombinedDefectParamsText(path, sets.data(), capacity) == 0) {
        m_sets.clear();
        return true;
    }
    m_sets = std::move(sets);
    return true;
}

void CCSPSelDlg::FillList() {
    auto* list = GetDlgItemAs<ListCtrl>(IDC_LIST);
    list->blockSignals(true);
    list->DeleteAllItems();
    for (std::size_t i = 0; i < m_sets.size(); ++i) {
        const CombinedDefectParamSet& s = m_sets[i];
        const int row = list->InsertItem(static_cast<int>(i), QString::fromUtf8(s.name));
        list->SetItemText(row, 1, QString::fromStdString(GetResultNameOrNone(s.resultA)));
        list->SetItemText(row, 2, QString::fromStdString(GetResultNameOrNone(s.resultB)));
        list->SetItemText(row, 3, QString::fromStdString(GetResultNameOrNone(s.resultC)));
        const float values[] = {s.paramK, s.expA, s.expB, s.expC, s.expD};
        for (int c = 0; c < 5; ++c)
            list->SetItemText(row, 4 + c, QString::fromStdString(FormatG(values[c])));
        list->SetItemData(row, static_cast<intptr_t>(i));
    }
    list->blockSignals(false);
    m_nSelected = -1;
}

std::vector<std::string> CCSPSelDlg::Titles() const {
    std::vector<std::string> t;
    for (const auto& s : m_sets)
        t.emplace_back(s.name);
    return t;
}

int CCSPSelDlg::SelectionMark() const {
    auto* list = const_cast<CCSPSelDlg*>(this)->GetDlgItemAs<ListCtrl>(IDC_LIST);
    const int row = list->GetSelectedRow();
    return row < 0 ? -1 : static_cast<int>(list->GetItemData(row));
}

void CCSPSelDlg::OnAdd(const std::function<int(CCombineParam&)>& run) {
    if (static_cast<int32_t>(m_sets.size()) >= kMaxCombinedDefectSets) {
        AfxMessageBox(QString::asprintf("The list holds at most %d parameter sets.", kMaxCombinedDefectSets));
        return;
    }
    CCombineParam editor(this);
    editor.SetTitles(Titles(), -1);
    if ((run ? run(editor) : editor.DoModal()) != IDOK) return;
    CombinedDefectParamSet set;
    editor.StoreToSet(set);
    m_sets.push_back(set);
    FillList();
    m_bSaved = 0;
    EnableDlgItem(IDC_SAVE_LIST, true);
}

void CCSPSelDlg::OnEdit(const std::function<int(CCombineParam&)>& run) {
    const int i = SelectionMark();
    if (i < 0 || static_cast<std::size_t>(i) >= m_sets.size()) {
        AfxMessageBox(kSelectItem);
        return;
    }
    const CombinedDefectParamSet before = m_sets[i];
    CCombineParam editor(this);
    editor.SetTitles(Titles(), i);
    editor.LoadFromSet(m_sets[i]);
    if ((run ? run(editor) : editor.DoModal()) != IDOK) return;
    editor.StoreToSet(m_sets[i]);
    FillList();
    if (!IsSameParamSet(before, m_sets[i])) m_bSaved = 0;
    EnableDlgItem(IDC_SAVE_LIST, true);
}

void CCSPSelDlg::OnDelete() {
    const int i = SelectionMark();
    if (i < 0 || static_cast<std::size_t>(i) >= m_sets.size()) {
        AfxMessageBox(kSelectItem);
        return;
    }
    m_sets.erase(m_sets.begin() + i);
    FillList();
    m_bSaved = 0;
    EnableDlgItem(IDC_SAVE_LIST, true);
}

void CCSPSelDlg::OnNewList() {
    m_sets.clear();
    m_strPath.clear();
    FillList();
    m_bSaved = 0;
    EnableDlgItem(IDC_SAVE_LIST, true);
    SetDlgItemText(IDC_PATH, "");
}

void CCSPSelDlg::SetPath(const std::string& path) {
    m_strPath = path;
    if (m_settings) m_settings->setString("Paths", "CSP", path);
    SetDlgItemText(IDC_PATH, QString::fromStdString(path));
}

bool CCSPSelDlg::SaveListTo(const std::string& path) {
    if (WriteCombinedDefectParams(path, m_sets.data(), static_cast<int32_t>(m_sets.size())) != 1) {
        AfxMessageBox("Failed to save to a file.");
        return false;
    }
    m_bSaved = 1;
    EnableDlgItem(IDC_SAVE_LIST, false);
    SetPath(path);
    AfxMessageBox("The file is successfully saved.");
    return true;
}

void CCSPSelDlg::OnSaveList() {
    if (m_bSaved == 1) return;
    if (!m_strPath.empty() && SaveListTo(m_strPath)) return;
    const QString path = GetSaveFileName(this, "", "Combined Shrinkage Parameter List File (*.dpc)|*.dpc||");
    if (!path.isEmpty()) SaveListTo(path.toStdString());
}

void CCSPSelDlg::AskToSave() {
    if (m_bSaved == 0 && AfxMessageBox(kSaveQuestion, MB_YESNO) == IDYES) OnSaveList();
}

void CCSPSelDlg::OnLoadList() {
    AskToSave();
    const QString path =
        GetOpenFileName(this, "",
                        "Shrinkage Parameter List File (*.dpc)|*.dpc|Shrinkage Parameter List "
                        "File(Old Format) (*.csp)|*.csp||");
    if (path.isEmpty() || !LoadList(path.toStdString())) return;
    FillList();
    m_bSaved = 1;
    EnableDlgItem(IDC_SAVE_LIST, false);
    SetPath(path.toStdString());
}

void CCSPSelDlg::OnOK() {
    if (m_nSelected < 0 || static_cast<std::size_t>(m_nSelected) >= m_sets.size()) {
        AfxMessageBox(kSelectItem);
        return;
    }
    const CombinedDefectParamSet& s = m_sets[m_nSelected];
    const CResultProject* p = theResultProject;
    auto has = [p](int32_t id) { return id >= 0 && p && p->IsResultAvailable(id, MainType::kFinal, 0) == 1; };
    if (has(s.resultA) && has(s.resultB)) {
        AskToSave();
        m_chosen = s;
        EndDialog(IDOK);
        return;
    }
    QString text = "Following results does not support this process:";
    if (!has(s.resultA)) text += QString::asprintf("[%s], ", GetResultNameOrNone(s.resultA).c_str());
    if (!has(s.resultB)) text += QString::asprintf("[%s] ", GetResultNameOrNone(s.resultB).c_str());
    AfxMessageBox(text, MB_ICONERROR);
}

void ApplyCombinedDefectSet(CResultProject& project, const CombinedDefectParamSet& set) {
    CombinedDefectArgs a;
    // At most 259 characters, as the wide name field keeps them.
    const std::string name = set.name;
    std::size_t end = 0;
    for (int chars = 0; end < name.size() && chars < 259; ++chars)
        do
            ++end;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80);
    a.name = name.substr(0, end);
    a.resultA = set.resultA;
    a.resultB = set.resultB;
    a.resultC = set.resultC;
    a.expA = set.expA;
    a.expB = set.expB;
    a.expC = set.expC;
    a.expD = set.expD;
    a.maxFactor = set.maxFactor;
    a.minFactor = set.minFactor;
    a.paramK = set.paramK;
    project.combinedDefectArgs = a;
}

bool EditCombinedDefectArgs(CResultProject* project, tn::SettingsStore* settings,
                            const std::string& programFolder, std::string* description, QWidget* parent) {
    if (!project) return false;
    CCSPSelDlg dlg(settings, programFolder, parent);
    if (dlg.DoModal() != IDOK) return false;
    ApplyCombinedDefectSet(*project, dlg.m_chosen);
    if (description)
        *description = DescribeDefectParameters(7, project->combinedDefectArgs,
                                                project->probabilisticDefect.defectParameter,
                                                project->probabilisticDefect.defectPotential);
    return true;
}

} // namespace tn::view
