// Documents, views and document templates.
//
// A document holds the data one or more views show; UpdateAllViews tells every view but the
// sender that something changed with a 32-bit hint whose low 16 bits are a code and whose
// high 16 bits an argument (MakeHint). A multiple-document template makes a document, a
// child frame and a view together (OpenDocumentFile); "New Window" adds a frame and view over
// an open document. A document lives as long as it has views: when its last view goes it
// closes itself and is deleted (after the current event).
//
// Commands reach the active view first, then its document (CCmdTarget), then the frames.
#pragma once

#include "platform/ui/cmdtarget.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tn::ui {

class CDocTemplate;
class CDocument;
class CMDIChildWnd;

constexpr uint32_t MakeHint(uint16_t code, uint16_t argument = 0) {
    return uint32_t(code) | (uint32_t(argument) << 16);
}
constexpr uint16_t HintCode(uint32_t hint) {
    return uint16_t(hint & 0xFFFF);
}
constexpr uint16_t HintArg(uint32_t hint) {
    return uint16_t(hint >> 16);
}

class CView : public QWidget, public CCmdTarget {
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return document_; }
    CMDIChildWnd* GetParentFrame() const { return frame_; }

    // A change of the document; the default repaints.
    virtual void OnUpdate(CView* sender, uint32_t hint, void* pHint);
    // Called once after the frame is made; the default is OnUpdate(null, 0, null).
    virtual void OnInitialUpdate();
    // The view became (or stopped being) the active one.
    virtual void OnActivateView(bool activate) { (void)activate; }

private:
    friend class CDocument;
    friend class CMDIChildWnd;
    CDocument* document_ = nullptr;
    CMDIChildWnd* frame_ = nullptr;
};

class CDocument : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    CDocument();
    ~CDocument() override;

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return views_; }
    // Calls OnUpdate of every view but `sender`.
    void UpdateAllViews(CView* sender, uint32_t hint = 0, void* pHint = nullptr);

    // A new, empty document; false ends its creation.
    virtual bool OnNewDocument() { return true; }
    // A document read from `path`; false ends its creation.
    virtual bool OnOpenDocument(const std::string& path) {
        (void)path;
        return true;
    }
    // Closes every frame of the document; the document is deleted afterwards.
    virtual void OnCloseDocument();

    const std::string& GetPathName() const { return path_; }
    void SetPathName(const std::string& path) { path_ = path; }
    const QString& GetTitle() const { return title_; }
    // The title on every frame of the document (its tab); titleChanged tells the main frame.
    void SetTitle(const QString& title);
    CDocTemplate* GetDocTemplate() const { return template_; }
    // Virtual: a document whose model keeps a flag of its own keeps the two as one.
    virtual bool IsModified() const { return modified_; }
    virtual void SetModifiedFlag(bool modified = true) { modified_ = modified; }

signals:
    void titleChanged();

private:
    friend class CDocTemplate;
    std::vector<CView*> views_;
    CDocTemplate* template_ = nullptr;
    std::string path_;
    QString title_;
    bool modified_ = false;
    bool closing_ = false;
};

// What a template needs of the main frame: a child frame made and shown over a document.
class IDocFrameHost {
public:
    virtual ~IDocFrameHost() = default;
    // Makes a child frame with a new view of `doc` (from the template's factories), shows it
    // and makes it active; null when that failed.
    virtual CMDIChildWnd* CreateChildFrame(CDocTemplate* tmpl, CDocument* doc) = 0;
};

class CDocTemplate {
public:
    using DocumentFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CMDIChildWnd*()>;
    using ViewFactory = std::function<CView*()>;

    // `menuId`: the menu shown while a frame of this template is active; `docString` the
    // newline-separated names ("\ntnview\ntnview\n\n\ntnview.Document\ntnview Document").
    CDocTemplate(int menuId, const QString& docString, DocumentFactory document, FrameFactory frame,
                 ViewFactory view);
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    void SetHost(IDocFrameHost* host) { host_ = host; }
    int GetMenuId() const { return menuId_; }
    // Part n (0-based) of the document string.
    QString GetDocString(int index) const;

    // A new document (null path: OnNewDocument) or one read from `path`, with a frame and a
    // view; null when any step failed (nothing is left behind then).
    CDocument* OpenDocumentFile(const char* path);
    // A further frame and view over `doc`.
    CMDIChildWnd* CreateNewFrame(CDocument* doc);

    const std::vector<CDocument*>& GetDocuments() const { return documents_; }
    void CloseAllDocuments();

    CMDIChildWnd* MakeFrame() const { return frame_ ? frame_() : nullptr; }
    CView* MakeView() const { return view_ ? view_() : nullptr; }

private:
    friend class CDocument;
    void RemoveDocument(CDocument* doc);

    int menuId_;
    QString docString_;
    DocumentFactory document_;
    FrameFactory frame_;
    ViewFactory view_;
    IDocFrameHost* host_ = nullptr;
    std::vector<CDocument*> documents_;
};

} // namespace tn::ui
