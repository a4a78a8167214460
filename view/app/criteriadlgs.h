// Settings dialogs of the soldering (final type 42) and leak (44) analyses, and the parameter
// steps that run them before the result is (re)loaded. Both edit the open result project's
// argument records; after either, the soldering and leak records hold the same die
// temperature and frame.
#pragma once

#include "platform/ui/dialog.h"
#include "view/analysis/parameters/defectparams.h"

#include <functional>
#include <string>
#include <vector>

class CResFile;
class CResultProject;

namespace tn {
class SettingsStore;
}

namespace tn::view {

// "Soldering Analysis" (260): the critical die temperature and the frame judged (cycle, then
// a frame of it); no frame chosen means the spray frame is found automatically.
class CSolderingDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_TEMPERATURE = 1265, IDC_CYCLE = 1013, IDC_TIME = 1018 };
    explicit CSolderingDlg(QWidget* parent = nullptr);

    float m_fTemperature = 200.0f;
    const CResFile* m_pFrame = nullptr;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
};

// "Leak Analysis" (262).
class CLeakDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDC_FILTER = 1205,
        IDC_BROWSE = 1262,
        IDC_USE_SHRINKAGE = 1164,
        IDC_PARTS = 1082,
        IDC_ADD = 235,
        IDC_DELETE = 238,
        IDC_PART_MEDIUM = 1020,
        IDC_TEMPERATURE = 1265,
        IDC_CYCLE = 1013,
        IDC_TIME = 1018,
        IDC_SOLDER_MEDIUM = 1022,
        IDC_PRESET = 1005,
        IDC_C0 = 1256,
        IDC_C1 = 1257,
        IDC_C2 = 1258,
        IDC_MIN_VOLUME = 1309,
        IDC_MAX_DISTANCE = 1260,
    };
    explicit CLeakDlg(QWidget* parent = nullptr);

    std::string m_strFilter;
    float m_c[3] = {1.723366f, 0.646369f, -2.410602f};
    float m_fTemperature = 350.0f;
    int m_bUseShrinkage = 0;
    float m_fMinVolume = 0.05f;
    float m_fMaxDistance = 20.0f;
    std::vector<std::string> m_parts;
    std::vector<int32_t> m_media;
    const CResFile* m_pFrame = nullptr;
    int32_t m_nSolderMedium = 0;

    // The preset whose three coefficients all match within the relative tolerance, else 2
    // ("User Define"): 0 "C. Block", 1 "A.T. Case".
    static int MatchPreset(const float c[3]);
    // Adds one part with the medium chosen for new parts, unless a listed path equals it
    // without regard to case.
    void AddPart(const std::string& path);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void AddRow(const std::string& path, int32_t medium);
    void UpdateOkState();
    void ApplyPreset();
};

// The parameter steps: false without an open project or on Cancel (nothing changed); on OK
// the project's records are replaced and the caller reloads the result.
bool EditSolderingArgs(CResultProject* project, QWidget* parent = nullptr);
bool EditLeakArgs(CResultProject* project, QWidget* parent = nullptr);
// What the two steps do around the dialog, for callers that show it themselves.
void LoadSolderingDialog(const CResultProject& project, CSolderingDlg& dlg);
void StoreSolderingDialog(CResultProject& project, const CSolderingDlg& dlg);
void LoadLeakDialog(const CResultProject& project, CLeakDlg& dlg);
void StoreLeakDialog(CResultProject& project, const CLeakDlg& dlg);

// "Add/Edit Combined Defect Parameter" (136): one parameter set.
class CCombineParam : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDC_A = 1014,
        IDC_B = 1007,
        IDC_C = 1307,
        IDC_EXP_A = 1029,
        IDC_EXP_B = 1031,
        IDC_EXP_C = 1033,
        IDC_EXP_D = 1308,
        IDC_K = 1256,
        IDC_MAX_FACTOR = 1069,
        IDC_MIN_FACTOR = 1070,
        IDC_TITLE = 1068,
    };
    explicit CCombineParam(QWidget* parent = nullptr);

    // The titles of the list's sets and the edited set's index (-1: adding, which proposes
    // the first free "ParameterNN").
    void SetTitles(const std::vector<std::string>& titles, int editIndex);
    void LoadFromSet(const CombinedDefectParamSet& set);
    void StoreToSet(CombinedDefectParamSet& set) const;

    int32_t m_a = -1, m_b = -1, m_c = -1;
    float m_exp[4] = {0, 0, 0, 0};
    float m_fK = 0.0f;
    float m_fMax = 1.0f, m_fMin = 0.0f;
    std::string m_strTitle;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    std::vector<std::string> m_titles;
    int m_editIndex = -1;
    std::string m_oldTitle;
};

// "Combined Defect Parameter" (147): the list of parameter sets, its file and the choice.
class CCSPSelDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDC_LIST = 1064,
        IDC_PATH = 1067,
        IDC_ADD = 235,
        IDC_EDIT = 242,
        IDC_DELETE = 238,
        IDC_NEW_LIST = 243,
        IDC_SAVE_LIST = 1071,
        IDC_LOAD_LIST = 241,
    };
    // settings: the program's store ("Paths"/"CSP"), may be null; programFolder holds the
    // sample list.
    explicit CCSPSelDlg(tn::SettingsStore* settings, std::string programFolder, QWidget* parent = nullptr);

    bool LoadList(const std::string& path);
    bool SaveListTo(const std::string& path);
    void FillList();
    void OnAdd(const std::function<int(CCombineParam&)>& run = nullptr);
    void OnEdit(const std::function<int(CCombineParam&)>& run = nullptr);
    void OnDelete();
    void OnNewList();
    void OnSaveList();
    void OnLoadList();

    std::vector<CombinedDefectParamSet> m_sets; // at most kMaxCombinedDefectSets
    std::string m_strPath;
    int m_nSelected = -1;
    int m_bSaved = 1;
    CombinedDefectParamSet m_chosen;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<std::string> Titles() const;
    int SelectionMark() const;
    void SetPath(const std::string& path);
    void AskToSave();
    tn::SettingsStore* m_settings;
    std::string m_programFolder;
};

// The parameter step of final type 7: on OK the project's combined-defect arguments become
// the chosen set and `description` (when given) its text for result type 7.
bool EditCombinedDefectArgs(CResultProject* project, tn::SettingsStore* settings,
                            const std::string& programFolder, std::string* description = nullptr,
                            QWidget* parent = nullptr);
// The arguments a chosen set gives.
void ApplyCombinedDefectSet(CResultProject& project, const CombinedDefectParamSet& set);

} // namespace tn::view
