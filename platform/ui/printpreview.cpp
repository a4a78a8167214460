#include "platform/ui/printpreview.h"

#include "platform/ui/application.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tn::ui {
namespace {

// A run without a user (a test, a batch) shows no printer dialog.
bool Interactive() {
    Application* app = Application::Instance();
    return app && app->Interactive();
}

} // namespace

int PrintWithDialog(QWidget* parent, const PaintPages& paint) {
    if (!Interactive()) return 0;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return 0;
    paint(printer);
    return 1;
}

int ShowPrintPreview(QWidget* parent, const PaintPages& paint) {
    if (!Interactive()) return 0;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* p) { paint(*p); });
    preview.exec();
    return 1;
}

} // namespace tn::ui
