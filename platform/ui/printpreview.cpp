#include "platform/ui/printpreview.h"

#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/ui/application.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tn::ui {
namespace {

// A run without a user (a test, a batch) shows no printer dialog.
bool Interactive() {
    Application* app = Application::Instance();
    return app && app->Interactive();
}

// A printer at the page resolution, starting from the program's page set-up when there is one.
std::unique_ptr<QPrinter> MakePrinter(const QPrinter* settings) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (settings) {
        if (settings->outputFormat() == QPrinter::NativeFormat && !settings->printerName().isEmpty())
            printer->setPrinterName(settings->printerName());
        printer->setPageLayout(settings->pageLayout());
        // A page set-up that prints to a PDF file keeps doing so.
        if (settings->outputFormat() == QPrinter::PdfFormat && !settings->outputFileName().isEmpty()) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            // direct-write: only the name; PaintToPrinter writes the file
            printer->setOutputFileName(settings->outputFileName());
        }
    }
    printer->setResolution(kPrintDpi);
    return printer;
}

// The zoomed steps enlarge the fitted page by these factors.
constexpr double kZoomSteps[] = {1.0, 2.0, 4.0};

} // namespace

bool PaintToPrinter(QPrinter& printer, const PaintPages& paint) {
    const QString target = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || target.isEmpty()) {
        paint(printer);
        return true;
    }
    tn::PrivateTempDir scratch("tnprint");
    if (scratch.path().empty()) return false;
    const std::filesystem::path temp = scratch.path() / "print.pdf";
    // direct-write: a file in our own private temporary folder
    printer.setOutputFileName(QString::fromStdString(temp.string()));
    paint(printer);
    // direct-write: the name the user chose is given back
    printer.setOutputFileName(target);
    // Nothing printed (the painter said why, or there was no page): nothing to save.
    std::error_code ec;
    if (!std::filesystem::exists(temp, ec)) return true;
    std::string why;
    if (tn::CopyFileAtomic(temp, target.toStdString(), &why)) return true;
    tn::DebugOut(why + "\n");
    AfxMessageBox("Failed to print to " + target + ".", MB_OK | MB_ICONERROR);
    return false;
}

int PrintWithDialog(QWidget* parent, const PaintPages& paint, const QPrinter* settings) {
    std::unique_ptr<QPrinter> printer = MakePrinter(settings);
    if (Interactive()) {
        QPrintDialog dialog(printer.get(), parent);
        if (dialog.exec() != QDialog::Accepted) return 0;
    } else if (printer->outputFileName().isEmpty()) {
        return 0;
    }
    printer->setResolution(kPrintDpi);
    return PaintToPrinter(*printer, paint) ? 1 : 0;
}

CPrintPreview::CPrintPreview(CMDIFrameWnd* frame, PaintPages paint, const QPrinter* settings,
                             std::function<void()> onClose)
    : QWidget(nullptr), frame_(frame), paint_(std::move(paint)), onClose_(std::move(onClose)),
      printer_(MakePrinter(settings)) {
    setObjectName("PrintPreview");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new QToolBar(this);
    bar_->setObjectName("PrintPreviewBar");
    bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const char* texts[kButtons] = {"&Print...", "&Next Page", "Pre&v Page", "&Two Page",
                                   "Zoom &In",  "Zoom &Out",  "&Close"};
    for (int b = 0; b < kButtons; ++b) {
        actions_[b] = bar_->addAction(QString::fromUtf8(texts[b]));
        if (b == kPrint || b == kPrevPage || b == kTwoPage || b == kZoomOut) bar_->addSeparator();
    }
    pageLabel_ = new QLabel(bar_);
    pageLabel_->setContentsMargins(12, 0, 0, 0);
    bar_->addWidget(pageLabel_);
    connect(actions_[kPrint], &QAction::triggered, this, [this] { Print(); });
    connect(actions_[kNextPage], &QAction::triggered, this, &CPrintPreview::NextPage);
    connect(actions_[kPrevPage], &QAction::triggered, this, &CPrintPreview::PrevPage);
    connect(actions_[kTwoPage], &QAction::triggered, this, &CPrintPreview::ToggleTwoPages);
    connect(actions_[kZoomIn], &QAction::triggered, this, &CPrintPreview::ZoomIn);
    connect(actions_[kZoomOut], &QAction::triggered, this, &CPrintPreview::ZoomOut);
    connect(actions_[kClose], &QAction::triggered, this, &CPrintPreview::Close);
    layout->addWidget(bar_);

    pages_ = new QPrintPreviewWidget(printer_.get(), this);
    connect(pages_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
        if (paint_) paint_(*p);
    });
    connect(pages_, &QPrintPreviewWidget::previewChanged, this, &CPrintPreview::UpdateButtons);
    layout->addWidget(pages_, 1);
    pages_->fitInView();
    pages_->updatePreview(); // the pages now, so their count is known before the first paint
    UpdateButtons();
}

