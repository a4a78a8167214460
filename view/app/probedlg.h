// The small windows of the result view's probe tools: "Data Tracking" (one picked point: its
// position, cell, value and fluid fraction), the point-to-point window behind CMonitor (start,
// end and distance, for the distance and scan-line tools), the modal "Scan Line Data" dialog
// (a point, an axis and a length), and the remembered place of the tool windows (settings
// key "TrackBar", values "X" and "Y"; (50, 50) before the first save).
//
// Closing a modeless tool window (its close box, OK or Cancel) asks the owner view to end
// its tool with an Escape key press; the view saves the window's place and destroys it.
#pragma once

#include "platform/ui/dialog.h"
#include "view/document/postdoccore.h"

#include <QPointer>

namespace tn {
class SettingsStore;
}

namespace tn::view {

// Writes the window's screen left and top to "TrackBar" "X" and "Y".
void SaveTrackBarPosition(QWidget* window, tn::SettingsStore& settings);
// The stored place; (50, 50) when nothing is stored.
QPoint LoadTrackBarPosition(const tn::SettingsStore& settings);

class CDataTrackDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 190,
        IDC_X = 1041,
        IDC_Y = 1044,
        IDC_Z = 1046,
        IDC_I = 1125,
        IDC_J = 1126,
        IDC_K = 1127,
        IDC_VALUE = 1128,
        IDC_FRACTION = 1232,
    };
    // `settings` (may be null) gives the window's first place.
    CDataTrackDlg(QWidget* view, const tn::SettingsStore* settings = nullptr);

    // Fills the eight texts: "-" and "Out Of Range" outside the mesh; "NONE" for a value of
    // -1e-10 (both value and fraction).
    void ShowDataPoint(const tagDATAPOINT& point);
    QString m_x, m_y, m_z, m_i, m_j, m_k, m_value, m_fraction;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> view_;
    const tn::SettingsStore* settings_;
};

class CMonitor {
public:
    virtual ~CMonitor() = default;
    virtual void SetPoint(int which, int x, int y, int z) = 0;
    virtual void SetPoint(int which, float x, float y, float z) = 0;
    virtual void UpdateDistance() = 0;
    virtual void Close() = 0;
};

class CLineExportDirectDlg : public tn::ui::Dialog, public CMonitor {
    Q_OBJECT
public:
    enum : int {
        IDD = 208,
        IDC_START_X = 1059,
        IDC_START_Y = 1060,
        IDC_START_Z = 1061,
        IDC_END_X = 1063,
        IDC_END_Y = 1065,
        IDC_END_Z = 1066,
        IDC_DISTANCE = 1174,
    };
    explicit CLineExportDirectDlg(QWidget* view);

    void SetPoint(int which, int x, int y, int z) override;
    void SetPoint(int which, float x, float y, float z) override;
    void UpdateDistance() override;
    void Close() override;

    QString m_caption = "Scan Line Data";
    float m_start[3] = {0, 0, 0}, m_end[3] = {0, 0, 0};

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    QPointer<QWidget> view_;
};

class CLineDataExtractDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 145,
        IDC_PX = 1059,
        IDC_PY = 1060,
        IDC_PZ = 1061,
        IDC_DIR_X = 1231,
        IDC_DIR_Y = 1057,
        IDC_DIR_Z = 1058,
        IDC_DISTANCE = 1174,
    };
    explicit CLineDataExtractDlg(QWidget* parent = nullptr);
    float m_x = 0, m_y = 0, m_z = 0;
    int m_direction = -1; // 0 x, 1 y, 2 z
    float m_distance = 0;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
};

// Asks the view to end its tool (an Escape key press posted to it) when the view exists.
void EndViewTool(QWidget* view);

} // namespace tn::view
