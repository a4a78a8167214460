// The pre-processor's 3-D model view without the window system: the frame (background,
// model, overlays), the camera and its commands, the clip plane's section, picking, measuring
// and capture. The program's widget (setup/app) derives from it and supplies the window's GL
// context, repaints, timers, cursors and the clipboard; tests and the view's test program draw
// it into the memory target.
//
// One frame (RenderScene, mode 0), into the current target:
//   clear to backgroundColor -> gradient quad (background colour at the top, (26, 26, 26) at
//   the bottom) when gradientBackground is on -> model-view from the camera -> DrawModel ->
//   axis triad in the lower right (black on a light background, white on a dark one;
//   the luminance is scaled by 0.3 under the gradient).
// DrawModel, mode 0: clip planes on (the axes whose offset is positive, or plane 0 in free
//   mode) -> vertex points -> every visible entity of the pool's draw order (geometry: its
//   shapes, mesh mode: its cells) -> the current axis's clip plane off -> red section lines of
//   the meshes where the plane cuts them -> every clip plane off -> in mesh mode the section
//   cells in the entity colours -> the plane's handle -> the measurement's marks.
// Picks (modes 1, 3, 5) draw the same model with selection names: the winner is the record
// with the smallest minimum depth, the earliest on a tie (selectbuffer.h).
#pragma once

#include "common/gl/axistriad.h"
#include "common/gl/capture.h"
#include "common/gl/glview.h"
#include "common/gl/navigator.h"
#include "common/gl/overlaytext.h"
#include "common/gl/zoomrect.h"
#include "setup/view/clipplane.h"
#include "setup/view/cyclicpreview.h"
#include "setup/view/geomcamera.h"
#include "setup/view/selectbuffer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGeomEntityPool;
class COrthoMesh;
class COrthoGrid;
class CMeasure;
class CEntity;
class CSensorList;
class CGatePool;
class CPinVentPool;
class CViewportManager;
class VIEWPOINT;
namespace tnbase {
class ISubject;
}
class GLUquadric;
class CGravityForce;
class CRotateForce;
class CCentrifugal;
class CCycEvt;
class CTnBlock;
class CTexText;

namespace tn::setup {

// What the view shows of its document (not owned; any may be null).
struct GeomViewModel {
    CGeomEntityPool* pool = nullptr;
    COrthoMesh* mesh = nullptr;
    CMeasure* measure = nullptr;
    CClipPlane* clipPlane = nullptr;
    CSensorList* sensors = nullptr;
    CGatePool* gates = nullptr;
    CPinVentPool* pinVents = nullptr;
    // Process conditions of the direction glyphs and the document's own origin.
    const CGravityForce* gravity = nullptr;
    const CRotateForce* tilting = nullptr;
    const CCentrifugal* centrifugal = nullptr;
    // The cycle's events in cycle order, for the cyclic-event preview (timer 2).
    const std::vector<const CCycEvt*>* cycleEvents = nullptr;
    COrigin* worldAxis = nullptr;
    // The mesh blocks, drawn while their display is on (the variable-mesh dialog is open).
    const CTnBlock* blocks = nullptr;
};

// Preference values the frame reads.
struct GeomViewPrefs {
    uint32_t backgroundColor = 0xFFFFFF;
    int gradientBackground = 1;
    uint32_t highlightColor = 0x5AF0F7;
    int sectionLineWidth = 1;
    bool showBoundingBox = false;
    int animateViewpointSwitch = 1;
    int measureInch = 0; // 1: lengths shown in inches
    float sensorSizeFactor = 1.0f;
};

// The measuring step's text for the measure's mode and points (empty when the mode leaves the
// text alone). unitText is "mm" or "in".
std::string FormatMeasureText(const CMeasure& measure, bool inch, const std::string& unitText);

// Move Backward / Forward: the offset change that takes the plane at g on axis a to the
// nearest mesh node below / above (a plane within 1e-4 of a node moves on to the next; from
// outside the mesh to its first or last node; never past them); -1 / +1 without a mesh.
float CrossSectionStep(const COrthoGrid* grid, float g, int axis, bool forward);

// The entity messages (commands 32968 Volume, 32969 Surface Area, 32970 Modulus, 32999
// Triangle Number, 33002 Mesh Number) for the first selected entity: the box text and its
// caption; false for another id or Mesh Number without a mesh.
bool FormatEntityMessage(int id, const CEntity& entity, const COrthoGrid* mesh, const std::string& unitText,
                         std::string& text, std::string& caption);

// 0.299 R + 0.587 G + 0.114 B of a Windows colour value (bytes / 255).
float BackgroundLuminance(uint32_t colour);

class CTQGeomViewCore : public tn::gl::CGLView {
public:
    CTQGeomViewCore();
    ~CTQGeomViewCore() override;

