#include "view/app/criteriadlgs.h"

#include "platform/base/fileio.h"
#include "platform/base/text.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "view/results/resultproject.h"

#include <QComboBox>
#include <QTreeWidget>

#include <cmath>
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
    return f >= 0 && static_cast<std::size_t>(f) < p->progressFrames.size() ? p->progressFrames[f].get() : nullptr;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

// ---- CSolderingDlg --------------------------------------------------------------------------

CSolderingDlg::CSolderingDlg(QWidget* parent) : Dialog("Soldering Analysis", 177, 85, kSolderingItems, parent) {
    On(Notify::SelChange, IDC_CYCLE, [this] {
        FillTimes(GetDlgItemAs<QComboBox>(IDC_CYCLE), GetDlgItemAs<QComboBox>(IDC_TIME), theResultProject, nullptr);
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
        const QString path = GetOpenFileName(this, "frx", "Filter Result File (*.frx)|*.frx|All Files(*.*)|*.*||");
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
        FillTimes(GetDlgItemAs<QComboBox>(IDC_CYCLE), GetDlgItemAs<QComboBox>(IDC_TIME), theResultProject, nullptr);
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
    const int row = list->InsertItem(list->GetItemCount(), QString::fromStdString(std::filesystem::path(path).stem().string()));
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
    EnableDlgItem(IDC_USE_SHRINKAGE, p && p->finalFrame && p->IsResultAvailable(43, 0, 0) == 1);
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

} // namespace tn::view
