// CMEView: tngrid's one view, a section of the cell grid seen from one of six directions.
//
// Each frame is drawn off screen (an EGL pbuffer of the view's size, platform/gl/offscreen.h,
// standing in for the window's context of the GL view base common/gl/glview.h) by the Qt-free
// scene (grid/core/sectionscene.h) and shown as a picture, so the view draws the same on any
// display and without one. The view base's flat variant: no light, no depth test on the
// window's context, bitmap text for the codes 0 to 254; printing renders into the base's
// memory target and places the picture on the page by the base's rule. What follows the mouse (the rectangle and ellipse
// bands, the polygon's segments, the zoom band) is painted over the last frame as an overlay
// of the next paint, never into a front buffer.
//
// Commands (update rules as their menus say):
//   zoom window 32774, previous view 32776, fit 32777, directions 32778-32783 (and 132 the
//   next one), text 32792, cross-hair 32793, edge 32795, face 32796, edge all 32797, outline
//   32804, rotate right 32799 / left 32800, logo 32806, axis 32821, zoom in 32842 / out 32843,
//   clipboard 32838 and copy 57634, to image 32839, print 57607, print preview 57609; and the
//   editing ones: the tools rectangle 32826, ellipse 32827, polygon 32828, point 32829,
//   extrude 32836, undo 57643, the entity commands invisible 32785, colour 32786, lock 32801,
//   set as paint 32787.
// Keys: arrows move the current cell (Ctrl: to the next other entity), turned with the view;
// Space paints the current cell (Point tool) or the selection; A and Z move the section by the
// step of the preferences; Esc clears the selection.
//
// Every edit takes the grid's one undo snapshot first, never overwrites a locked entity's cell
// and marks the document modified (Undo too: the cells differ from the file afterwards).
#pragma once

#include "grid/core/sectioncamera.h"
#include "grid/core/sectionstate.h"
#include "common/gl/glview.h"
#include "grid/core/selection.h"
#include "platform/ui/document.h"

#include <QImage>
#include <QPoint>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAxis;
class CTexText;
class QMenu;
class QPainter;
class QPrinter;

namespace tn::grid {

class CMEDoc;

class CMEView : public tn::ui::CView, public tn::gl::CGLView {
    Q_OBJECT
public:
    CMEView();
    ~CMEView() override;

    CMEDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(tn::ui::CView* sender, uint32_t hint, void* pHint) override;
    using tn::ui::CCmdTarget::OnUpdate;

    // ---- section and camera ----
    void FitToWindow();
    void ZoomBy(int x);
    void SetDirection(int d);
    void MoveSection(int32_t delta);
    void UpdateLayerBox();
    void MakeEntitySection();
    void SelectCellEntity(int32_t n);
    QString GetNormalAxisName() const;
    // The layer box reports a new text: go to that section (1-based, clamped).
    void OnLayerText(const QString& text);

    // ---- pictures ----
    // The frame as the window shows it now (with the overlays).
    QImage Picture();
    void Redraw();
    // The picture as a 24-bit DIB (40-byte header, rows bottom-up, width cut down to a
    // multiple of 4); empty when the view is narrower than 4 pixels.
    std::vector<uint8_t> PictureDib();
    // The DIB on the clipboard as "image/bmp" (with the file header) beside the image itself.
    void CopyToClipboard();
    // The image export: JPEG unless the name ends in ".bmp"; false with a message on failure.
    bool SaveImage(const QString& path);
    void PaintPrintPage(QPrinter& printer);
    // The printed picture: the scene drawn into the view base's memory target (client size,
    // width cut down to a multiple of 4) with text objects of its own; null when it cannot be
    // made.
    QImage PrintPicture();

    // ---- the view base's bitmap text ----
    int TextHeight() const { return textHeight_; }
    int TextDescent() const { return textDescent_; }
    int CharWidth(int code) const { return code >= 0 && code < 256 ? charWidths_[code] : 0; }
    int MakeWindowCurrent() override;
    // ---- the cells under the mouse ----
    bool WindowPointToCell(QPoint p, int32_t& h, int32_t& v) const;
    // The window pixel of the middle of cell (h, v) of the section.
    QPoint CellCentre(int32_t h, int32_t v) const;
    // The context menu's title for a window point ("" when it misses the grid, "-" for the View
    // menu); the menu itself is shown only for a user.
    std::string ContextMenuAt(QPoint p);

    // ---- state (the test script reads it) ----
    int selectionMode;
    CellList selection;
    int32_t paintMaterial = 0;
    int renderFlags = 0x23;
    bool crossHair = true;
    bool textOn = true;
    C2DStatus section;
    CSectionCamera camera;
    int mouseMode = 0; // 0 idle, 1 panning, 2 zoom window armed, 3 zoom window dragged
    bool polygonActive = false;
    std::vector<WindowPoint> polygon;
    // False in a run without a user: the context menus are prepared, not shown.
    static bool showMenus;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void DefineCommands();
    bool HasGrid() const;
    void Render();
    // The scene into the current target, read back from `target`.
    QImage RenderScene(tn::gl::OffscreenContext& target);
    bool EnsureContext();
    void DropContext();
    // The objects that live in a GL context (text lists, texture text, triad), for the
    // current one.
    void CreateTextObjects();
    void DropTextObjects();
    void PaintOverlay(QPainter& p);
    void ClearPolygon();
    void SetCurrentCell(int32_t h, int32_t v);
    void MarkModified();
    void PaintSelection();
    void OnExtrude();
    void OnUndo();
    const MeshEntityRecord* SelectedEntity() const;
    void ToggleEntityFlag(bool lock);
    void OnEntityColour();

    std::unique_ptr<tn::gl::OffscreenContext> gl_;
    std::unique_ptr<CAxis> axis_;
    CTexText* texText_ = nullptr;
    int fontId_ = -1;
    unsigned textLists_ = 0;
    int textHeight_ = 14, textDescent_ = 3;
    int charWidths_[256] = {};
    QImage frame_;
    bool dirty_ = true;
    bool captured_ = false;
    bool dragging_ = false;
    bool firstSegment_ = true;
    bool menuAllowed_ = true;
    QPoint lastMouse_, previousMouse_;
    QPoint lastUp_{0, 0};
    std::optional<QPoint> band_; // the rubber band's far corner while one is shown
    uint32_t background_ = 0xFFFFFF;
};

} // namespace tn::grid
