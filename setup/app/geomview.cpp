#include "setup/app/geomview.h"

#include "platform/ui/colorpicker.h"
#include "setup/app/childfrm.h"
#include "setup/app/geomdoc.h"
#include "setup/app/geomviewpaint.h"
#include "setup/model/values/preference.h"

#include <QLinearGradient>
#include <QPainter>

namespace tn::setup {

CTQGeomView::CTQGeomView(QWidget* parent) : CView(parent) {
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(10, 10);
}

CGeomDocument* CTQGeomView::GetDocument() const {
    return dynamic_cast<CGeomDocument*>(CView::GetDocument());
}

CTQGeomView::~CTQGeomView() = default;

void CTQGeomView::paintEvent(QPaintEvent*) {
    const CPreference& prefs = CPreference::Instance();
    const QColor back = tn::ui::ColorFromRef(prefs.backgroundColor);
    QPainter p(this);
    if (CGeomDocument* doc = GetDocument()) {
        if (!painter_) painter_ = std::make_unique<CGeomViewPainter>();
        if (painter_->Paint(p, doc->Doc(), width(), height())) return;
    }
    if (prefs.gradientBackground) {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, back);
        g.setColorAt(1, Qt::black);
        p.fillRect(rect(), g);
    } else {
        p.fillRect(rect(), back);
    }
}

void CTQGeomView::focusInEvent(QFocusEvent* event) {
    // The pane that takes the focus takes the frame's commands.
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame())) frame->SetActivePane(this);
    CView::focusInEvent(event);
}

} // namespace tn::setup
