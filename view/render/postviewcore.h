// The result view's frame pipeline without the window system: the camera and projection, the
// order of one frame (background, model, axis triad, legend, rotation tool), the model's
// drawing passes and the reactions to the document's hints. The program's view
// (view/app/postview.h) derives from it and supplies the window: its GL context, repaints,
// timers and mouse capture.
//
// One frame (RenderFrame, into the current target):
//   background (clear, optional gradient: background colour at the top, (26, 26, 26) at the
//   bottom) -> modelview: translate (0, 0, -(far - near) / 2), the track ball's rotation,
//   translate by minus the rotation centre -> DrawModel -> axis triad in the lower right
//   corner -> legend -> info text, measurement, logo, scale bar (overlays) -> rotation tool
// Projection: a = h / w; the half extents are s and s / a when h < w, else s and s x a with
// s = scaleFactor, so scaleFactor is half the shorter side at the rotation centre; near = the
// box diagonal, far = 7 diagonals; glOrtho in isometric mode, glFrustum with a third of the
// extents in perspective, which shows the same extent at the centre 3 diagonals away.
//
// DrawModel's passes, in order: colour texture from the legend, value mapping, section
// clipping, surfaces, isolated volumes, selection, outline, streamlines or vectors, transparent
// shell, mesh lines, leak lines, filter cells, sensor markers, seed cells, sections, isolated
// volume points, eject pins, the current operation. Each pass sets the state it draws with;
// the polygon offset of each is held by a CPolygonOffset and put back after it.
//
// Hints (low 16 bits code, high 16 bits argument): 0 and 4 redraw; 1 section plane changed; 2
// section about to go; 3 result kind; 5 result loaded; 6 preferences; 7 stop playback; 8 stop
// the streamline animation; 9 stop every timer but the animated turn; 10 section off; 11
// entity visibility. Every hint is written to the debug output as "UPDATE(%d), PARAM(%d)\n".
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "common/gl/axistriad.h"
#include "common/gl/navigator.h"
#include "common/gl/zoomrect.h"
#include "view/document/camera.h"
#include "view/document/staterecords.h"
#include "view/render/glview.h"
#include "view/render/picker.h"

class GLUquadric;

namespace tn::realshape {
class CRealShapeData;
}

namespace tn::view {

class CPostDocCore;
class CDrawEntity;
class CState;
class COperation;

// Timer bits of m_nTimerFlags (the bit of a timer equals its id).
enum : int {
    kTimerPlay = 1,
    kTimerSpin = 2,
    kTimerWheel = 4,
    kTimerTurn = 8,
    kTimerResize = 16,
    kTimerStream = 32,
};

// Mouse modes.
enum : int {
    kModeRotate = 1,
    kModeZoomDrag = 2,
    kModeZoomArmed = 3,
    kModeZoomWindow = 4,
    kModeAxialRotate = 5,
    kModePickCenter = 6,
    kModeOperation = 7,
    kModeMeasure = 8,
    kModeTrack = 9,
    kModeLineData = 10,
    kModeSeeds = 11,
};

// A segment measured on the section: two points of four floats.
struct MeasureSegment {
    float a[4];
    float b[4];
};

// The leak analysis' lines and parts, drawn for final result 44 when the analysis made them.
struct LeakGeometry {
    struct Segment {
        float start[3], end[3];
        int kind; // 0 air, 1 oil, 2 water
    };
    struct Part {
        std::vector<float> triangles; // 9 floats a triangle
        uint32_t color = 0;
    };
    std::vector<Segment> segments;
    std::vector<Part> parts;
};

class CPostViewCore : public CGLView {
public:
    CPostViewCore();
    ~CPostViewCore() override;

    // ---- virtual operations after those of the base --------------------------------------
    // The preferences' background, opaque.
    void SetClearColor() override;
    // Stores the flag, then with the target current sets the clear colour.
    void SetOffscreen(int on) override;
    virtual void SetOperation(COperation* operation) { m_pOperation = operation; }
    virtual void ClearOperation() { m_pOperation = nullptr; }
    virtual COperation* GetOperation() const { return m_pOperation; }

