// The coefficient sets of the derived mechanical results (Vickers hardness, tensile strength,
// elongation: final types 19, 20, 21) and microstructure results (combined length scale 15,
// SDAS 22): the list dialogs that keep named sets in their files (".mch", ".mpf"), let the
// user check one set per list and hand the checked sets back on "Apply", and the small
// editors of one set.
//
// A list dialog's life: OnInitDialog reads the last file (settings "Paths"/"MechP" or
// "MicroS"; the microstructure lists fall back on "micro_str.mpf" in the per-user data
// folder), checks the rows applied last in this run of the program, and shows the tab the
// caller asked for. "Apply" is enabled only while the shown tab's result exists and its list
// has a checked row. "Apply" saves the lists (silently to a known path, else after asking
// for a name), takes the first checked row of every list and ends with IDOK; "Exit" ends
// with IDCANCEL and saves nothing.
#pragma once

#include "platform/ui/dialog.h"
#include "view/analysis/parameters/materialparams.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CResultProject;

namespace tn {
class SettingsStore;
}

namespace tn::view {

class CContextListCtrl;
class CMechanicalParamDlg;
class CMicrostructureParamDlg;

// ---- editors of one set ------------------------------------------------------------------

// Title, a, b, c with the number check only: "Vickers Hardness" (160), "Tensile Strength"
// (161), "Elongation" (163).
class CDlgABC : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_TITLE = 1068, IDC_A = 1094, IDC_B = 1089, IDC_C = 1097, IDC_PICTURE = 1085 };
    std::string m_strTitle;
    float m_a = 0.0f, m_b = 0.0f, m_c = 0.0f;

protected:
    CDlgABC(const QString& caption, const char* relation, QWidget* parent);
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    QString relation_;
};

class CDlgVickers : public CDlgABC {
    Q_OBJECT
public:
    explicit CDlgVickers(QWidget* parent = nullptr);
};

class CDlgYeildStress : public CDlgABC {
    Q_OBJECT
public:
    explicit CDlgYeildStress(QWidget* parent = nullptr);
};

class CDlgElongation : public CDlgABC {
    Q_OBJECT
public:
    explicit CDlgElongation(QWidget* parent = nullptr);
};

// "Combine Microstructure Length Scale" (146): a, b and c within 0 … 100 and adding up to 1.
class CCombineCMLS : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDC_TITLE = 1068,
        IDC_M = 1073,
        IDC_A = 1029,
        IDC_B = 1031,
        IDC_C = 1033,
        IDC_MAX_FACTOR = 1069,
        IDC_MIN_FACTOR = 1070,
    };
    explicit CCombineCMLS(QWidget* parent = nullptr);
    std::string m_strTitle;
    float m_m = 0.0f, m_a = 0.0f, m_b = 0.0f, m_c = 0.0f;
    float m_fMax = 1.0f, m_fMin = 0.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
};

// "SDAS" (157): b, and n within 0 … 50.
class CDlgSDAS : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_TITLE = 1068, IDC_B = 1089, IDC_N = 1092 };
    explicit CDlgSDAS(QWidget* parent = nullptr);
    std::string m_strTitle;
    float m_b = 0.0f, m_n = 0.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

// ---- the list dialogs ----------------------------------------------------------------------

// What the two list dialogs share: the tab strip over one check-box list per tab, the
// pictures, the buttons and the file handling. The subclass keeps the records.
class CParamSetsDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_TABS = 1078, IDC_SAVE = 1071, IDC_OPEN = 1076, IDC_CLEAR = 243 };

    // The tab shown first (the result the caller is about to show).
    int initialTab = 0;
    // The file the lists came from and go to; empty: not known yet.
    std::string path;
    // Run before every editor and every file dialog (the result views stop their timers).
    std::function<void()> stopViews;

    int TabCount() const { return static_cast<int>(tabs_.size()); }
    int CurrentTab() const;
    void SelectTab(int tab);
    CContextListCtrl* List(int tab);
    // Whether the open project has the result of `tab`.
    bool Available(int tab) const { return tab >= 0 && tab < TabCount() && available_[tab]; }

    void ShowTab(int tab);
    // False (lists unchanged) when the file cannot be read; else the lists show the file's
    // records and no row is checked.
    bool ReadFile(const std::string& file);
    bool WriteFile(const std::string& file);
    // Silently to `path` when known; else a save dialog and a box with the outcome.
    void SaveFile();
    void FillLists();