    void SetModel(const GeomViewModel& model);
    GeomViewModel& Model() { return m_model; }
    GeomViewPrefs prefs;

    // WM_SIZE: client size, viewport (context current), projection.
    void OnSize(int cx, int cy);
    // Rotation centre from the model box, trackball reset, fit.
    void OnInitialUpdate();
    // Makes the target current, sets the projection and draws the frame.
    void Render();
    void RenderScene(int mode);
    void DrawModel(int mode);
    void DrawMeshSection();

    // The entities' drawing is kept in display lists, rebuilt when an entity's look or box
    // changes; the document calls this after every change of the model's geometry (the
    // model-change step), which a box alone may not show (a mirror about the box's middle).
    void InvalidateGeometry();

    // Called after a change of the model that the document must know (reset transformation):
    // the shell marks the document modified and the mesh outdated.
    std::function<void()> onModelChanged;
    // Commands the view sends to the main frame (32904: the vector translation is done).
    std::function<void(int command)> sendToMainFrame;
    // Told after every measured point with the measure as it then is (the variable-mesh
    // dialog takes a distance between two vertices as a block's start and end).
    std::function<void(const CMeasure&)> onMeasured;

    // Commands of the view's table this core carries (camera, display, section, rotation-tool
    // messages 2125-2132); false for an id it does not know.
    bool OnCommand(int id);

    // Entity pick at a client point (y downwards), region 5 pixels: the hit count; the picked
    // entity becomes the only selected one (nullptr out when nothing won).
    int PickEntity(int x, int y, CEntity** picked = nullptr);
    // Point pick for the measuring step (the pick mode must be on); true when a point was found
    // and handed to ApplyMeasurePoint.
    bool PickPoint(int x, int y);
    void ApplyMeasurePoint(float x, float y, float z);
    // Sensor mode click (pick mode on, clip plane active, a mesh): the ray under the point
    // meets the clip plane of the current axis; the sensor list's code for that point: 0 a new
    // sensor was added, 2 the sensor already there became the current one, 1, 3, 4 nothing;
    // -1 when a condition is missing or the ray runs parallel to the plane.
    int PlaceSensor(int x, int y);
    // Gate mode click (pick mode on): the gate under the point toggles between picked (2) and
    // 0, every other picked gate becomes 1; gates in states 3 and 4 are not shown. The hits.
    int PickGate(int x, int y);
    // Outlet mode click (pick mode on): the same over the outlets, picked (4) and 0, every other
    // picked outlet becoming 3; inlets (1 and 2) are not shown. The hits.
    int PickOutlet(int x, int y);
    // Pin-vent mode click (pick mode on, a mesh): the depth under the point, read from the
    // frame just drawn, unprojected; a depth not strictly between 0.1 and 0.9 (background,
    // the near and far ends) places nothing. True when a vent "Pin-VentNN" was added.
    bool PlacePinVent(int x, int y);

    // ---- mouse and keys (window pixels, y downwards) --------------------------------------
    // The rotation tool's two strips (TGA 410 and 411 of the program's resources): pictures,
    // textures (context current) and its place, 20 pixels from the left above the bottom edge
    // (above the logo when one is shown).
    // False, the tool unusable, when a file is missing or does not decode.
    bool InitRotationTool(const std::filesystem::path& looks, const std::filesystem::path& masks);
    void OnLButtonDown(int x, int y, bool shift, bool ctrl);
    void OnMouseMove(int x, int y, bool leftHeld, bool middleOnly);
    void OnLButtonUp(int x, int y);
    void OnMButtonDown(int x, int y);
    void OnMButtonUp();
    // The wheel: ignored while a button is held; zooms by delta / 120 notches.
    void OnMouseWheel(int delta, int x, int y, bool buttonHeld);
    // Escape (27) cancels measuring; Space (32) toggles the pick mode in a picking mode.
    // The A (65) and Z (90) keys give the main frame's section step: message 1127 with a mesh,
    // else 1126, and -1 or +1 (sectionMessage / sectionStep); 0 for other keys.
    int OnKeyDown(int key);
    // Messages the rotation tool posted (2125-2132), run after the mouse handler returned.
    void ProcessPosted();
    // The cursor resource of the mouse mode and state (0: the framework's default).
    int CursorId() const;

