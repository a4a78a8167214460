// The result view of a result window: the frame pipeline of view/render drawn into the
// window's OpenGL surface.
//
// Surfaces, chosen when the view is made:
//   GL widget   a QOpenGLWidget of the compatibility profile with a 24-bit depth and an 8-bit
//               stencil buffer (the display's GL)
//   off-screen  when the display gives no GL context (a remote display, the offscreen
//               platform): an EGL pbuffer of the view's size whose frames are shown as images
//   message     when neither can be made: a text in place of the picture; the window and its
//               panes work on
// Outlines that follow the mouse (rubber bands, the legend's tracker) are drawn with XOR as
// an overlay pass into the surface's retained last frame (OverlayXor): the GL widget keeps its
// framebuffer between paints (partial update) and repaints its frame only when the view was
// invalidated; drawing the same outline twice removes it, as over the front buffer of a
// double-buffered window.
#pragma once

#include "platform/ui/document.h"
#include "platform/ui/ownermsg.h"
#include "view/app/postdoc.h"
#include "view/app/rbtracker.h"
#include "view/render/postviewcore.h"
#include "common/gl/capture.h"

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QContextMenuEvent;
class QMenu;
class QLabel;
class QPoint;
class QPainter;
class QPrinter;
class QWidget;

namespace tn::gl {
class OffscreenContext;
}
namespace tn::ui {
class CPrintPreview;
}

namespace tn::view {

class CMakeVideoInfo;

class CTQPostView : public tn::ui::CView, public tn::ui::MessageTarget, public CPostViewCore {
    Q_OBJECT
public:
    enum class Surface { GLWidget, Offscreen, Message };

    CTQPostView();
    ~CTQPostView() override;

    // Which surface new views take (tests and troubleshooting; by default the first of the
    // three that can be made).
    static void ForceSurface(std::optional<Surface> surface);
    Surface GetSurface() const { return surface_; }

    CTQPostDoc* GetDocument() const { return static_cast<CTQPostDoc*>(tn::ui::CView::GetDocument()); }
    void OnInitialUpdate() override;
    void OnUpdate(tn::ui::CView* sender, uint32_t hint, void* pHint) override;
    intptr_t OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;

    // ---- the frame pipeline's window --------------------------------------------------------
    int MakeWindowCurrent() override;
    void Invalidate(bool erase) override;
    void StartTimer(int id, int milliseconds) override;
    void KillTimer(int id) override;
    bool HasMouseCapture() const override { return capture_; }
    bool LoadToolImages(std::vector<uint8_t>& looks, std::vector<uint8_t>& masks) override;
    int LogoHeight() const override;
    int CurrentModelessDialogId() const override;
    void PostToolMessage(unsigned message) override;

    // Draws `draw` (window pixels, y down, the view's width and height) with the context
    // current over the last finished frame and shows the result without drawing the frame
    // again.
    void OverlayXor(const std::function<void(int width, int height)>& draw);
    // The picture the window shows now (the last frame with its overlays), at the view's size.
    QImage Picture();
    // Paints a frame now when the view was invalidated (what a paint of the window does).
    void PaintFrame();

    // The seed click of mouse mode 11 at a window point: the cell of the section plane under
    // it becomes a seed or stops being one. False when nothing was hit.
    bool PickSeed(int x, int y);
    // Into pick mode 8 to 11 with its window (postview_probe.cpp).
    void SetPickMode(int mode);
    // A left press on the legend of a result whose legend is not auto-scaled starts moving or
    // resizing it with the tracker; true when the press was taken.
    bool DragLegend(int x, int y);
    const CRBTracker& LegendTracker() const { return tracker_; }

    // ---- overlays and the section widget (postview_section.cpp) ---------------------------
    const uint8_t* GetLogo(int& width, int& height) const override;
    int IsSensorSelected(int index) const override;
    void OverlayPass(const std::function<void(int width, int height)>& draw) override { OverlayXor(draw); }
    // The section widget's share of the left button and the mouse (x, y in pixels from the
    // top left); true when the event was taken. The move cursor shows over a handle.
    bool SectionPress(int x, int y);
    bool SectionMove(int x, int y);
    bool SectionRelease();

    // How often the view was told to stop its timers (hint 9).
    int StopCount() const { return stops_; }
    // The name of the last user viewpoint the viewpoints pane chose.
    const QString& ChosenViewpoint() const { return chosen_; }