protected:
    struct Column {
        const char* title;
        int width;
    };
    struct TabSpec {
        const char* name;
        int list;
        int picture;
        int resultType;
        const char* relation; // the picture: the relation as a formula (UTF-8)
        std::vector<Column> columns;
    };
    CParamSetsDlg(const QString& caption, std::span<const tn::ui::DlgItem> items, std::vector<TabSpec> tabs,
                  tn::SettingsStore* settings, const char* registryValue, const char* filter,
                  QWidget* parent);

    // The texts of columns 1 … of a record.
    virtual std::vector<QString> RowTexts(int tab, int row) const = 0;
    virtual int RecordCount(int tab) const = 0;
    // Runs the tab's editor on record `row` (-1: a new one appended); true on OK.
    virtual bool RunEditor(int tab, int row) = 0;
    virtual void EraseRecord(int tab, int row) = 0;
    virtual void ClearRecords(int tab) = 0;
    virtual bool ReadLists(const std::string& file) = 0;
    virtual bool WriteLists(const std::string& file) = 0;
    // The row checked at the last "Apply" of this run of the program (-1: none).
    virtual int& Remembered(int tab) = 0;
    // The output of a tab: record `row`, or none for -1.
    virtual void SetOutput(int tab, int row) = 0;
    // The path OnInitDialog reads from: by default the registry value.
    virtual std::string StartPath();

    bool OnInitDialog() override;
    void OnOK() override;

    tn::SettingsStore* settings_;
    const char* registryValue_;

private:
    void UpdateApply();
    void AddRow(int tab, int row);
    void SetRowTexts(int tab, int row);
    void OnAdd();
    void OnEdit(int row);
    void OnDelete(int row);
    void OnDeleteAll();
    void OnClear();
    void OnOpen();
    void OnSave();
    void StopViews();

    std::vector<TabSpec> tabs_;
    std::vector<int> available_;
    QString filter_;
};

// "Set Mechanical Property Parameter" (155): tabs 0 "Vickers Hardness", 1 "Tensile Strength",
// 2 "Elongation" (results 19, 20, 21).
class CMechanicalParamDlg : public CParamSetsDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_VICKERS = 1074,
        IDC_TENSILE = 1080,
        IDC_ELONGATION = 1083,
        IDC_PICTURE_VICKERS = 1085,
        IDC_PICTURE_TENSILE = 1088,
        IDC_PICTURE_ELONGATION = 1091,
    };
    explicit CMechanicalParamDlg(tn::SettingsStore* settings, QWidget* parent = nullptr);

    MechanicalParamLists m_lists;
    std::optional<CParamVickers> selectedVickers;
    std::optional<CParamYS> selectedYS;
    std::optional<CParamElongation> selectedElongation;

    // The remembered checks start again at none (a new run of the program).
    static void ForgetCheckedSets();

protected:
    std::vector<QString> RowTexts(int tab, int row) const override;
    int RecordCount(int tab) const override;
    bool RunEditor(int tab, int row) override;
    void EraseRecord(int tab, int row) override;
    void ClearRecords(int tab) override;
    bool ReadLists(const std::string& file) override;
    bool WriteLists(const std::string& file) override;
    int& Remembered(int tab) override;
    void SetOutput(int tab, int row) override;

private:
    CParamABC& Record(int tab, int row);
    const CParamABC& Record(int tab, int row) const;
};

// "Set Microstructure Parameter" (153): tabs 0 "Microstructure Length Scale" and 1 "SDAS"
// (results 15 and 22).
class CMicrostructureParamDlg : public CParamSetsDlg {
    Q_OBJECT
public:
    enum : int {
        IDC_LENGTH_SCALE = 1082,
        IDC_SDAS = 1080,
        IDC_PICTURE_LENGTH = 1085,
        IDC_PICTURE_SDAS = 1088
    };
    // userDataFolder holds the default list "micro_str.mpf".
    CMicrostructureParamDlg(tn::SettingsStore* settings, std::string userDataFolder,
                            QWidget* parent = nullptr);

    MicrostructureParamLists m_lists;
    std::optional<CParamMLS> selectedMLS;
    std::optional<CParamSDAS> selectedSDAS;

    static void ForgetCheckedSets();

protected:
    std::vector<QString> RowTexts(int tab, int row) const override;
    int RecordCount(int tab) const override;
    bool RunEditor(int tab, int row) override;
    void EraseRecord(int tab, int row) override;
    void ClearRecords(int tab) override;
    bool ReadLists(const std::string& file) override;
    bool WriteLists(const std::string& file) override;
    int& Remembered(int tab) override;
    void SetOutput(int tab, int row) override;
    std::string StartPath() override;

private:
    std::string userDataFolder_;
};

// The main frame's step after "Apply": the checked sets' coefficients go into the project's
// slots with their marks; a property without a checked set has its mark cleared (the
// mechanical slots keep their values; the microstructure slots return to a = b = c = 1,
// m = 0, factors 0, and SDAS b = n = 0). The title of the set of `tab` becomes the
// project's parameter title when that tab has one.
void ApplyMechanicalSets(CResultProject& project, const CMechanicalParamDlg& dlg, int tab);
void ApplyMicrostructureSets(CResultProject& project, const CMicrostructureParamDlg& dlg, int tab);

} // namespace tn::view
