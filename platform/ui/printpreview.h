// Printing and the print preview through Qt Print Support: the views paint their pages into a
// QPrinter; the preview shows the same pages in a window before they go to a printer (or a
// PDF file). Shared by the pre- and post-processor.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace tn::ui {

using PaintPages = std::function<void(QPrinter& printer)>;

// The print dialog, then the pages. 1 when they were printed; 0 for Cancel or a run without a
// user (nothing is printed then).
int PrintWithDialog(QWidget* parent, const PaintPages& paint);
// The preview window of the pages, modal; printing from it paints them again. 1 when shown.
int ShowPrintPreview(QWidget* parent, const PaintPages& paint);

} // namespace tn::ui