    // ---- camera navigation, keys, playback, timers and window events -----------------------
    // (postview_nav.cpp, postview_play.cpp, postview_events.cpp)
    // Button and key flags of the mouse handlers.
    enum : unsigned { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };
    void OnLButtonDown(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);
    void OnMButtonDown(unsigned flags, CPoint point);
    void OnMButtonUp(unsigned flags, CPoint point);
    void OnMouseWheel(unsigned flags, int delta, CPoint point);
    void OnLButtonDblClk(unsigned flags, CPoint point);
    void OnKeyDown(int key);
    void PanByMouse(CPoint point);
    void ZoomByMouse(CPoint point);
    // Turns about screen axis 0 (x), 1 (y) or 2 (z); 15 degrees and more as a 10-tick animation.
    void TurnView(float angle, int axis);
    void AlignToSection() override;
    void PushUndo();
    void PushRedo();
    void UndoView();
    void RedoView();
    // Gravity held or section detail shown, and not centrifugal: the camera stays.
    bool IsCameraLocked() const;
    void SetAxisView(int view);
    void CycleViewPoint();
    void OnNavRotate(int sign, int axis);
    void OnNavEditAngle();
    void OnNavClose();
    // "&Reset View" (32960, key R).
    void ResetView();
    // Keys S and D: push and pop the view state (the view-state share sets them).
    std::function<void()> pushStateKey, popStateKey;
    // The dialog that edits the rotation tool's step (dialog 273): true with the new step.
    static std::function<bool(QWidget* parent, float& step)>& EditNavAngleDialog();
    void OnTimer(int id);
    void PlaybackStep();
    void TurnStep();
    void OnMovieStop();
    void ApplyGravityOrientation(int centrifugal) override;
    // The period of the running Qt timer of a view timer id, -1 when it does not run.
    int TimerInterval(int id) const;
    // The cursor resource the view's state asks for (179 to 226), 0 for the class cursor.
    int ChooseCursor() const;
    static QCursor ViewCursor(int id);
    void OnSetCursor();
    // Context menu 183 at a global point (nothing while a button is held or in modes 8 to 11).
    void OnContextMenu(const QPoint& global);
    // Gives the client area this size by resizing the child frame.
    void SetClientSize(int width, int height);
    void ApplyViewpoint(const QString& name);
    void OnActivateView(bool activate) override;

    // ---- display, playback, viewpoint and entity commands; view states -------------------
    // (postview_cmds.cpp, postview_state.cpp)
    // Starts playback from the current frame, or from the first when at the last one or the
    // next frame is not written yet.
    void Play();
    // Every entity of `type` (1 cast ... 6 exothermic) shown (1) or hidden (0); toggled one by
    // one.
    void SetEntityTypeVisible(int type, int value);
    void ToggleEntityType(int type);
    // Only the listed entity numbers shown (none for an empty list).
    void ShowEntitiesOnly(const int* entities, int count);
    // The quantitative analysis' voxel set: one int per haloed cell, not 0 = selected.
    void SelectVoxels(const int32_t* mask);
    void AddUserViewpoint();
    // The isolated-volume list as comma-separated text into a file the user names.
    void ExportPorosityList();
    static std::string FormatPorosityList(const std::vector<IsolatedVolume>& records, int finalType43);
    // 1 when the file cannot be opened for appending (another program holds it).
    static int IsFileLocked(const std::string& path);
    // a.avi -> a_rename_1.avi, a_rename_7.avi -> a_rename_8.avi.
    static std::string MakeRenamedPath(const std::string& path);
    // "%a, %b %d, %Y %H:%M:%S" of a time in local time; empty when it cannot be formatted.
    static std::string FormatPrintTime(int64_t time);
    CState& GetState(CState& state);
    // False (the view as it was) when the state's result cannot be shown; the load has told why.
    bool ApplyState(const CState& state, int applyRange, int keepCamera);
    void PushState(const CState& state);
    void PopState();

