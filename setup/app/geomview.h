// The project window's view. Until the OpenGL widget over the 3-D view (setup/view) takes its
// place, it paints the view's off-screen picture (geomviewpaint.h), or, without entities, the
// background of the preferences (the gradient from the colour to black when the gradient is
// on) so that a project window shows what the user chose. Whatever draws the model here draws
// only the background while CGeomDocument::WorkerBusy() (a worker may be rebuilding the model).
#pragma once

#include "platform/ui/document.h"

#include <memory>

namespace tn::setup {

class CGeomDocument;
class CGeomViewPainter;

class CTQGeomView : public tn::ui::CView {
    Q_OBJECT
public:
    explicit CTQGeomView(QWidget* parent = nullptr);
    ~CTQGeomView() override;
    CGeomDocument* GetDocument() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    std::unique_ptr<CGeomViewPainter> painter_; // the 3-D view's picture (geomviewpaint.h)
};

} // namespace tn::setup
