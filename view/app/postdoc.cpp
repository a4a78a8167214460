#include "view/app/postdoc.h"

#include "view/app/core/preference.h"
#include "view/app/legendpaint.h"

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
    OnCommand(32785, [this] { OnContourSetting(); });
    OnCommand(61675, [this] { OnContourCurve(); });
    for (int id : {32785, 61675})
        OnUpdate(id, [this](tn::ui::CCmdUI& ui) { ui.Enable(m_nResultType >= 0); });
    NotifyMainFrame(0);
}

CTQPostDoc::~CTQPostDoc() {
    auto& docs = Documents();
    docs.erase(std::remove(docs.begin(), docs.end(), this), docs.end());
    if (GetActivePostDoc() == this) SetActivePostDoc(nullptr);
}

void CTQPostDoc::UpdateAllViews(uint32_t hint) {
    tn::ui::CDocument::UpdateAllViews(nullptr, hint);
}

IPostDocFrame* PostDocFrame() {
    return dynamic_cast<IPostDocFrame*>(tn::ui::MainWindow());
}

void CTQPostDoc::NotifyMainFrame(int code) {
    if (IPostDocFrame* frame = PostDocFrame()) frame->UpdateFromDocument(this, code);
}

void CTQPostDoc::SetDocTitle(const std::string& title) {
    CPostDocCore::SetDocTitle(title);
    SetTitle(QString::fromStdString(title));
}

int CTQPostDoc::HasIsolatedVolumeTab() const {
    const IPostDocFrame* frame = PostDocFrame();
    return frame ? frame->HasIsolatedVolumeTab() : 0;
}

void CTQPostDoc::FillIsolatedVolumeList() {
    if (IPostDocFrame* frame = PostDocFrame()) frame->FillIsolatedVolumeList();
}

void CTQPostDoc::ReapplyAnimationPercent() {
    tn::ui::SendOwnerMessage(tn::ui::MainWindow(), 32898, 0, 0);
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
    // The legend of the shown result (the GL result view draws it in its overlay pass).
    if (CTQPostDoc* doc = GetDocument(); doc && doc->m_nMainType >= 0 && !doc->m_bBusy)
        PaintLegend(p, doc->m_legend, size(), Qc(pref.m_colText));
}

// ---- CChildFrame --------------------------------------------------------------------------

CChildFrame::CChildFrame() = default;

bool CChildFrame::PreCreateWindow() {
    setWindowIcon(QIcon(":/tnview/icon129.png"));
    return true;
}

} // namespace tn::view