    // ---- what the program's view supplies -----------------------------------------------
    // Repaint (the window's frame is drawn again).
    virtual void Invalidate(bool erase) { (void)erase; }
    virtual void StartTimer(int id, int milliseconds) {
        (void)id;
        (void)milliseconds;
    }
    virtual void KillTimer(int id) { (void)id; }
    virtual bool HasMouseCapture() const { return false; }
    // The rotation tool's pictures (the "TGA" resources 271 and 272); false when missing.
    virtual bool LoadToolImages(std::vector<uint8_t>& looks, std::vector<uint8_t>& masks) {
        (void)looks;
        (void)masks;
        return false;
    }
    // Height of the main frame's logo image, 0 without one.
    virtual int LogoHeight() const { return 0; }
    // The current modeless tool dialog's id, -1 for none.
    virtual int CurrentModelessDialogId() const { return -1; }
    // A message of the rotation tool for the view's window.
    virtual void PostToolMessage(unsigned message) { (void)message; }
    // Closes the modeless pick dialogs (they belong to the program's view).
    virtual void ClosePickDialogs() {}
    // Steps of other shares of the view, called where the frame and the hints need them.
    virtual void AlignToSection() {}
    virtual void ApplyGravityOrientation(int centrifugal) { (void)centrifugal; }
    virtual void KillPlayTimer();
    // ---- screen overlays, markers, section widget and picking (view/render/overlays.cpp) --
    // Overlays in window pixels (y up, origin lower left) and markers in model space.
    virtual void DrawIsolatedVolumes(int pass1, int pass2);
    virtual void DrawIsolatedVolumePoints(int highlight);
    virtual void DrawSensorMarkers();
    virtual void DrawInfoText();
    virtual void DrawMeasurement(const MeasureSegment& segment);
    virtual void DrawLogo();
    virtual void DrawScaleBar(uint32_t color);
    // One boxed text: flags 1 centre, 2 right-align on x; 8 y is the bottom, else 4 centre
    // vertically, else y is the top. Font index 0, 1, 2 (numbers 2, 3, 4).
    void DrawLabel(int x, int y, const std::string& text, int font, int textGrey, int boxGrey, int flags,
                   float boxAlpha);
    void DrawPointLabel(const float point[3], const std::string& text);
    // The information text's title and value text, and whether the value is replaced by
    // "Invalid Range" (the legend's maximum and minimum print reversed with "%f").
    struct InfoText {
        std::string title, value;
        // What a final result's value is (the event a time marks), drawn under the title.
        std::string definition;
        int invalidRange = 0;
        int ejectBox = 0; // final result 41: the eject-pin box is drawn
    };
    InfoText BuildInfoText() const;
    // The eject-pin box's three lines ("%s\n%s\n%s"); empty without a pin set.
    static std::string EjectPinText();
    // The main frame's logo (RGBA rows from the bottom); null when there is none.
    virtual const uint8_t* GetLogo(int& width, int& height) const {
        (void)width, (void)height;
        return nullptr;
    }
    // Whether row `index` of the output pane's sensor list is selected.
    virtual int IsSensorSelected(int index) const {
        (void)index;
        return 0;
    }
    // Draws `draw` (client width, height) over the finished frame with the context current and
    // shows it without drawing the frame again; the program's view draws into its retained
    // frame, this base into the current target.
    virtual void OverlayPass(const std::function<void(int width, int height)>& draw);
    // The section widget under the mouse (x, y from the top): a press on a
    // handle starts a drag (1 taken); moves hover or drag (1 when the frame must be redrawn);
    // the release ends the drag (1 when one ended).
    int SectionButtonDown(int x, int y);
    int SectionMouseMove(int x, int y);
    int SectionButtonUp();
    // The point of the section plane under the mouse (the face picked in mode 1, the plane
    // met by the pixel's ray); 0 when the section is off or the ray misses.
    int PickOnSection(int x, int y, float out[3]);
    // The picker's band to a model point through the overlay pass (finish 1: erase only).
    void UpdatePickerBand(const float point[3], int finish);
    // The model point under the mouse from the depth of the last finished frame; only a depth
    // strictly between 0.1 and 0.9 counts (0 otherwise).
    int PickModelPoint(int x, int y, float out[3]);
    // The depth of the last finished frame at window pixel (x, y from the top), -1 unknown.
    float FrameDepthAt(int x, int y) const;
    // The section picker; the depth of the last finished frame (kept in the point-pick modes
    // 6 and 7, rows from the bottom) and its size.
    CVXPicker m_picker;
    std::vector<float> m_frameDepth;
    int m_nDepthWidth = 0, m_nDepthHeight = 0;
    // The eject pins (coloured by the legend or in their own colours) and their direction
    // arrow, when the pin set exists.
    virtual void DrawEjectPins(int byLegend, float size);
    // The left-button release of mouse modes 6 and 7 at window pixel (x, y from the top) of
    // the last frame: when the depth there lies strictly between 0.1 and 0.9 the model point
    // goes to the current operation as event 1. Returns what the operation returned, 0 when
    // no point or no operation.
    int PickOperationPoint(int x, int y);
    // The leak analysis' output of the current project, null when it made none.
    virtual const LeakGeometry* GetLeakGeometry() const;

    // ---- creation and window events -----------------------------------------------------
    // The GL side of the window's creation (-1 when the view cannot be made), then the drawer.
    int OnCreate(CPostDocCore* document);
    void OnInitialUpdate();
    void InitRotationTool();
    void OnSize(int cx, int cy);
    // The document's hint; false when the base class' update must not follow (code 2).
    bool OnUpdateHint(uint32_t hint);
    // The paint: draws the frame unless the document is busy.
    void OnDraw();
    void OnDestroy();

