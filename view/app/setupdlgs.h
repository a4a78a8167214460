// Small dialogs that collect a few numbers before a command runs: the animation options, the
// probabilistic defect parameters and the critical values of the retained-cavity and
// surface-folding calculations. The callers fill the fields, run the dialog and use the
// fields after OK.
#pragma once

#include "platform/ui/dialog.h"

#include <string>

namespace tn::view {

// "Animation Options" (178): the divide number (read-only while a progress result is shown,
// its frame count being fixed) and the frames per second, 1 to 50.
class CSetMovieDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_DIVIDE = 1176, IDC_FPS = 1177, IDC_FPS_RANGE = 1266 };
    explicit CSetMovieDlg(QWidget* parent = nullptr);

    int m_nDivide = 50;
    int m_nFps = 10;
    int m_bDivideReadOnly = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

// "Set Probabilistic Defect Parameter" (142). With "Auto Calc Defect Potential" the potential
// is (1 - feeding ratio) x volume shrinkage x partial squeezing ratio, each ratio in [0, 1].
class CSetQSP : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDC_PARAMETER = 1006,
        IDC_POTENTIAL = 1034,
        IDC_DIRECT = 1037,
        IDC_INVERSE = 1040,
        IDC_CRITICAL = 1043,
        IDC_REMOVE_DURING_FILLING = 1161,
        IDC_AUTO = 1220,
        IDC_SHRINKAGE = 1036,
        IDC_FEEDING = 1039,
        IDC_SQUEEZING = 1042,
        IDC_OPEN_SAVED = 1160,
    };
    explicit CSetQSP(QWidget* parent = nullptr);

    int m_nDefectParameter = 0;
    float m_fDefectPotential = 0.0f;
    int m_nProportion = -1; // 0 direct, 1 inverse, -1 none chosen
    float m_fCriticalFraction = 0.0f;
    int m_bRemoveDuringFilling = 0;
    int m_bAutoPotential = 1;
    float m_fVolumeShrinkage = 0.01f;
    float m_fFeedingRatio = 0.7f;
    float m_fSqueezingRatio = 0.5f;
    int m_bUseSavedResult = 0;
    // The ".prd" chosen with "Open Saved Result".
    std::string m_strSavedPath;

    // One of the three ratio edits changed while focused: "Invalid Range." and the previous
    // values back when a ratio leaves [0, 1], else the potential follows.
    void OnRatioChanged();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void EnableByAuto();
    float shown_[3] = {0.01f, 0.7f, 0.5f};
    bool restoring_ = false;
};

// "Retained Cavity Modules Calculation" (200) and "Surface Folding Calculation" (201): a
// read-only reference value and the critical value to enter.
class CSetCriticalDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_REFERENCE = 1156, IDC_CRITICAL = 1157 };
    float m_fReference = 0.0f;
    float m_fCritical = 0.0f;

protected:
    CSetCriticalDlg(const QString& caption, std::span<const tn::ui::DlgItem> items, QWidget* parent);
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

class CSetRCMDlg : public CSetCriticalDlg {
    Q_OBJECT
public:
    explicit CSetRCMDlg(QWidget* parent = nullptr);
};

class CSetSFRDlg : public CSetCriticalDlg {
    Q_OBJECT
public:
    explicit CSetSFRDlg(QWidget* parent = nullptr);
};

} // namespace tn::view