    // ---- user viewpoints (libs/viewpoint) ---------------------------------------------------
    // Add User Viewpoint: the name with the trackball matrix, pan, rotation centre, zoom
    // half-size and projection flag; the manager's answer (1 added, 0 the name is taken).
    int AddUserViewpoint(CViewportManager& manager, const char16_t* name) const;
    // A viewpoint into the camera: a user viewpoint brings its projection, zoom and pan, any
    // other becomes orthographic; its rotation; its centre when it has one, else the model
    // box's. The projection is recomputed.
    void ApplyViewpoint(const VIEWPOINT& vp);
    // IObserver::update from the viewpoint manager's list (`active`: this is the active view):
    // the current viewpoint applied; true when the camera changed (the view redraws).
    bool OnViewpointUpdate(CViewportManager& manager, tnbase::ISubject* subject, bool active);

    // Replace (33049): every file that opens and reads cleanly as STL becomes a shape of the
    // first selected entity, which loses its old ones; a file that does not open gives the
    // message "Fail to open file", one that fails to read is left out (a half-read mesh would
    // replace good geometry). Then geometry mode, the initial update and onModelChanged.
    // Refused (-1) while the document has a mesh; else the number of meshes used (0: nothing
    // changed).
    int ReplaceFromStl(const std::vector<std::filesystem::path>& files, std::vector<std::string>& messages);
    // Export > To Image: the capture as a JPEG (filter 1) or a BMP (any other filter). False with
    // the reason when the capture or the write failed (the user is told, unlike before).
    bool ExportImage(const std::filesystem::path& path, int filter, std::string& error);

    // ---- overlays, direction glyphs and labels (geomoverlays.cpp) ----------------------------
    // The logo (TGA 374 of the program's pictures), drawn at (10, 10) with blending while
    // showLogo is on. False, no logo, when the file is missing or is not a 32-bit TGA.
    bool LoadLogo(const std::filesystem::path& tga);
    bool HasLogo() const { return m_logoWidth > 0; }
    // The label font's 96 bitmap lists (Arial, 12 pixels, codes from 32) in the current
    // context: made on first use, up to ten attempts; -1 once they have all failed (labels are
    // then left out).
    int LabelFontBase();
    // The pin vents' label lists (Arial, 18 pixels, 96 codes from 32), once per context; -1
    // when they cannot be made (the vents are then drawn without numbers).
    int PinVentFontBase();
    // Fonts and lists of the current context released (the widget calls it before its context
    // goes, and around printing into the memory target); they are made again on first use.
    void ReleaseFonts();
    // The overlay's text colour: black on a light plain background, else white.
    uint32_t OverlayTextColor() const;
    // "Measuring Info To Clipboard" (32940): the text the clipboard gets, the measurement's
    // result text; empty (the command disabled) when there is none.
    std::string MeasureInfoText() const;

    // ---- the view's window timers (geomtimers.cpp) -------------------------------------------
    // The interval in ms of timer 0 (spin, 20), 2 (cyclic-event preview, 500), 1027 (end of a
    // wheel burst, 300), 1028 (viewpoint animation, 50) and 1029 (tilting preview, 100); 0 for
    // another id.
    static int TimerInterval(int id);
    // One tick of a timer: true while the timer is to keep running. 2 steps the cyclic-event
    // preview (cyclicPreview, started by the widget's "Play Cyclic Event" over the model's
    // cycle events) and ends with it; 0 repeats the trackball's last rotation while spinning
    // runs; 1027 ends fast moving and the burst; 1028 draws one animation frame (the tenth
    // ends it, orthographic); 1029 one tilting-preview frame about the tilting condition's
    // origin. The widget redraws after every tick.
    bool OnTimer(int id);
    // With it the standard viewpoints' animation is left to timer 1028 (the widget); without
    // it the command runs all ten frames at once (pictures drawn off screen).
    bool animateByTimer = false;
    CCyclicPreview cyclicPreview;

