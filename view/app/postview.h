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

#include <QImage>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QPainter;
class QPrinter;
class QWidget;

namespace tn::gl {
class OffscreenContext;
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
    // Mouse mode 11 on or off (the "Pick Streamline seeds" command).
    void SetPickMode(int mode);
    // A left press on the legend of a result whose legend is not auto-scaled starts moving or
    // resizing it with the tracker; true when the press was taken.
    bool DragLegend(int x, int y);
    const CRBTracker& LegendTracker() const { return tracker_; }

    // How often the view was told to stop its timers (hint 9).
    int StopCount() const { return stops_; }
    // The name of the last user viewpoint the viewpoints pane chose.
    const QString& ChosenViewpoint() const { return chosen_; }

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
    // Movie recording: 0 done or cancelled, 1 no movie library, 2 no result, 3 no capture.
    // An empty path asks with the record dialog; a path records without asking.
    int RecordMovie(const std::string& path);
    int RecordStep(int stop);
    int WriteMovieFrame(int forced);
    CMakeVideoInfo* MovieWriter() const { return movie_.get(); }
    // Frames are stepped here instead of through the progress dialog (no window to show it).
    static void SetRecordWithoutDialog(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class CPostGLWidget;
    friend class CPostImageWidget;
    void RegisterCommands();
    void OnToolMessage(unsigned message);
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
    std::map<int, int> timers_; // view timer id -> Qt timer id
    CRBTracker tracker_;
    class CStreamlinePresetDialog* seedDialog_ = nullptr;
    int stops_ = 0;
    QString chosen_;
    void RegisterPictureCommands();
    std::unique_ptr<CMakeVideoInfo> movie_;
};

} // namespace tn::view