    // ---- pictures, printing, slides and movies (capture.cpp, movierecord.cpp) -------------
    // A fresh frame as a 24-bit DIB, width cut to a multiple of 4 (a 40-byte header of width
    // 0 for a view narrower than 4 pixels); empty after a failure, which was shown
    // ("CaptureDIB ERROR 1": no memory or no GL, "CaptureDIB ERROR 2": the read failed).
    Dib CaptureDIB();
    // Writes a capture to `path`: BMP for ".bmp", JPEG otherwise. 1, or 0 with the reason shown.
    int SaveImageFile(const Dib& image, const std::string& path);
    // Puts the picture on a layout-2 slide of a copy of the report template saved beside the
    // project; the path of the presentation, empty after a failure (shown).
    std::string ExportSlide(const Dib& image);
    // Prints the header and the picture (scaled by min(W/w, H/h), centred) on one page.
    void PrintPicture(QPrinter& printer, const Dib& image);
    void DrawPrintHeader(QPainter& painter, int pageWidth);
    // "Print Pre&view": the page of a fresh capture in place of the result windows, with the
    // main frame in its preview layout until the preview closes. Null when one already shows.
    tn::ui::CPrintPreview* OpenPrintPreview();
    // Movie recording: 0 done or cancelled, 1 no movie library, 2 no result, 3 no capture.
    // An empty path asks with the record dialog; a path records without asking.
    int RecordMovie(const std::string& path);
    int RecordStep(int stop);
    int WriteMovieFrame(int forced);
    CMakeVideoInfo* MovieWriter() const { return movie_.get(); }
    // Frames are stepped here instead of through the progress dialog (no window to show it).
    static void SetRecordWithoutDialog(bool on);
    // ---- measurement, data tracking and line data (postview_probe.cpp) ---------------------
    // The modeless windows of the pick modes: the point-to-point window of modes 8 and 10, the
    // data-tracking window of modes 9 and 11.
    QPointer<class CLineExportDirectDlg> m_pLineDlg;
    QPointer<class CDataTrackDlg> m_pTrackDlg;
    // Saves the tracking window's place, then closes both windows.
    void ClosePickDialogs() override;
    // The pick modes' share of the left button and the mouse (modes 8 to 11).
    void ProbeButtonDown(unsigned flags, CPoint point);
    void ProbeMouseMove(unsigned flags, CPoint point);
    void ProbeButtonUp(unsigned flags, CPoint point);
    // "Line Data Export To Text/Excel File" of the two picked points (nothing without two).
    void ExportPickedLine(int excel);
    // "&Scan Line Data" (File, Export): the line asked for in a dialog.
    void ExtractLineData();
    // Chooses from the scan line's pop-up menu (tests answer here); by default the menu runs
    // at the point and a chosen entry acts at once.
    static std::function<QAction*(QMenu* menu, const QPoint& global)>& LinePopupChooser();
    // Runs the "Scan Line Data" dialog (tests answer here); true for OK.
    static std::function<bool(class CLineDataExtractDlg& dialog)>& LineExtractDialog();

signals:
    // The rotation tool's messages 2125 to 2132, delivered queued.
    void NavigatorMessage(unsigned message);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void RegisterNavCommands();
    void RegisterPlayCommands();
    void RegisterWindowCommands();
    void RegisterProbeCommands();
    void OnNavigatorMessage(unsigned message);
    void SetCapture();
    void ReleaseCapture();
    void SwitchMode(int mode);
    // The model point under a window point from the finished frame's depth (0.1 < depth < 0.9).
    bool PointPick(CPoint point, float out[3]);
    void ZoomWindow();
    // The section's handles: a press taken, a move taken (hover or drag); the section widget
    // fills these in.
    bool SectionPress(CPoint point);
    bool SectionFollow(CPoint point);
    std::map<int, class QTimer*> qtimers_; // view timer id -> its Qt timer

private:
    friend class CPostGLWidget;
    friend class CPostImageWidget;
    void RegisterCommands();
    void RegisterDisplayCommands();
    // The surface's context is (again) new: state, fonts and the tool's textures for it.
    void ContextReady();
    bool EnsureOffscreen(int width, int height);
    void ReadOffscreen();
    int PixelWidth() const;
    int PixelHeight() const;

    Surface surface_ = Surface::Message;
    QWidget* widget_ = nullptr; // the surface's widget (GL widget, image widget or message)
    std::unique_ptr<tn::gl::OffscreenContext> offscreen_;
    QImage picture_;
    bool created_ = false;
    bool frameDirty_ = true;
    bool capture_ = false;
    CRBTracker tracker_;
    class CStreamlinePresetDialog* seedDialog_ = nullptr;
    int stops_ = 0;
    QString chosen_;
    void RegisterPictureCommands();
    std::unique_ptr<CMakeVideoInfo> movie_;
};

} // namespace tn::view
