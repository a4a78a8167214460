// The project window's view. The 3-D model view takes its place once it is built; until then
// the view paints the background of the preferences (the gradient from the colour to black
// when the gradient is on) so that a project window shows what the user chose. Whatever draws
// the model here draws only the background while CGeomDocument::WorkerBusy() (a worker may be
// rebuilding the model).
#pragma once

#include "platform/ui/document.h"

namespace tn::setup {

class CGeomDocument;

class CTQGeomView : public tn::ui::CView {
    Q_OBJECT
public:
    explicit CTQGeomView(QWidget* parent = nullptr);
    CGeomDocument* GetDocument() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace tn::setup
