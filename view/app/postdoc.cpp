#include "view/app/postdoc.h"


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

bool CTQPostDoc::OnNewDocument() {
    if (!tn::ui::CDocument::OnNewDocument()) return false;
    SetTitle(QString::fromStdString(GetAppName()));
    return true;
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

// ---- CChildFrame --------------------------------------------------------------------------

CChildFrame::CChildFrame() = default;

bool CChildFrame::PreCreateWindow() {
    setWindowIcon(QIcon(":/tnview/icon129.png"));
    return true;
}

} // namespace tn::view
