// Printing and the print preview through Qt Print Support: the views paint their pages into a
// QPrinter; the preview shows the same pages inside the main frame, in place of its workspace,
// before they go to a printer (or a PDF file). Shared by the pre- and post-processor.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace tn::ui {

class CMDIFrameWnd;

using PaintPages = std::function<void(QPrinter& printer)>;

// Pages are laid out at this resolution: the print header's font heights and offsets are
// printer dots of it.
constexpr int kPrintDpi = 600;

// The print dialog, then the pages. `settings` (may be null): the program's page set-up, whose
// page layout and printer (or PDF file) the pages start from. 1 when they were printed; 0 for
// Cancel or a run without a user, which prints only to the PDF file the set-up names.
int PrintWithDialog(QWidget* parent, const PaintPages& paint, const QPrinter* settings = nullptr);
// Paints the pages into `printer`. A printer that prints to a PDF file writes it in a private
// temporary folder, and the file is then saved at its name through AtomicFile (Qt would open
// the name itself, through any link on its path). False when that save failed, which is said
// ("Failed to print to <file>.").
bool PaintToPrinter(QPrinter& printer, const PaintPages& paint);

// The print preview view: the pages with a toolbar of its own ("&Print...", "&Next Page",
// "Pre&v Page", "&Two Page"/"&One Page", "Zoom &In", "Zoom &Out", "&Close"), shown by the main
// frame in place of its workspace. Escape closes it too. Closing gives the workspace back and
// deletes the preview.
class CPrintPreview : public QWidget {
    Q_OBJECT
public:
    enum Button : int { kPrint, kNextPage, kPrevPage, kTwoPage, kZoomIn, kZoomOut, kClose, kButtons };

    // `onClose` runs once, when the preview closes, after the workspace is back.
    CPrintPreview(CMDIFrameWnd* frame, PaintPages paint, const QPrinter* settings,
                  std::function<void()> onClose);
    ~CPrintPreview() override;

    int PageCount() const;
    int CurrentPage() const; // from 1
    // 0: the whole page fits; 1 and 2: the two zoomed steps.
    int ZoomStep() const { return zoom_; }
    bool TwoPages() const { return twoPages_; }
    QAction* Action(Button b) const { return actions_[b]; }
    QToolBar* ToolBar() const { return bar_; }
    QPrinter& Printer() { return *printer_; }

    void NextPage();
    void PrevPage();
    void ZoomIn();
    void ZoomOut();
    void ToggleTwoPages();
    // "&Print...": the print dialog over the same pages (without a user: straight to the
    // printer's output file when one is named), then the preview closes. 1 when printed.
    int Print();
    void Close();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyZoom();
    void UpdateButtons();

    CMDIFrameWnd* frame_;
    PaintPages paint_;
    std::function<void()> onClose_;
    std::unique_ptr<QPrinter> printer_;
    QToolBar* bar_ = nullptr;
    QPrintPreviewWidget* pages_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QAction* actions_[kButtons] = {};
    int zoom_ = 0;
    bool twoPages_ = false;
    bool closed_ = false;
};

// Opens the preview of `paint`'s pages in `frame` (in place of its workspace) and returns it;
// it lives until it is closed. Null when the frame already shows a preview.
CPrintPreview* ShowPrintPreview(CMDIFrameWnd* frame, const PaintPages& paint, const QPrinter* settings,
                                std::function<void()> onClose);

} // namespace tn::ui
