// The result document: one per result window over the open result project, holding the shown
// result's data and rules (core/postdoccore.h) and routing its notifications to its views
// (postview.h) and the main frame.
//
// Hints to the views (UpdateAllViews, low 16 bits): 0 redraw, 1 section plane, 2 section
// about to go, 3 result kind, 4 section reset, 5 result loaded, 6 preferences, 7 stop
// playback, 8 stop the streamline animation, 9 stop every timer, 10 section off, 11 entity
// visibility.
#pragma once

#include "platform/ui/document.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/ownermsg.h"
#include "view/document/formula.h"
#include "view/document/postdoccore.h"
#include "view/results/postservices.h"

#include <QString>

namespace tn::view {

enum : uint16_t {
    kHintRedraw = 0,
    kHintSectionPlane = 1,
    kHintSectionLeaving = 2,
    kHintResultKind = 3,
    kHintSectionReset = 4,
    kHintResultLoaded = 5,
    kHintPreferences = 6,
    kHintStopPlayback = 7,
    kHintStopStreamlines = 8,
    kHintStopTimers = 9,
    kHintSectionOff = 10,
    kHintEntityVisibility = 11,
};

class CTQPostDoc;

// What the result documents ask of the main frame (which implements it).
class IPostDocFrame {
public:
    virtual ~IPostDocFrame() = default;
    // A document's notification code (0 to 11).
    virtual void UpdateFromDocument(CTQPostDoc* doc, int code) = 0;
    // The entity pane's isolated-volume tab.
    virtual int HasIsolatedVolumeTab() const = 0;
    virtual void FillIsolatedVolumeList() = 0;
    // The last result document closed.
    virtual void CloseProject() = 0;
};

// The main window as the documents' frame, or null.
IPostDocFrame* PostDocFrame();

class CTQPostDoc : public tn::ui::CDocument, public CPostDocCore {
    Q_OBJECT
public:
    CTQPostDoc();
    ~CTQPostDoc() override;

    // A new document is titled with the application's name.
    bool OnNewDocument() override;
    // Closes the document; with the last result document the main frame closes the project,
    // and it is told code 10 (the document's tool windows close).
    void OnCloseDocument() override;

    using tn::ui::CDocument::UpdateAllViews;
    // The core's notifications: to this document's views, to the main frame with this
    // document, the title, the entity pane's isolated-volume tab.
    void UpdateAllViews(uint32_t hint) override;
    void NotifyMainFrame(int code) override;
    void SetDocTitle(const std::string& title) override;
    int HasIsolatedVolumeTab() const override;
    void FillIsolatedVolumeList() override;
    void ReapplyAnimationPercent() override;

    // "&Contour Setting..." (32785) and "Contour C&urve..." (61675): the dialogs, then their
    // apply paths; both enabled while a result type is set.
    void OnContourSetting();
    void OnContourCurve();

    // The curve formula factory the view's state restore uses: 0 linear, 1 quadratic, 2 power
    // with `param`; null for any other type. The caller owns the result.
    CFormula* CreateFormula(int type, float param) const { return ::CreateFormula(type, param); }

    // ---- document commands (postdoc_commands.cpp) -----------------------------------------
    void OnSectionActive();
    void OnSectionAxis(int axis);
    void OnSectionFlip();
    void OnSectionReset();
    void OnSectionFreeMode();
    // 33139-33143: machine data, delete selected, delete all, properties, contact area.
    void OnEjectPinCommand(int id);
    // After a change of the pins: the shown result re-read, redraw, main frame code 11.
    void RefreshEjectPins();

private:
    void RegisterCommands();
    // With the last open result document gone the frame closes the project; then code 10.
    void AfterClose(CTQPostDoc* self);
    bool m_bClosing = false;
};

// Every open result document of the program.
std::vector<CTQPostDoc*> OpenPostDocuments();
// Sends `hint` to the views of every open result document.
void UpdateAllPostDocuments(uint32_t hint);

class CChildFrame : public tn::ui::CMDIChildWnd {
    Q_OBJECT
public:
    CChildFrame();
    // The result window's icon; it opens maximised in the tabbed workspace.
    bool PreCreateWindow() override;
};

} // namespace tn::view