CPrintPreview::~CPrintPreview() = default;

int CPrintPreview::PageCount() const {
    return pages_->pageCount();
}

int CPrintPreview::CurrentPage() const {
    return pages_->currentPage();
}

void CPrintPreview::NextPage() {
    const int step = twoPages_ ? 2 : 1;
    if (CurrentPage() + step <= PageCount()) pages_->setCurrentPage(CurrentPage() + step);
    UpdateButtons();
}

void CPrintPreview::PrevPage() {
    const int step = twoPages_ ? 2 : 1;
    pages_->setCurrentPage(std::max(1, CurrentPage() - step));
    UpdateButtons();
}

void CPrintPreview::ZoomIn() {
    if (zoom_ < 2) ++zoom_;
    ApplyZoom();
}

void CPrintPreview::ZoomOut() {
    if (zoom_ > 0) --zoom_;
    ApplyZoom();
}

void CPrintPreview::ToggleTwoPages() {
    if (!twoPages_ && PageCount() < 2) return;
    twoPages_ = !twoPages_;
    pages_->setViewMode(twoPages_ ? QPrintPreviewWidget::FacingPagesView
                                  : QPrintPreviewWidget::SinglePageView);
    ApplyZoom();
}

void CPrintPreview::ApplyZoom() {
    pages_->fitInView();
    if (zoom_ > 0) pages_->setZoomFactor(pages_->zoomFactor() * kZoomSteps[zoom_]);
    UpdateButtons();
}

void CPrintPreview::UpdateButtons() {
    const int n = PageCount(), page = CurrentPage();
    const int last = twoPages_ ? std::min(n, page + 1) : page;
    actions_[kNextPage]->setEnabled(last < n);
    actions_[kPrevPage]->setEnabled(page > 1);
    actions_[kTwoPage]->setEnabled(zoom_ == 0 && (twoPages_ || n > 1));
    actions_[kTwoPage]->setText(twoPages_ ? "&One Page" : "&Two Page");
    actions_[kZoomIn]->setEnabled(zoom_ < 2);
    actions_[kZoomOut]->setEnabled(zoom_ > 0);
    pageLabel_->setText(last > page ? QString("Pages %1-%2").arg(page).arg(last)
                                    : QString("Page %1").arg(page));
}

int CPrintPreview::Print() {
    int printed = 0;
    if (Interactive()) {
        QPrintDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted) printed = 1;
    } else {
        printed = printer_->outputFileName().isEmpty() ? 0 : 1;
    }
    if (!printed) return 0;
    printer_->setResolution(kPrintDpi);
    if (paint_) PaintToPrinter(*printer_, paint_);
    Close();
    return 1;
}

void CPrintPreview::Close() {
    if (closed_) return;
    closed_ = true;
    if (frame_ && frame_->WorkspaceReplacement() == this) frame_->SetWorkspaceReplacement(nullptr);
    hide();
    if (onClose_) onClose_();
    deleteLater();
}

void CPrintPreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    QWidget::keyPressEvent(event);
}

CPrintPreview* ShowPrintPreview(CMDIFrameWnd* frame, const PaintPages& paint, const QPrinter* settings,
                                std::function<void()> onClose) {
    if (!frame || frame->WorkspaceReplacement()) return nullptr;
    auto* preview = new CPrintPreview(frame, paint, settings, std::move(onClose));
    frame->SetWorkspaceReplacement(preview);
    preview->setFocus();
    return preview;
}

} // namespace tn::ui
