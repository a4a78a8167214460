// "State Batchwork" (251): the ordered list of saved post states (.sta) a batch run applies
// one by one into movies (and, ticked, slides); and "State Setting for Animation" (250): the
// frame division, rate and captured range of an animated state.
//
// The batch dialog keeps only paths: each state file is loaded anew whenever it is needed.
#pragma once

#include "platform/ui/dialog.h"
#include "view/app/controls.h"

#include <QStringList>

#include "view/app/tnviewargs.h"

#include <string>
#include <vector>

namespace tn::view {

class CStateDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 251,
        IDC_LIST = 1074,
        IDC_GRID = 1259,
        IDC_PREVIEW = 1192,
        IDC_ADD = 32982,
        IDC_EXPORT = 1164,
        ID_DELETE = 32968,
        ID_DELETE_FILE = 32973,
        ID_TOP = 32971,
        ID_UP = 32969,
        ID_DOWN = 32970,
        ID_BOTTOM = 32972,
    };
    explicit CStateDlg(QWidget* parent = nullptr);

    // Adds each state that loads and whose result file exists; others are skipped (a missing
    // result file with message 59400). What "Add State..." does with the chosen files.
    void AddStates(const QStringList& paths);
    // The list's commands (32968 .. 32973, 32982).
    void OnCommandId(int id);
    CListCtrlEx* List() const { return list_; }
    CPropGridCtrl* Grid() const { return grid_; }
    CPreviewWnd* PreviewWindow() const { return preview_; }

    QStringList m_chosenPaths; // filled on OK, in list order
    int m_bExport = 0;         // "Export to MS-PPT"

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnSelectionChanged();
    void ClearDetails();
    std::vector<bool> SelectedRows() const;

    CListCtrlEx* list_ = nullptr;
    CPropGridCtrl* grid_ = nullptr;
    CPreviewWnd* preview_ = nullptr;
    QSize lastClient_{-1, -1};
    bool minimumSet_ = false;
};

class CMainFrame;
class CState;
class CTQPostView;
struct MovieSlide;

// Shows a saved state in the main frame's active view and, asked, turns it into report
// material: a movie beside the state (its video path then stored in the state, saved back
// with openProject 1), a JPEG snapshot and a RESULT entry in the report pool. With openProject
// 1 the state's project is opened when none is; an open project of another path refuses the
// state (message 61573). 1 on success, 0 when the state does not load, its project does not
// match or no view shows it, or a movie was asked for and none with a frame was made. The
// snapshot is the state as applied, taken before the movie steps through its range. *made,
// given, receives the movie's slide (path, the result's title, the picture's size).
int RunTndossierForState(CMainFrame* frame, const std::string& statePath, int makeMovie, int openProject,
                         const std::string* saveAs, MovieSlide* made = nullptr);

// "State Batchwork...": every state in order into a movie beside it; with `slides` the movies
// then go on slides of a copy of the report template saved to `slidesPath` (empty: beside the
// first state, "StateBatchwork.pptx"). Returns the number of states that failed; *savedTo
// receives the presentation's path when one was written, *made (given) whether each state made
// its movie.
int RunStateBatchwork(CMainFrame* frame, const QStringList& states, bool slides, std::string slidesPath = {},
                      std::string* savedTo = nullptr, std::vector<bool>* made = nullptr);
// The main frame's "State Batchwork..." (32974) and "Load State..." (32977).
void RegisterStateCommands(CMainFrame& frame);
// tnview <project.rltx> -statebatch <a.sta> ... [-slides [out.pptx]]: the batch without a
// window; exit status 0 only when every state made its movie (and the slides were written).
int RunStateBatchCommandLine(const char* program, const TnviewCommandLine& line);
// A headless run's last word on the open project's frame files that did not load (named on
// stderr); true when there were any, which fails the run.
bool ReportRejectedFrames();

class CStateInitDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 250,
        IDC_DIVIDE = 1176,
        IDC_FPS = 1177,
        IDC_FIRST = 1179,
        IDC_LAST = 1180,
        IDC_FPS_LABEL = 1266
    };
    explicit CStateInitDlg(QWidget* parent = nullptr);

    int m_nFrames = 1; // the edit shows m_nFrames - 1 ("Divide Number")
    int m_nFps = 5;
    int m_nFirst = 1;
    int m_nLast = 1;
    int m_bDivideReadOnly = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

} // namespace tn::view
