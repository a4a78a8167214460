#include "view/app/postdoc.h"

#include "view/app/viewcommands.h"

#include <algorithm>

namespace tn::view {

namespace {

std::vector<CTQPostDoc*>& Documents() {
    static std::vector<CTQPostDoc*> docs;
    return docs;
}


} // namespace

// ---- CTQPostDoc ---------------------------------------------------------------------------

CTQPostDoc::CTQPostDoc() {
    Documents().push_back(this);
    OnCommand(ID_CONTOUR_SETTING, [this] { OnContourSetting(); });
    OnCommand(ID_CONTOUR_CURVE, [this] { OnContourCurve(); });
    for (int id : {ID_CONTOUR_SETTING, ID_CONTOUR_CURVE})
        OnUpdate(id, [this](tn::ui::CCmdUI& ui) { ui.Enable(m_nResultType >= 0); });
    RegisterCommands();
    NotifyMainFrame(0);
}

CTQPostDoc::~CTQPostDoc() {
    auto& docs = Documents();
    docs.erase(std::remove(docs.begin(), docs.end(), this), docs.end());
    if (GetActivePostDoc() == this) SetActivePostDoc(nullptr);
    // Its last window was closed (the document goes with it, not through OnCloseDocument).
    if (!m_bClosing) AfterClose(nullptr);
}

void CTQPostDoc::AfterClose(CTQPostDoc* self) {
    IPostDocFrame* frame = PostDocFrame();
    if (!frame) return;
    bool last = true;
    for (CTQPostDoc* doc : Documents())
        if (doc != this && !doc->m_bClosing) last = false;
    if (last) frame->CloseProject();
    frame->UpdateFromDocument(self, 10);
}

bool CTQPostDoc::OnNewDocument() {
    if (!tn::ui::CDocument::OnNewDocument()) return false;
    SetTitle(QString::fromStdString(GetAppName()));
    return true;
}

void CTQPostDoc::OnCloseDocument() {
    if (m_bClosing) return;
    m_bClosing = true;
    tn::ui::CDocument::OnCloseDocument();
    AfterClose(this);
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
    tn::ui::SendOwnerMessage(tn::ui::MainWindow(), WM_ANIMATION_PERCENT_STEP, 0, 0);
}

std::vector<CTQPostDoc*> OpenPostDocuments() {
    return Documents();
}

void UpdateAllPostDocuments(uint32_t hint) {
    for (CTQPostDoc* doc : OpenPostDocuments())
        doc->UpdateAllViews(nullptr, hint);
}

// ---- CChildFrame --------------------------------------------------------------------------

CChildFrame::CChildFrame() = default;

bool CChildFrame::PreCreateWindow() {
    setWindowIcon(QIcon(":/tnview/icon129.png"));
    return true;
}

} // namespace tn::view