    // ---- camera and frame ---------------------------------------------------------------
    void SetProjection();
    // The box of the shown cells (the casting unless more is shown), else the mesh box.
    void ShownBox(float lower[3], float upper[3]) const;
    // The rotation centre at the shown box's centre.
    void CenterOnModel();
    // Pan off and the scale that shows the shown cells whole, their farthest corner at 90 % of
    // the window's half width or height, whichever binds first, in either projection.
    void FitToWindow();
    float GetNearPlane() const;
    float GetFarPlane() const;
    // The half extents of the projection at the rotation centre.
    void HalfExtents(float& halfWidth, float& halfHeight) const;
    void RenderFrame();
    void RenderScene();
    void DrawBackground();
    void DrawAxis();
    // Black over a light background, white over a dark one (the gradient darkens it).
    uint32_t ContrastColor() const;
    uint32_t GetToolTextColor() const;

    // ---- model passes -------------------------------------------------------------------
    void DrawRealShape(tn::realshape::CRealShapeData& rs);
    void DrawModel();
    int IsFastDrawing() const;
    void ApplySectionClipping();
    void DrawSurfaces(int fast, int sectionOnly);
    void DrawSelection();
    void DrawOutline(int fast, int sectionOnly);
    void DrawStreamlines();
    void DrawVectors();
    void DrawTransparent(int fast, int sectionOnly);
    void DrawMesh(int fast, int sectionOnly);
    void DrawLeak();
    void DrawFilterCells();
    void DrawSeedCells();
    void DrawSections();
    void SetupFluidLights();
    static void DrawCellFace(int i, int j, int k, int face);
    // Contour shown: no vectors or streamlines, or shown with the contour; never for final 41.
    int IsContourShown() const;
    // Section only: the section is active and only it is shown.
    int IsSectionOnly() const;

    // Timer helpers shared by the hints and the commands.
    void StartTimers(int id);
    void StopTimers(int id);
    int TimerPeriod(int id) const;

    CPostDocCore* GetDocument() const { return m_pDoc; }

    // ---- members, in the order of the view's table ---------------------------------------
    double m_dModelview[16] = {};
    double m_dProjection[16] = {};
    int m_nViewport[4] = {0, 0, 1, 1};
    CTransform m_transform;
    CShowState m_showState;
    std::vector<MeasureSegment> m_measureSegments;
    void* m_pMovieWriter = nullptr; // the movie writer of a running recording
    int m_nTimerFlags = 0;
    std::vector<uint8_t>* m_pPrintImage = nullptr;
    int m_bRendering = 0;
    CGLNavigator m_navigator;
    CMouseActionInterface m_mouseAction;
    int m_bToolDragging = 0;
    GLUquadric* m_pQuadric = nullptr;
    int m_nPlayStart = -1, m_nPlayEnd = -1;
    CRBZoomRect m_zoomRect;
    CPoint m_ptLast;
    CPoint m_ptZoomOrigin;
    std::list<CTransform> m_undoList, m_redoList;
    std::list<std::unique_ptr<CState>> m_stateStack;
    CAxis m_axis;
    std::unique_ptr<CDrawEntity> m_pDrawEntity;
    int m_nWidth = 1, m_nHeight = 1;
    // Set by the first update: until a frame is drawn, each size refits the model (a window
    // opens at one size and is shown at another).
    bool m_bFitOnSize = false;
    int m_nViewPointIndex = -1;
    float m_turnStart[16] = {};
    float m_turnTarget[16] = {};
    int m_nTurnStep = 1;
    COperation* m_pOperation = nullptr;
    int m_bShowLeakParts = 1;
    int m_nStreamPhase = 0;
    int m_nMouseMode = 0;
    int m_bPanning = 0;
    int m_bSectionDrag = 0;
    int m_nSelectionMode = 0;
    int m_selFirst[3] = {0, 0, 0};
    int m_selLast[3] = {0, 0, 0};
    int m_nButtonState = 3;
    int m_bShowEjectPins = 0;
    mutable LeakGeometry m_leakGeometry; // rebuilt from the project on every request
    int m_bShowSubdivision = 0;
    unsigned m_nColorTexture = 0;

    // The voxel set of the quantitative analysis (selection mode 3): one byte per haloed cell
    // ((nx + 2)(ny + 2)(nz + 2), index ((i + 1)(ny + 2) + j + 1)(nz + 2) + k + 1).
    std::vector<uint8_t> m_selectionMask;

protected:
    CPostDocCore* m_pDoc = nullptr;

private:
    void LoadProjection();
    void DrawInSection(void (CPostViewCore::*pass)());
    void VectorPass();
    void StreamlinePass();
    int m_colorTextureTarget = -1; // the target (0 window, 1 memory) the colour texture lives in
};

} // namespace tn::view
