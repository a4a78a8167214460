// The report dialog "Auto-Report" (command 32981) and the overview report.
//
// The dialog edits a report (CReportDoc): a list with one row per page (the layout type's
// name and its 72 x 54 picture), the selected page's rows in a property grid and the images
// of its two states in a preview. "Save..." and "Load..." write and read ".arf" files; OK
// makes the report in place (BuildOverviewReport mode 1) and closes only when it was made.
//
// BuildOverviewReport (document, mode, project path, report path):
//   mode 0 (the view's 32995, the headless run): a new folder "OverviewReport_NNN" beside
//   the project (first free number from 000) takes copies of the states that still need a
//   video and the report as "overview.arf"; the states themselves are only read.
//   mode 1 (the dialog): the videos are recorded beside the pages' own states.
//   Before anything is recorded: "%d Animation(s) will be made.\nProceed?" (Yes/No); and in
//   place, states outside the report's and the project's folders are named and asked about
//   before anything is written there (a loaded ".arf" may point anywhere). A state file that
//   does not read is skipped: it gets no movie and no slide. First of all, a page whose state
//   breaks the folder rules of files from others (StateMediaRefusal, ReportStateRefusal) is
//   refused with a message, and the report is made of the other pages.
#pragma once

#include "platform/ui/dialog.h"
#include "view/analysis/report/reportdoc.h"

#include <QImage>
#include <QSize>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QMenu;
class QListWidgetItem;

namespace tn::ui {
class CPropertyGrid;
class CPropertyGridItem;
} // namespace tn::ui

namespace tn::view {

class CMainFrame;

// The seven layout pictures (types 0 to 6) side by side, 504 x 54, pure red (255, 0, 0)
// where the picture is transparent.
QImage LayoutPictureStrip();
// One layout type's 72 x 54 picture with the red made transparent (a blank one for 7).
QImage LayoutPicture(int type);

// The state files of the media pages whose video file is missing (whether the slide shows
// the video or the image), page by page in document order; states that do not read are
// left out.
std::vector<std::string> CollectMissingVideos(const CReportDoc& doc);
// Automatic titles of a page with "Auto-Title" on: the main title from the first state's
// document title, the sub titles from the states' result names (with "Spec. Table" the
// information page's name); "none" where a state does not read. True when a title changed.
bool ApplyAutoTitle(CLayoutPage& page);
// "<project folder>OverviewReport_NNN/" created with the first free number; empty on failure.
std::string CreateOverviewFolder(const std::string& projectPath);
// Of `paths`, those outside both folders (either may be empty: then it does not count).
std::vector<std::string> PathsOutside(const std::vector<std::string>& paths, const std::string& reportFolder,
                                      const std::string& projectFolder);
// 1 when the report was made. `reportPath`: the ".arf" the document came from (may be empty).
// *savedTo receives the presentation's path when one was written; *refused the number of
// pages refused by the folder rules.
int BuildOverviewReport(CReportDoc& doc, int mode, const std::string& projectPath,
                        const std::string& reportPath = {}, std::string* savedTo = nullptr,
                        int* refused = nullptr);

// The report step with a movie for one state in the application's main window (the state's
// project opened there when none is): 1 when the movie was made.
int RecordStateVideo(const std::string& statePath);
// The state shown in the application's main window as it is (no movie, no project switch) and
// saved as `saveAs` with a snapshot of that view beside it: 1 when both were written.
int RenderStateAs(const std::string& statePath, const std::string& saveAs);
// The slides of the document on a copy of the report template (the preference's template
// path), saved as "<folder><name>.pptx", or "<name>_NNN.pptx" with the first free number when
// that exists (a presentation made before is kept). In a window it then opens in the
// desktop's viewer. The pages are written behind a progress dialog whose Cancel stops the run
// between pages. 1 when saved; 0 with a message otherwise (a failed or cancelled run writes
// no file).
int RunReportSlides(CReportDoc& doc, const std::string& folder, const std::string& name = {},
                    std::string* savedTo = nullptr);

// `tnview <project> -report <file.arf>`: the overview report of a saved ".arf" for the
// project without a window: the project opens in an off-screen result window, which records
// the videos the pages need; the presentation lands in the overview folder as
// "overview.pptx" and its path is printed ("slides: <path>"). 0 when the report was made, 1
// otherwise (the reason on stderr).
int RunHeadlessReport(const std::string& projectPath, const std::string& reportPath);

class CReportDialog : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDC_PREVIEW = 1192,
        IDC_GRID = 1259,
        IDC_LIST = 1261,
        IDC_SAVE = 32987,
        IDC_LOAD = 32988,
        IDC_DELETE = 59501,
        IDC_ADD = 59502,
        // The list's context menu.
        ID_TOP = 59497,
        ID_UP = 59498,
        ID_DOWN = 59499,
        ID_BOTTOM = 59500,
    };
    explicit CReportDialog(QWidget* parent = nullptr);
    ~CReportDialog() override;

    CReportDoc& Document() { return *doc_; }
    QListWidget* List() const { return list_; }
    tn::ui::CPropertyGrid* Grid() const { return grid_; }
    CLayoutPage* CurrentPage() const { return current_; }
    // The preview's two image paths (empty when none).
    QStringList PreviewPaths() const;

    // The dialog's hooks (tests drive them as the buttons do).
    void SelectItem(CLayoutPage* page);
    bool InsertListItem(const CLayoutPage& page);
    bool UpdateListItem(int index, const CLayoutPage& page);
    // "Add..." with the chosen layout type (the layout choice answered).
    void AddPage(int layoutType);
    int OnGridValueChanged(tn::ui::CPropertyGridItem* item);
    void Reload();
    // The layout choice of "Add..."; false for Cancel. Replaceable by tests.
    std::function<bool(int& type)> chooseLayout;

    // The list's commands by id, from the buttons and the context menu: "Top", "Up", "Down",
    // "Bottom" move the selected pages (their order kept), "Delete" removes them, "Add..."
    // adds one; a disabled command does nothing.
    void OnCommandId(int id);
    // "Top" .. "Delete" with a selected row, "Save..." with a page; "Add..." and "Load..."
    // always (a report starts from an empty list).
    bool IsCommandEnabled(int id) const;
    // The context menu (257) with each entry enabled as IsCommandEnabled says.
    QMenu* MakeContextMenu();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // The dialog never gets smaller than when it was first shown; a wider dialog moves the
    // buttons right and widens the grid and the list; a taller one gives the height to the list.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPage(CLayoutPage& page);
    void ReadPage(CLayoutPage& page);
    void RefreshPreview(const CLayoutPage* page);
    void OnAdd();
    void OnDelete();
    void OnSave();
    void OnLoad();
    int IndexOf(const CLayoutPage* page) const;
    std::vector<bool> SelectedRows() const;
    void MoveSelected(int id);
    void UpdateButtons();

    std::unique_ptr<CReportDoc> doc_;
    std::string path_; // the ".arf" last saved or loaded
    QListWidget* list_ = nullptr;
    tn::ui::CPropertyGrid* grid_ = nullptr;
    class CReportPreview* preview_ = nullptr;
    CLayoutPage* current_ = nullptr;
    bool filling_ = false;
    QSize lastSize_{-1, -1};
};

// Command 32981 "Auto Report...": the dialog, modally.
void RunReportDialog(QWidget* parent);

} // namespace tn::view
