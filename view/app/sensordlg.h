// The modeless "Sensor" window (dialog 171): reads the open result's sensor file on a worker
// behind a progress window, lists the project's sensors with check boxes, and plots one value
// type of the checked sensors against time, filling or solidification fraction. It exports
// the curves as CSV (optionally resampled), copies the chart to the clipboard and adds it to
// the automatic report.
//
// The reader's reports reach the dialog as queued calls tagged with the load they belong to,
// so a reload or close never waits for the worker's messages, and a report of a replaced
// reader is dropped. The reader is replaced (after its worker is aborted and joined) on every
// load and deleted with the dialog.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/modeless.h"
#include "view/app/postgraph.h"
#include "view/app/progress.h"
#include "view/results/sensorfile.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace tn::ui {
class ListCtrl;
}

namespace tn::view {

class CSensorDlg : public tn::ui::Dialog, public tn::ui::IModelessDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 171,
        IDC_VALUE_TYPE = 1010,
        IDC_X_KIND = 1016,
        IDC_SHOW_SYMBOL = 1115,
        IDC_LIST = 1123,
        IDC_GRAPH = 1122,
        IDC_Y_MAX = 1118,
        IDC_Y_MIN = 1119,
        IDC_X_MAX = 1256,
        IDC_X_MIN = 1257,
        IDC_RANGE_MAX = 1258,
        IDC_RANGE_MIN = 1265,
        IDC_INTERVAL = 1260,
        IDC_READ_X = 1054,
        IDC_READ_Y = 1055,
        IDC_RESET = 1278,
        IDC_APPLY = 1124,
        IDC_SELECT_ALL = 1202,
        IDC_UNSELECT_ALL = 1203,
        IDC_RELOAD = 1178,
        IDC_EXPORT = 1120,
        IDC_GROUP_CONTROL = 1212,
        IDC_GROUP_DATA = 1213,
        IDC_GROUP_GRAPH = 1214,
        IDC_NODES = 1117,
        IDC_NODES_SPIN = 1106,
        IDC_SWALLOW = 1121,
    };
    enum : int {
        ID_SEARCH = 32826,
        ID_ZOOM_WINDOW = 32827,
        ID_MOVE = 32828,
        ID_RESET_VIEW = 32840,
        ID_COPY_CLIPBOARD = 32936,
        ID_AUTO_REPORT = 32937,
    };
    enum : unsigned { MSG_STOP_READING = 32897 };

    explicit CSensorDlg(QWidget* parent = nullptr);
    ~CSensorDlg() override;

    int GetDialogId() const override { return IDD; }
    // The result changed (folder refresh): read the file again while the window is shown.
    void Refresh() override;

    // Reads the sensor file of the current result project anew; 0 when it cannot be opened.
    int LoadSensorFile(int reload);
    void ClearSensors();
    // The x range to show and export: the edits, else the data's extents, cut to them.
    void GetXRange(float& xmax, float& xmin);
    bool HasCheckedSensor() const;
    // The series colour of list row r (by r mod 10).
    static COLORREF SeriesColor(int row);
    // A command of the Graph menu (32826 ... 32840, 32936) or "Auto-Report" (32937).
    void OnGraphCommand(int id);
    // "Data Export"; the save dialog of the common-dialog service asks for the file.
    void OnExport();
    // The chart as copied (width cut to a multiple of 4 pixels); null when it has no size.
    QImage CaptureGraph() const;

    CGraphCtrl* Graph() const { return graph_; }
    tn::ui::ListCtrl* List() const { return list_; }
    CSensor* Reader() const { return sensor_.get(); }
    // Row checks (each change rebuilds the curves as a list notification does).
    void SetRowChecked(int row, bool checked);
    bool IsRowChecked(int row) const;
    // The progress window while a file is read, else null.
    CProgressDlg* ProgressWindow() const { return progress_; }

protected:
    QWidget* CreateWindow() override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class ReadTarget;
    void OnEstimate(int generation, int64_t records);
    void OnProgress(int generation, int64_t records);
    void OnDone(int generation, bool complete);
    void FillValueTypes();
    void FillRows();
    bool BothSelected() const;
    void BuildSeries();
    void SetTitles();
    void ResetView();
    void ShowRanges();
    void ApplyXRange();
    void OnXKindChanged();
    void OnValueTypeChanged();
    void OnItemChanged();

    CGraphCtrl* graph_;
    tn::ui::ListCtrl* list_;
    std::unique_ptr<CSensor> sensor_;
    std::unique_ptr<ReadTarget> target_;
    int generation_ = 0;
    std::string path_; // the sensor file read last
    QPointer<CProgressDlg> progress_;
    std::vector<std::unique_ptr<CDataPointArray>> slots_; // by list row, while it is checked
    QSize lastClient_;
    bool filling_ = false; // rows are being made: no item notifications
};

// The main frame's "Sensor" command (32825): shows the one sensor window of the program,
// making it on first use; enabled while a result project is open.
void ShowSensorDialog(QWidget* parent);
// After a folder refresh: the shown sensor window reads the file again.
void RefreshSensorDialog();
// When the project closes: the sensor window is destroyed.
void CloseSensorDialog();

} // namespace tn::view
