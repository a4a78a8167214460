#include "view/app/postdoc.h"

#include "view/app/core/preference.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace tn::view {

namespace {

std::vector<CTQPostDoc*>& Documents() {
    static std::vector<CTQPostDoc*> docs;
    return docs;
}

QColor Qc(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

// ---- CTQPostDoc ---------------------------------------------------------------------------

CTQPostDoc::CTQPostDoc() {
    Documents().push_back(this);
}

CTQPostDoc::~CTQPostDoc() {
    auto& docs = Documents();
    docs.erase(std::remove(docs.begin(), docs.end(), this), docs.end());
    if (GetActivePostDoc() == this) SetActivePostDoc(nullptr);
}

void CTQPostDoc::Notify(int code) {
    UpdateAllViews(nullptr, tn::ui::MakeHint(uint16_t(code)));
    ResultHost().UpdateFromDocument(code >= 1024 ? code - 1024 : code);
}

int CTQPostDoc::ReloadIfLoaded() {
    // No result is loaded into the document yet (the field loading comes with the view).
    return 0;
}

std::vector<CTQPostDoc*> OpenPostDocuments() {
    return Documents();
}

void UpdateAllPostDocuments(uint32_t hint) {
    for (CTQPostDoc* doc : OpenPostDocuments())
        doc->UpdateAllViews(nullptr, hint);
}

// ---- CTQPostView --------------------------------------------------------------------------

CTQPostView::CTQPostView() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(50, 50);
}

void CTQPostView::OnUpdate(tn::ui::CView*, uint32_t hint, void*) {
    if (tn::ui::HintCode(hint) == kHintStopTimers) {
        ++stops_;
        return;
    }
    update();
}

intptr_t CTQPostView::OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t) {
    // 32901: the viewpoints pane chose a user viewpoint (wParam: the name).
    if (message == 32901 && wParam) {
        chosen_ = *reinterpret_cast<const QString*>(wParam);
        return 1;
    }
    return 0;
}

void CTQPostView::paintEvent(QPaintEvent*) {
    const CPreference& pref = CPreference::Instance();
    QPainter p(this);
    const QColor back = Qc(pref.m_colBackground);
    if (pref.m_bGradient) {
        // Light at the top, the background colour at the bottom.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, back.lighter(170));
        g.setColorAt(1, back);
        p.fillRect(rect(), g);
    } else {
        p.fillRect(rect(), back);
    }
}

// ---- CChildFrame --------------------------------------------------------------------------

CChildFrame::CChildFrame() = default;

bool CChildFrame::PreCreateWindow() {
    setWindowIcon(QIcon(":/tnview/icon129.png"));
    return true;
}

} // namespace tn::view