    // The client area as a 24-bit DIB (width rounded down to 4, rows bottom-up).
    Dib CaptureDIB();

    CGeomCamera camera;
    int viewMode = 1; // 1 geometry, 2 mesh
    bool axisShown = true;
    bool sectionOnly = false;
    bool fastMovingEnabled = false;
    bool fastMovingActive = false;
    bool rotationToolShown = false;
    bool pickMode = false;
    bool showVertexPoints = false;
    bool busy = false;
    int measuringMode = 0;
    float stepAngle = 15.0f;
    std::string measureText;
    CAxis axis;
    int mouseMode = 0; // 1 rotate, 2 zoom drag, 3 pan, 4 zoom window armed, 5 dragging, 8 axial
    bool leftDown = false;
    bool planeDrag = false;
    bool overHandle = false;
    bool spinningEnabled = false;
    bool spinningRunning = false;
    bool wheelBurst = false;
    bool gateMode = false, sensorMode = false, pinVentMode = false;
    bool outletMode = false; // the outlet dialog is open: picks mark vents
    int sectionMessage = 0, sectionStep = 0;
    // Document flags of the frame: the mesh's error boxes ("&Error"), the world axis, the
    // auxiliary axis, the logo, the model summary, the measurement text and the scale bar.
    bool showErrorBoxes = true;
    bool showWorldAxis = false;
    bool showAuxAxis = false;
    bool showLogo = false;
    bool showText = false;
    bool showMeasureText = false;
    bool showScale = false;
    // The view's glyph flags: gravity, tilt and centrifugal directions.
    bool gravityGlyph = false;
    bool tiltGlyph = false;
    bool centrifugalGlyph = false;
    // The model summary ("Entity Number\t%d" ...), lines split by line feeds.
    std::string modelSummary;
    CGLNavigator navigator;
    CMouseActionInterface mouseAction;
    CRBZoomRect zoomRect;
    RBPoint bandAnchor, bandEnd;

private:
    // The opening under the point toggles between `picked` and 0; the other `picked` ones
    // become `listed`. Only the openings of the current mode's family are drawn for the pick.
    int PickOpening(int x, int y, int32_t picked, int32_t listed);
    // True when an opening in `status` belongs to the family the current mode shows.
    bool OpeningShown(int32_t status) const;
    std::vector<unsigned> m_posted;
    GLUquadric* m_quadric = nullptr;
    struct CachedDraw {
        unsigned list = 0;
        unsigned frame = 0; // the last frame that drew it
        std::vector<float> key;
    };
    std::map<const CEntity*, CachedDraw> m_lists;
    void DrawCached(const CEntity& e, bool clipOn);
    bool OnEntityCommand(int id);
    std::vector<CEntity*> SelectedEntities() const;
    void ReleaseLists();
    unsigned m_frame = 0;
    void PickPass(int mode, int x, int y, int region, SelectBuffer& buffer, int& hits);
    void DrawEntities(int mode);
    void DrawSectionLines();
    void DrawSelectionBox();
    void DrawTriad(bool middle = false);
    bool PoolEmpty() const;
    void PoolBox(float mn[3], float mx[3]) const;

    GeomViewModel m_model;
    std::unique_ptr<CClipPlane> m_ownClipPlane;

    void DrawOverlays();
    void DrawLogo();
    void DrawTextBlock();
    void DrawScaleBar();
    void DrawGravityGlyph();
    void DrawTiltGlyph();
    void DrawCentrifugalGlyph();
    void DrawCentrifugalCircle();
    void DrawAuxAxis();
    void DrawLabel(float x, float y, float z, const std::string& text);
    float LabelWidth(const std::string& text);
    GLUquadric* Quadric();
    std::vector<uint8_t> m_logo;
    int m_logoWidth = 0, m_logoHeight = 0;
    int m_labelBase = -1;
    int m_labelAttempts = 0;
    // The letters of the document's world axis in this view's context: the axis object is the
    // document's and may be drawn by views of other contexts, so it never keeps lists itself.
    int m_worldAxisFont = -1;
    int m_pinVentBase = -1;
    bool m_pinVentTried = false;
    CTexText* m_text = nullptr;
    int m_textFont = -1;
    COglDT m_textBlock;
};

} // namespace tn::setup
