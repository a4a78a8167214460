// The result document and the result view as far as the shell needs them now: a document
// per result window over the open result project (the field loader writes into its result
// data), views that paint the background of the preferences and take the document's hints.
// The result loading, drawing and commands of both come with the rendering layer.
//
// Hints (UpdateAllViews, low 16 bits): 0 redraw, 6 preferences changed, 9 stop every timer.
#pragma once

#include "platform/ui/document.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/ownermsg.h"
#include "view/results/postservices.h"

#include <QString>

namespace tn::view {

enum : uint16_t { kHintRedraw = 0, kHintPreferences = 6, kHintStopTimers = 9 };

class CTQPostDoc : public tn::ui::CDocument, public CResultDocData {
    Q_OBJECT
public:
    CTQPostDoc();
    ~CTQPostDoc() override;

    // A notification of the document: its views update with `code` and the main frame
    // refreshes its panes (code − 1024 for the codes from 1024 on).
    void Notify(int code);
    // Reloads the shown result when one is loaded; 0 when none is.
    int ReloadIfLoaded();

    int m_bBusy = 0;
};

// Every open result document of the program.
std::vector<CTQPostDoc*> OpenPostDocuments();
// Sends `hint` to the views of every open result document.
void UpdateAllPostDocuments(uint32_t hint);

class CTQPostView : public tn::ui::CView, public tn::ui::MessageTarget {
    Q_OBJECT
public:
    CTQPostView();

    CTQPostDoc* GetDocument() const { return static_cast<CTQPostDoc*>(tn::ui::CView::GetDocument()); }
    void OnUpdate(tn::ui::CView* sender, uint32_t hint, void* pHint) override;
    intptr_t OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;

    // How often the view was told to stop its timers (hint 9).
    int StopCount() const { return stops_; }
    // The name of the last user viewpoint the viewpoints pane chose.
    const QString& ChosenViewpoint() const { return chosen_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int stops_ = 0;
    QString chosen_;
};

class CChildFrame : public tn::ui::CMDIChildWnd {
    Q_OBJECT
public:
    CChildFrame();
    // The result window's icon; it opens maximised in the tabbed workspace.
    bool PreCreateWindow() override;
};

} // namespace tn::view
