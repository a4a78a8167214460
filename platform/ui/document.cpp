#include "platform/ui/document.h"

#include <QStringList>

#include <algorithm>

namespace tn::ui {

// ---- CView --------------------------------------------------------------------------------

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView() {
    if (document_) document_->RemoveView(this);
}

void CView::OnUpdate(CView*, uint32_t, void*) {
    update();
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

// ---- CDocument ----------------------------------------------------------------------------

CDocument::CDocument() = default;

CDocument::~CDocument() {
    for (CView* v : views_)
        v->document_ = nullptr;
    if (template_) template_->RemoveDocument(this);
}

void CDocument::AddView(CView* view) {
    if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
    if (view->document_ && view->document_ != this) view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) return;
    views_.erase(it);
    view->document_ = nullptr;
    // The last view gone: the document goes too, once the current event is over.
    if (views_.empty() && !closing_) {
        closing_ = true;
        if (template_) template_->RemoveDocument(this);
        template_ = nullptr;
        deleteLater();
    }
}

void CDocument::UpdateAllViews(CView* sender, uint32_t hint, void* pHint) {
    // A copy: a view may close itself while it updates.
    const std::vector<CView*> views = views_;
    for (CView* v : views)
        if (v != sender && std::find(views_.begin(), views_.end(), v) != views_.end())
            v->OnUpdate(sender, hint, pHint);
}

void CDocument::OnCloseDocument() {
    if (closing_) return;
    closing_ = true;
    const std::vector<CView*> views = views_;
    for (CView* v : views) {
        // Closing the window that holds the view deletes the view with it.
        QWidget* frame = v;
        while (frame && !frame->inherits("QMdiSubWindow"))
            frame = frame->parentWidget();
        (frame ? frame : v)->close();
    }
    if (template_) template_->RemoveDocument(this);
    template_ = nullptr;
    deleteLater();
}

void CDocument::SetTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    // The tab shows the window's title: the window that holds each view takes it.
    for (CView* v : views_) {
        QWidget* frame = v;
        while (frame && !frame->inherits("QMdiSubWindow"))
            frame = frame->parentWidget();
        if (frame) frame->setWindowTitle(title);
    }
    emit titleChanged();
}

// ---- CDocTemplate -------------------------------------------------------------------------

CDocTemplate::CDocTemplate(int menuId, const QString& docString, DocumentFactory document, FrameFactory frame,
                           ViewFactory view)
    : menuId_(menuId), docString_(docString), document_(std::move(document)), frame_(std::move(frame)),
      view_(std::move(view)) {}

CDocTemplate::~CDocTemplate() {
    for (CDocument* d : documents_)
        d->template_ = nullptr;
}

QString CDocTemplate::GetDocString(int index) const {
    QStringList parts = docString_.split('\n');
    return index >= 0 && index < parts.size() ? parts[index] : QString();
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path) {
    if (!document_ || !host_) return nullptr;
    CDocument* doc = document_();
    if (!doc) return nullptr;
    doc->template_ = this;
    documents_.push_back(doc);
    bool ok = path ? doc->OnOpenDocument(path) : doc->OnNewDocument();
    if (ok) {
        if (path) doc->SetPathName(path);
        if (doc->GetTitle().isEmpty()) doc->SetTitle(GetDocString(1));
        ok = host_->CreateChildFrame(this, doc) != nullptr;
    }
    if (!ok) {
        RemoveDocument(doc);
        doc->template_ = nullptr;
        if (doc->GetViews().empty())
            delete doc;
        else
            doc->OnCloseDocument();
        return nullptr;
    }
    return doc;
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* doc) {
    if (!doc || !host_) return nullptr;
    return host_->CreateChildFrame(this, doc);
}

void CDocTemplate::CloseAllDocuments() {
    const std::vector<CDocument*> docs = documents_;
    for (CDocument* d : docs)
        d->OnCloseDocument();
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
    documents_.erase(std::remove(documents_.begin(), documents_.end(), doc), documents_.end());
}

} // namespace tn::ui
