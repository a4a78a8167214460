// The project window's 3-D view: the Qt-free view core (setup/view) drawn off screen
// (geomviewpaint.h) and painted into the window, with the window's side of it here: the mouse
// (modes, wheel, the rotation tool and its double click on region 7), the keys, the cursors,
// the timers (spin 20 ms, the standard-view animation 50 ms, the wheel burst 300 ms, the
// tilting preview 100 ms, the cyclic-event preview 500 ms), the view's commands with their
// update rules (they reach the active pane through the frame's command route), the two context
// menus, the clipboard, the image export and the entity commands.
// Without entities the window paints the background of the preferences (the gradient from the
// colour to black when the gradient is on). Whatever draws the model here draws only the
// background while CGeomDocument::WorkerBusy() (a worker may be rebuilding the model).
#pragma once

#include "platform/ui/document.h"

#include <QCursor>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QKeyEvent;
class QMenu;
class QPrinter;

namespace tn::setup {

class CGeomDocument;
class CGeomViewPainter;
class CTQGeomViewCore;

// The view's menus: the view context menu (368) and the entity context menu (201).
enum : int { IDR_VIEW_MENU = 368, IDR_ENTITY_MENU = 201 };

// What the views ask of the main frame, which fills these when it is made (empty: nothing
// happens, as without a main frame).
struct GeomViewHooks {
    std::function<void(int message, int w)> sectionMessage; // 1126-1129 (the section controls)
    std::function<void(int id)> sendCommand;
    std::function<QMenu*(int menuId)> popupMenu;
    std::function<void()> updateCommandUI;
    std::function<void(CGeomDocument* doc)> refreshPanes; // the property bar and "Set Entity"
};
// The page set-up of this run (File, Print Setup): every print and preview starts from it.
QPrinter& PrintSettings();
GeomViewHooks& ViewHooks();

class CTQGeomView : public tn::ui::CView {
    Q_OBJECT
public:
    explicit CTQGeomView(QWidget* parent = nullptr);
    ~CTQGeomView() override;
    CGeomDocument* GetDocument() const;
    // The view core with a target of the window's size (null without a document or GL).
    CTQGeomViewCore* Core();
    void OnUpdate(tn::ui::CView* sender, uint32_t hint, void* pHint) override;
    using tn::ui::CCmdTarget::OnUpdate; // the update rules of commands

    // The measuring text as "Measuring Info To Clipboard" puts it (the core's text).
    std::string MeasuringInfo();
    // Stops spinning and the previews (a modal sheet is about to open).
    void StopMotion();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

public:
    // The cursor of the view's current tool and mode, taken afresh.
    void RefreshCursor();

private:
    friend void ResetGeomViews(CGeomDocument& doc);
    void RegisterCommands();
    void RegisterEntityCommands();
    // geomviewdisplay.cpp: the logo, auxiliary axis, scale bar, axis type, repair face and
    // cyclic-event preview commands; the project's display flags handed to the core before a
    // picture; the view's keys of its menu items (true when the key was one).
    void RegisterDisplayCommands();
    void ApplyDisplayFlags(CTQGeomViewCore& core, bool fresh);
    void StopCyclicPreview();
    bool RunViewKey(const QKeyEvent& event);
    void Redraw();
    void RunViewCommand(int id);
    void OnStepAngle();
    void OnSpinTick();
    void OnAnimationTick();
    void OnTiltTick();
    void CopyToClipboard();
    void ExportImage();
    // The page painter of the view's picture as it is now (print and preview).
    std::function<void(QPrinter&)> PagePainter();
    void Print();
    void PrintPreview();
    void DeleteEntities();
    // Replace: the first selected entity's geometry from STL files (no mesh yet).
    void ReplaceEntityGeometry();
    void SmashEntity();
    void ColourEntities();
    void EntityProperties();
    void EntityMessage(int id);
    void AfterEntityChange(bool geometry);
    // User viewpoints: Add (32980), Delete (33149), Save (33145), Load (33146).
    void AddUserViewpoint();
    void DeleteViewpoint();
    void SaveUserViewpoints();
    void LoadUserViewpoints();
    // The document's viewpoint manager tells of a new current viewpoint.
    void OnViewpointsChanged(void* subject);

    std::unique_ptr<CGeomViewPainter> painter_; // the 3-D view's picture (geomviewpaint.h)
    QTimer spinTimer_, animationTimer_, wheelTimer_, tiltTimer_;
    int spinMoves_ = 0;
    std::map<int, QCursor> cursors_; // by cursor resource, made on first use
    class ViewpointObserver;
    std::unique_ptr<ViewpointObserver> vpObserver_;
    QPointer<CGeomDocument> observedDoc_; // whose viewpoint manager vpObserver_ is attached to
};

} // namespace tn::setup
