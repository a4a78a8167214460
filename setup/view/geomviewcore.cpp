/*
 * Draws an entity and mesh model with fixed-function OpenGL and turns mouse, key and command input
 * into camera, selection, measuring and section changes. RenderScene and DrawModel serve both the
 * picture (mode 0) and the selection passes that PickPass runs in modes 1, 3, 4 and 5, so drawing
 * and picking share one camera and one set of clip planes. GL work waits for MakeCurrent. The
 * model's parts are borrowed through raw pointers set by SetModel, with the view's own clip plane
 * standing in when none is given. Camera changes end in SetupProjection, and pool bounds must be
 * updated before the camera is centred or fitted to them.
 */
#include "setup/view/geomviewcore.h"

#include "libs/viewpoint/viewpoint.h"

#include "common/gl/measure.h"
#include "common/gl/texfont.h"
#include "common/gl/tgareader.h"
#include "platform/base/numfmt.h"
#include "platform/gl/glapi.h"
#include "setup/dialogs/entitydraw.h"
#include "setup/dialogs/entitypick.h"
#include "setup/mesh/meshblock.h"
#include "setup/mesh/meshdraw.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/entity/shapeemit.h"
#include "setup/model/entity/trimesh.h"
#include "setup/model/gates/gate.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/vents/pinvent.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace tn::setup {

namespace {

// The colour is packed with red in the low byte, so 0x0000FF clears to pure red and 0xFF0000 to
// pure blue.
void ClearColorRef(uint32_t c) {
    glClearColor(float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f,
                 1.0f);
}

// Section segments straight into GL lines.
class LineEmitter : public IShapeEmitter {
public:
    // Normals are dropped because the section lines are drawn with lighting off.
    void Normal(float, float, float) override {}
    // The vertex goes into whatever primitive is open, so the caller must have called
    // glBegin(GL_LINES) and the vertices must arrive in pairs.
    void Vertex(float x, float y, float z) override { glVertex3f(x, y, z); }
};

} // namespace

// Builds the status text for the current measuring mode. An empty result means the mode has no
// text or its points are not there yet; ApplyMeasurePoint uses that to decide whether the old text
// stays.
std::string FormatMeasureText(const CMeasure& m, bool inch, const std::string& unit) {
    const auto& pts = m.GetPoints();
    const size_t n = pts.size();
    // Lengths are held in millimetres, so 50.8 prints as 2 when inch is set. The unit string is
    // only a label, and the caller has to pass the one that matches.
    auto L = [inch](double v) { return inch ? v / 25.4 : v; };
    switch (m.GetMode()) {
    case 1:
        if (!n) return {};
        return tn::FormatC("Vertex Coordinate = (%g, %g, %g)", double(pts.back().x), double(pts.back().y),
                           double(pts.back().z));
    case 2: {
        double dx = 0, dy = 0, dz = 0;
        // The differences stay 0 until both points are picked, so a first pick still gives a
        // complete line of text.
        if (n == 2) {
            // One operand is widened first, so the subtraction runs in double and loses no digits
            // to float rounding.
            dx = double(pts[1].x) - pts[0].x;
            dy = double(pts[1].y) - pts[0].y;
            dz = double(pts[1].z) - pts[0].z;
        }
        return tn::FormatC("Distance = %g(%s) (dx = %g, dy = %g, dz = %g)", L(m.getDistance()), unit.c_str(),
                           L(dx), L(dy), L(dz));
    }
    case 3:
        return tn::FormatC("Angle = %g degree", double(m.getAngle()));
    case 4:
        return tn::FormatC("Radius = %g(%s)", L(m.getCircumradius()), unit.c_str());
    case 6:
    case 7:
        if (!n) return {};
        return tn::FormatC("Center Vertex Coordinate = (%g, %g, %g)", double(pts.back().x),
                           double(pts.back().y), double(pts.back().z));
    case 8: {
        if (n != 2) return {};
        const double mx = (double(pts[0].x) + pts[1].x) / 2, my = (double(pts[0].y) + pts[1].y) / 2,
                     mz = (double(pts[0].z) + pts[1].z) / 2;
        const double dx = double(pts[1].x) - pts[0].x, dy = double(pts[1].y) - pts[0].y,
                     dz = double(pts[1].z) - pts[0].z;
        // Half the segment's length: for (0,0,0) and (6,8,0) the length is 10, d/2 prints 5 and
        // the centre is (3,4,0).
        const double h = L(std::sqrt(dx * dx + dy * dy + dz * dz)) / 2;
        return tn::FormatC("Center of Segment = (%g, %g, %g), d/2 = %g(%s)", mx, my, mz, h, unit.c_str());
    }
    default:
        return {};
    }
}

// From here on m_model.clipPlane is non-null, and SetModel keeps it so; OnCommand relies on this
// and uses the pointer without a test.
CTQGeomViewCore::CTQGeomViewCore() : m_ownClipPlane(std::make_unique<CClipPlane>()) {
    m_model.clipPlane = m_ownClipPlane.get();
}

CTQGeomViewCore::~CTQGeomViewCore() {
    // A list base of -1 means no font lists were made. With no lists and no fonts there is nothing
    // to delete in GL, and the context is not asked for.
    const bool fonts = m_labelBase >= 0 || m_pinVentBase >= 0 || m_text || axis.fontListBase >= 0 || m_worldAxisFont >= 0;
    if ((!m_lists.empty() || fonts) && MakeCurrent()) {
        ReleaseLists();
        ReleaseFonts();
    } else {
        // No context left: its lists and textures went with it, and another context's lists
        // of the same numbers must not be deleted.
        if (m_text) CTexText::Destroy(m_text);
        axis.fontListBase = -1;
    }
    // The quadric is GLU's own memory and belongs to no context, so it is freed on either path.
    if (m_quadric) gluDeleteQuadric(m_quadric);
}

// The owning context must be current, since list numbers mean something only there. Entries with
// list 0 are those for which glGenLists gave no number.
void CTQGeomViewCore::ReleaseLists() {
    for (auto& [entity, cached] : m_lists)
        if (cached.list) glDeleteLists(cached.list, 1);
    m_lists.clear();
}

// For changes that DrawCached's key cannot see, such as vertices moved inside an unchanged box
// with the same triangle count. Without a context the cached entries stay as they are.
void CTQGeomViewCore::InvalidateGeometry() {
    if (MakeCurrent()) ReleaseLists();
}

// Replays the entity's display list while its key is unchanged, and otherwise records it again
// under the same list number. Anything new that the entity's drawing comes to depend on must be
// added to the key, or old lists will be replayed.
void CTQGeomViewCore::DrawCached(const CEntity& e, bool clipOn) {
    // Everything the entity's drawing reads besides its vertices, and its box for them.
    std::vector<float> key = {float(e.displayFlags),
                              e.opacity,
                              float(e.color),
                              float(e.selected),
                              float(e.highlighted),
                              float(e.visible),
                              float(e.getTriangleCount()),
                              float(e.shapes.size()),
                              float(fastMovingActive),
                              float(clipOn),
                              float(sectionOnly),
                              float(prefs.highlightColor),
                              e.boxMin.x,
                              e.boxMin.y,
                              e.boxMin.z,
                              e.boxMax.x,
                              e.boxMax.y,
                              e.boxMax.z};
    // With the matrix the key has 34 values: the 18 above and 16 for the transform.
    key.insert(key.end(), e.transform.m, e.transform.m + 16);
    // The entity's address is the map key; an entity drawn for the first time gets a fresh entry
    // here.
    CachedDraw& cached = m_lists[&e];
    // The stamp marks the entry as used in this frame; the sweep at the end of DrawEntities
    // deletes entries that carry an older number.
    cached.frame = m_frame;
    if (cached.list && cached.key == key) {
        glCallList(cached.list);
        return;
    }
    // An existing number is reused, so recompiling leaks no list. If glGenLists returns 0 the
    // entity is drawn directly below, and the next frame tries again, because a matching key
    // without a list is no hit.
    if (!cached.list) cached.list = glGenLists(1);
    cached.key = std::move(key);
    if (!cached.list) {
        entitydraw::draw(e, fastMovingActive, clipOn, sectionOnly ? 1 : 0, prefs.highlightColor);
        return;
    }
    // Compiling and executing together puts the entity into this very frame; GL_COMPILE alone
    // would leave it out until the next one.
    glNewList(cached.list, GL_COMPILE_AND_EXECUTE);
    entitydraw::draw(e, fastMovingActive, clipOn, sectionOnly ? 1 : 0, prefs.highlightColor);
    glEndList();
}

// Only the pointers are taken over, so the objects behind them must outlive their use by the view.
void CTQGeomViewCore::SetModel(const GeomViewModel& model) {
    // The lists are keyed by entity addresses of the old pool, which a new pool could reuse for
    // other entities, so they go before the pool changes.
    if (model.pool != m_model.pool && !m_lists.empty() && MakeCurrent()) ReleaseLists();
    m_model = model;
    if (!m_model.clipPlane) m_model.clipPlane = m_ownClipPlane.get();
}

// A missing pool counts as empty. DrawModel, PickEntity and PickPoint return on this test and then
// use the pool pointer freely.
bool CTQGeomViewCore::PoolEmpty() const {
    return !m_model.pool || m_model.pool->entities.empty();
}

// Without a pool the box is all zeros, so callers can pass the arrays on without a test of their
// own.
void CTQGeomViewCore::PoolBox(float mn[3], float mx[3]) const {
    mn[0] = mn[1] = mn[2] = mx[0] = mx[1] = mx[2] = 0;
    if (!m_model.pool) return;
    const Float3 &a = m_model.pool->boxMin, &b = m_model.pool->boxMax;
    mn[0] = a.x, mn[1] = a.y, mn[2] = a.z;
    mx[0] = b.x, mx[1] = b.y, mx[2] = b.z;
}

void CTQGeomViewCore::OnSize(int cx, int cy) {
    // The width is held at 1 or more, so glViewport and the navigator get no zero or negative
    // width when a window is squeezed shut.
    m_nClientWidth = cx < 1 ? 1 : cx;
    m_nClientHeight = cy;
    camera.SetClientSize(cx, cy);
    // The navigator takes part only once InitRotationTool has bound it to mouseAction.
    if (mouseAction.Navigator()) navigator.Resize(m_nClientWidth, cy);
    if (MakeCurrent()) {
        glViewport(0, 0, m_nClientWidth, cy);
        camera.SetupProjection();
    }
}

// Returns to the geometry view with the whole model centred, unrotated and fitted. ReplaceFromStl
// also calls it, after the pool's bounds have been updated, since the box read here comes from the
// pool.
void CTQGeomViewCore::OnInitialUpdate() {
    viewMode = 1;
    float mn[3], mx[3];
    PoolBox(mn, mx);
    camera.UpdateCenter(mn, mx);
    camera.trackball.Reset();
    camera.FitToModel(mn, mx);
    if (MakeCurrent()) camera.SetupProjection();
}

void CTQGeomViewCore::Render() {
    if (!MakeCurrent()) return;
    // The memory target's viewport is its rounded width; the projection keeps the client's.
    camera.SetupProjection(!IsOffscreen());
    RenderScene(0);
    // glFlush just hands the commands to GL; no buffers are swapped here.
    glFlush();
}

// Mode 0 is the full picture. Modes 1 (entities), 3 (points), 4 (gates) and 5 (surface depth) run
// inside PickPass and skip the clear, the background, the axes and the overlays. The projection
// must be set beforehand and is not reloaded here, which keeps PickPass's pick matrix in force.
void CTQGeomViewCore::RenderScene(int mode) {
    const uint32_t back = prefs.backgroundColor;
    ClearColorRef(back);
    if (mode == 0) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (mode == 0 && prefs.gradientBackground) {
        // The attribute stack covers the enables, the polygon mode and the colour but not the
        // matrices, which are pushed separately below.
        glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
        // With the depth test off the quad also writes no depth, so it cannot hide the model drawn
        // after it.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        const float a = camera.aspect;
        // The quad's corners use the same 0 to 1 by 0 to aspect range, so it fills the viewport
        // whatever its shape.
        gluOrtho2D(0, 1, 0, a);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        const float r = float(back & 0xFF) / 255.0f, g = float((back >> 8) & 0xFF) / 255.0f,
                    b = float((back >> 16) & 0xFF) / 255.0f;
        glBegin(GL_QUADS);
        // The top corners take the background colour and the bottom ones a dark grey, and GL
        // blends between them. The colour is current state, so it has to be set again for the
        // last, top corner.
        glColor3f(r, g, b);
        glVertex2f(0, a);
        glColor3ub(26, 26, 26);
        glVertex2f(0, 0);
        glVertex2f(1, 0);
        glColor3f(r, g, b);
        glVertex2f(1, a);
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
    }
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    camera.ApplyModelView(mode == 0);
    DrawModel(mode);
    glPopMatrix();
    // From here on the model's matrix is popped, and these parts are laid over the finished model.
    if (mode == 0 && showAuxAxis && !PoolEmpty()) DrawAuxAxis();
    if (mode == 0 && axisShown) DrawTriad();
    if (mode == 0) DrawOverlays();
    if (mode == 0 && rotationToolShown && navigator.shown) {
        // The label reads grey on a light picture under the tool's centre, else white.
        uint8_t px[3] = {0, 0, 0};
        // One RGB pixel is a 3-byte row, so rows are packed to single bytes for the read and then
        // put back to GL's default of 4.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The tool's rectangle counts upwards from the bottom edge, as glReadPixels does, so its
        // centre needs no flip.
        glReadPixels((navigator.left + navigator.right) / 2, (navigator.top + navigator.bottom) / 2, 1, 1,
                     GL_RGB, GL_UNSIGNED_BYTE, px);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // A pixel of (200, 180, 100) has a mean of 160 and gets the grey label; (100, 100, 100)
        // gets the white one.
        const int mean = (px[0] + px[1] + px[2]) / 3;
        navigator.DrawOverlay(mean > 150 ? 0x646464 : 0xFFFFFF);
    }
}

void CTQGeomViewCore::DrawAuxAxis() {
    DrawTriad(true);
}

// Draws the axes in a flat projection of their own, in the view's middle or near its lower right
// corner. The depth test is off, so the model does not cover them.
void CTQGeomViewCore::DrawTriad(bool middle) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, 1, 0, camera.aspect);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The x offset is a share of the view's width. The z offset has to stay within the -1 to 1
    // that gluOrtho2D keeps.
    if (middle)
        glTranslatef(0.5f, camera.aspect / 2, 0.0f);
    else
        glTranslatef(0.9f, 0.07f, 0.75f);
    // Just the rotation is taken from the camera: the axes show the model's direction while pan
    // and zoom leave their place and size alone.
    glMultMatrixf(camera.trackball.rotation.m);
    float lum = BackgroundLuminance(prefs.backgroundColor);
    // The gradient runs down to dark grey, so the background counts as darker than its colour: a
    // luminance of 1 becomes 0.3, falls below 0.5 and gives white lettering.
    if (prefs.gradientBackground) lum *= 0.3f;
    axis.SetColorMode(lum > 0.5f ? 1 : 2);
    axis.Draw(1.0f, lum > 0.5f ? 0x000000 : 0xFFFFFF);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // The code after this expects the model view matrix to be the current one, as it was on entry.
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

// Draws the entities by one of three ways: mesh cells in view mode 2, cached lists for the
// picture, or bare triangles for a pick. Mode 5 uses the triangles even in the mesh view, so
// measured surface points lie on the geometry and not on cell faces.
void CTQGeomViewCore::DrawEntities(int mode) {
    CClipPlane* clip = m_model.clipPlane;
    const bool clipOn = clip && clip->active;
    const auto& order = m_model.pool->getDrawOrder();
    // glLoadName replaces the top of the name stack and is an error on an empty one, so a
    // placeholder is pushed first.
    if (mode == 1) glPushName(uint32_t(-1));
    for (CEntity* e : order) {
        // Opacity is cut to a whole number: 0.9 counts as 0, and such an entity is neither drawn
        // nor pickable.
        if (!e || !e->visible || int(e->opacity) == 0) continue;
        // PickEntity casts the name back to a signed id for its lookup.
        if (mode == 1) glLoadName(uint32_t(e->id));
        if (viewMode == 2 && m_model.mesh && mode != 5)
            m_model.mesh->DrawEntityCells(*e, fastMovingActive, clipOn, sectionOnly, prefs.highlightColor);
        else if (mode == 0)
            DrawCached(*e, clipOn);
        else
            entitydraw::drawTriangles(*e);
    }
    if (mode == 1) glPopName();
    // Pick passes do not stamp the entries, so a sweep there would throw away lists still in use.
    // A picture of mesh cells does not stamp them either, and its sweep empties the cache.
    if (mode == 0) {
        // Lists of entities that are gone or hidden go with them.
        for (auto it = m_lists.begin(); it != m_lists.end();)
            if (it->second.frame != m_frame) {
                if (it->second.list) glDeleteLists(it->second.list, 1);
                it = m_lists.erase(it);
            } else {
                ++it;
            }
        // The number moves on after the sweep, so this frame's stamps still matched and become old
        // for the next one.
        ++m_frame;
    }
}

// The order decides what is cut: the domain, the blocks and the sensors come before the clip
// planes are enabled and stay whole, the entities are cut, and the glyphs and measurements follow
// once the planes are off. While busy is set nothing is drawn, and nothing can be hit either.
void CTQGeomViewCore::DrawModel(int mode) {
    if (busy || PoolEmpty()) return;
    CClipPlane* clip = m_model.clipPlane;
    const bool clipOn = clip && clip->active;
    glDisable(GL_LIGHTING);
    if (mode == 0 && m_model.pool->meshData) DrawMeshBoxes(*m_model.pool->meshData); // the domain
    if (mode == 0 && m_model.blocks) m_model.blocks->drawCurrentBlock();
    if (mode == 0 && sensorMode && m_model.sensors) {
        // Made at first use, kept for later frames, shared with the pin vents and freed in the
        // destructor.
        if (!m_quadric) {
            m_quadric = gluNewQuadric();
            gluQuadricOrientation(m_quadric, GLU_OUTSIDE);
            gluQuadricDrawStyle(m_quadric, GLU_FILL);
        }
        glEnable(GL_LIGHTING);
        // The size follows camera.zoom: a zoom of 100 with a factor of 1 gives 1.2.
        m_model.sensors->draw(m_quadric, 0.012f * camera.zoom * prefs.sensorSizeFactor);
        glDisable(GL_LIGHTING);
    }
    glEnable(GL_DEPTH_TEST);
    // A free plane (mode 1) takes clip plane 0 alone. Otherwise each axis that has an offset uses
    // the clip plane of its own number, so up to three cut at once.
    if (clipOn) {
        clip->Apply();
        if (clip->mode == 1)
            glEnable(GL_CLIP_PLANE0);
        else
            for (int i = 0; i < 3; ++i)
                if (clip->HasOffset(i)) glEnable(GLenum(GL_CLIP_PLANE0 + i));
    }
    if (mode == 0 && showErrorBoxes && m_model.mesh) m_model.mesh->drawSegments();
    if (mode == 4) {
        // One name per gate: its faces as quads.
        glEnable(GL_CULL_FACE);
        glPushName(0); // each gate loads its number over it
        if (m_model.gates)
            for (int i = 0; i < m_model.gates->size(); ++i) {
                const CGate* g = m_model.gates->at(i);
                // The same test as for drawing the gates below, so an opening hidden in the
                // current mode cannot be picked.
                if (g && OpeningShown(g->status)) g->drawForPicking();
            }
        glPopName();
        glDisable(GL_CULL_FACE);
    } else if (mode == 3) {
        // One name per pickable point: the origin, then every visible entity's points.
        int32_t name = 1;
        glPushName(0);
        glBegin(GL_POINTS);
        glVertex3f(0, 0, 0);
        glEnd();
        for (CEntity* e : m_model.pool->getDrawOrder())
            if (e && e->visible) entitypick::drawPointsForPicking(*e, name);
        glPopName();
    } else {
        if (mode == 0 && showVertexPoints) {
            glPointSize(3);
            // Dark points are used just on a plain white background; the gradient darkens even a
            // white one, so there they stay white.
            const bool white = prefs.backgroundColor == 0xFFFFFF && !prefs.gradientBackground;
            if (white)
                glColor3f(0.2f, 0.2f, 0.2f);
            else
                glColor3f(1, 1, 1);
            glBegin(GL_POINTS);
            // Measuring mode 7 takes any point of the surface through its depth, so no vertices
            // are offered.
            if (measuringMode != 7) glVertex3f(0, 0, 0);
            for (CEntity* e : m_model.pool->getDrawOrder())
                if (e && measuringMode != 7) entitypick::drawPoints(*e);
            glEnd();
            glPointSize(1);
        }
        if (mode == 0 && viewMode == 2 && (gateMode || outletMode) && m_model.mesh && m_model.gates)
            for (int i = 0; i < m_model.gates->size(); ++i) {
                const CGate* g = m_model.gates->at(i);
                if (g && OpeningShown(g->status)) g->draw(axis, camera.zoom);
            }
        glEnable(GL_LIGHTING);
        // One shared name is enough in mode 5: PickPoint wants the nearest depth of the hit and
        // not which entity gave it.
        if (mode == 5) glPushName(uint32_t(-1));
        DrawEntities(mode);
        if (mode == 5) glPopName();
    }
    // The section lines lie in the current plane itself, where clipping would leave them to
    // rounding, so that plane goes off first. The other axes' planes stay on and trim the lines,
    // then all three are turned off.
    if (clipOn) {
        if (clip->mode == 1)
            glDisable(GL_CLIP_PLANE0);
        else
            glDisable(GLenum(GL_CLIP_PLANE0 + clip->currentAxis));
        if (mode == 0) DrawSectionLines();
        for (int i = 0; i < 3; ++i)
            glDisable(GLenum(GL_CLIP_PLANE0 + i));
        if (mode == 0) {
            if (viewMode == 2) DrawMeshSection();
            glDisable(GL_LIGHTING);
            glDisable(GL_CULL_FACE);
            // The handle writes no depth, so it hides nothing that is drawn after it.
            glDepthMask(GL_FALSE);
            clip->DrawHandle(false, clip->pickedPart != 0, false);
            glDepthMask(GL_TRUE);
        }
    }
    if (mode == 0) {
        glDisable(GL_LIGHTING);
        if (showWorldAxis && m_model.worldAxis) {
            COrigin& origin = *m_model.worldAxis;
            // The font lists belong to the view and are lent to the axis for this draw. Whatever
            // base it holds afterwards is taken back and its own is set to -1, so it does not keep
            // a claim on them.
            origin.fontListBase = m_worldAxisFont;
            origin.Draw(2.0f * camera.zoom, 0xFFFFFF);
            m_worldAxisFont = origin.fontListBase;
            origin.fontListBase = -1;
        }
        if (gravityGlyph && m_model.gravity) DrawGravityGlyph();
        if (tiltGlyph && m_model.tilting) DrawTiltGlyph();
        if (centrifugalGlyph && m_model.centrifugal) DrawCentrifugalGlyph();
        glEnable(GL_DEPTH_TEST);
    }
    if (mode == 0 && prefs.showBoundingBox && measuringMode != 5) DrawSelectionBox();
    if (mode == 0 && pinVentMode && m_model.pinVents) {
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        // When made here the quadric has GLU's defaults, filled and facing outwards, which are the
        // settings the sensors ask for, so it does not matter which of the two makes it.
        if (!m_quadric) m_quadric = gluNewQuadric();
        // A negative base means there is no font, and the vents then get 0.
        const int base = PinVentFontBase();
        m_model.pinVents->draw(base < 0 ? 0u : unsigned(base), m_quadric);
    }
    // Measurements are drawn without the depth test so that the model does not hide them.
    if (mode == 0 && m_model.measure) {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        m_model.measure->draw();
        glEnable(GL_DEPTH_TEST);
    }
    if (mode == 0 && m_model.centrifugal && m_model.gravity) DrawCentrifugalCircle();
}

// Draws one box around all selected entities together: x ranges of 0 to 10 and 5 to 20 give one
// from 0 to 20.
void CTQGeomViewCore::DrawSelectionBox() {
    const std::vector<CEntity*> selected = SelectedEntities();
    if (selected.empty()) return;
    Float3 mn = selected.front()->boxMin, mx = selected.front()->boxMax;
    for (const CEntity* e : selected) {
        mn = Float3(std::min(mn.x, e->boxMin.x), std::min(mn.y, e->boxMin.y), std::min(mn.z, e->boxMin.z));
        mx = Float3(std::max(mx.x, e->boxMax.x), std::max(mx.y, e->boxMax.y), std::max(mx.z, e->boxMax.z));
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glColor3f(0.5f, 1.0f, 1.0f);
    const float xs[2] = {mn.x, mx.x}, ys[2] = {mn.y, mx.y}, zs[2] = {mn.z, mx.z};
    glBegin(GL_LINES);
    // Twelve edges, four along each axis: a and b choose the fixed sides and end runs along the
    // edge. With axis 1, a 0 and b 1 the edge goes from (mn.x, mn.y, mx.z) to (mn.x, mx.y, mx.z).
    for (int axis = 0; axis < 3; ++axis)
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                for (int end = 0; end < 2; ++end) {
                    const int i = axis == 0 ? end : a, j = axis == 1 ? end : (axis == 0 ? a : b),
                              k = axis == 2 ? end : b;
                    glVertex3f(xs[i], ys[j], zs[k]);
                }
    glEnd();
    glPopAttrib();
}

// Cuts the entities' triangle meshes with the plane and draws the cut in red. The clip plane must
// be set, which holds because DrawModel calls this only while it is active. Shapes that are not a
// CTriMesh have no section lines.
void CTQGeomViewCore::DrawSectionLines() {
    CClipPlane* clip = m_model.clipPlane;
    double eq[4] = {0, 0, 0, 0};
    if (clip->mode == 1)
        clip->GetFreePlaneEquation(eq);
    else
        clip->GetAxisPlaneEquation(clip->currentAxis, eq);
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glColor3f(1, 0, 0);
    glLineWidth(float(prefs.sectionLineWidth));
    glEnable(GL_LINE_SMOOTH);
    // All meshes write into the one open GL_LINES block, where GL allows little more than vertex
    // calls.
    LineEmitter out;
    glBegin(GL_LINES);
    for (CEntity* e : m_model.pool->getDrawOrder()) {
        if (!e || !e->visible) continue;
        for (const auto& s : e->shapes)
            if (const auto* tri = dynamic_cast<const CTriMesh*>(s.get()))
                tri->EmitSectionLines(out, float(eq[0]), float(eq[1]), float(eq[2]), float(eq[3]));
    }
    glEnd();
    glPopAttrib();
}

// Fills the cut through the mesh with the colours of the cells it passes. A free plane is left to
// the mesh; axis planes are done here, one layer of cells per plane.
void CTQGeomViewCore::DrawMeshSection() {
    COrthoMesh* mesh = m_model.mesh;
    CClipPlane* clip = m_model.clipPlane;
    if (!mesh || !mesh->hasCells() || !clip) return;
    float mn[3], mx[3];
    PoolBox(mn, mx);
    int layer[3];
    float g[3];
    for (int a = 0; a < 3; ++a) {
        // Offsets count from the model's lower corner, so the plane's coordinate is the box
        // minimum plus the offset.
        g[a] = mn[a] + clip->offsets[a];
        layer[a] = FindGridCellIndex(*mesh, g[a], a);
        const float tenth = mesh->sizeAt(a, 0) / 10;
        // A plane on the model's edge shows no section. With a box from 0 to 100 and a size of 2
        // the margin is 0.2, so offsets below 0.2 or above 99.8 are left out.
        if (clip->offsets[a] < tenth || clip->offsets[a] > (mx[a] - mn[a]) - tenth) layer[a] = -1;
    }
    // Covers the blend function, the depth function and the clip plane enables as well, so every
    // way out past this point needs its glPopAttrib.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The cells' outlines lie in their quads' plane: the quads are pushed back and the lines
    // pass where they meet the cells' own faces cut at the plane.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    glDepthFunc(GL_LEQUAL);
    if (clip->mode == 1) {
        double eq[4];
        clip->GetFreePlaneEquation(eq);
        const float plane[4] = {float(eq[0]), float(eq[1]), float(eq[2]), float(eq[3])};
        mesh->drawSectionCells(plane, clip->gridShown ? 1 : 0);
        glPopAttrib();
        return;
    }
    for (CEntity* e : m_model.pool->getDrawOrder()) {
        if (!e || !e->visible || e->displayMode == 0) continue;
        const uint32_t c = e->color;
        const float r = float(c & 0xFF) / 255.0f, gr = float((c >> 8) & 0xFF) / 255.0f,
                    b = float((c >> 16) & 0xFF) / 255.0f;
        if (int(e->opacity) != 100) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        // A layer of -1 stands for a plane outside the mesh or on its edge.
        for (int a = 0; a < 3; ++a) {
            if (!clip->HasOffset(a) || layer[a] < 0) continue;
            // u and v are the other two axes: 1 and 2 for a 0, 0 and 2 for a 1, 0 and 1 for a 2.
            const int u = a == 0 ? 1 : 0, v = a == 2 ? 1 : 2;
            // The quads lie in the plane of axis a, so that plane must not clip them; the other
            // active planes do.
            for (int i = 0; i < 3; ++i)
                if (i != a && clip->HasOffset(i))
                    glEnable(GLenum(GL_CLIP_PLANE0 + i));
                else
                    glDisable(GLenum(GL_CLIP_PLANE0 + i));
            // All fills of the layer come before the outlines, so a neighbour's quad does not
            // paint over a line already drawn.
            for (int pass = 0; pass < (clip->gridShown ? 2 : 1); ++pass) {
                if (pass == 0)
                    glColor4f(r, gr, b, e->opacity / 100.0f);
                else
                    glColor3f(0, 0, 0);
                // The whole layer is searched once per entity and pass: 200 by 300 cells and 10
                // entities make 600,000 lookups for each pass.
                for (int p = 0; p < mesh->n[u]; ++p)
                    for (int q = 0; q < mesh->n[v]; ++q) {
                        int idx[3];
                        idx[a] = layer[a];
                        idx[u] = p;
                        idx[v] = q;
                        // A cell holds the id of the entity that fills it.
                        if (mesh->cellAt(idx[0], idx[1], idx[2]) != e->id) continue;
                        // An axis with n cells has n + 1 nodes, so p + 1 is still valid for the
                        // last cell.
                        const float u0 = mesh->nodeAt(u, p), u1 = mesh->nodeAt(u, p + 1);
                        const float v0 = mesh->nodeAt(v, q), v1 = mesh->nodeAt(v, q + 1);
                        float corner[4][3];
                        // The corners go round the rectangle, an order that suits both GL_QUADS
                        // and GL_LINE_LOOP; a row-by-row order would cross over.
                        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
                        for (int k = 0; k < 4; ++k) {
                            corner[k][a] = g[a];
                            corner[k][u] = us[k];
                            corner[k][v] = vs[k];
                        }
                        glBegin(pass == 0 ? GL_QUADS : GL_LINE_LOOP);
                        for (auto& pt : corner)
                            glVertex3fv(pt);
                        glEnd();
                    }
            }
        }
        // The next entity may be opaque and must not inherit the blending.
        glDisable(GL_BLEND);
    }
    for (int i = 0; i < 3; ++i)
        glDisable(GLenum(GL_CLIP_PLANE0 + i));
    glPopAttrib();
}

// Renders the scene in selection mode inside a square of region pixels around the mouse. hits is 0
// without a context and negative when the buffer was too small for all records, so callers must
// test for more than 0.
void CTQGeomViewCore::PickPass(int mode, int x, int y, int region, SelectBuffer& buffer, int& hits) {
    hits = 0;
    if (!MakeCurrent()) return;
    // GL requires the buffer to be given before it enters selection mode.
    glSelectBuffer(GLsizei(buffer.words.size()), buffer.words.data());
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint vp[4] = {camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]};
    // Mouse y counts down from the top and GL's counts up: y 10 in a view 600 high becomes 590.
    // The pick matrix has to come before the projection, which is multiplied onto it from the
    // camera's stored copy instead of being set up anew.
    gluPickMatrix(x, vp[3] - y, region, region, vp);
    glMultMatrixd(camera.projectionMatrix);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Mesa's selection depth of a polygon clipped to a sliver at the pick region's edge comes
    // out 0 under a polygon offset (a slope of 0/0); the offset only keeps drawn edges over
    // surfaces, so the pick passes go without it.
    glPushAttrib(GL_POLYGON_BIT);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glRenderMode(GL_SELECT);
    glInitNames();
    RenderScene(mode);
    // Returning to GL_RENDER is what delivers the number of hits.
    hits = glRenderMode(GL_RENDER);
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Returns the number of hits, not success; picked tells whether an entity was selected. A click
// that hits nothing leaves the selection as it was.
int CTQGeomViewCore::PickEntity(int x, int y, CEntity** picked) {
    if (picked) *picked = nullptr;
    if (PoolEmpty()) return 0;
    SelectBuffer buffer;
    int hits = 0;
    PickPass(1, x, y, 5, buffer, hits);
    if (hits <= 0) return hits;
    const SelectHit hit = SelectWinner(buffer, hits);
    if (!hit.found) return hits;
    CEntity* e = m_model.pool->findById(int32_t(hit.lastName));
    if (!e) return hits;
    // The picked entity alone in the process-wide selection, its observers told.
    CEntitySelection& selection = CEntitySelection::Instance();
    selection.clear();
    // The flags and the manager's list are changed together, since SelectedEntities reads both.
    // Observers are told last, when both are final.
    for (auto& other : m_model.pool->entities)
        other->selected = 0;
    e->selected = 1;
    selection.add(e);
    selection.notify();
    if (picked) *picked = e;
    return hits;
}

// Takes one measuring point and says whether there was one. Mode 7 accepts any place on a surface,
// found from its depth; the other modes accept the origin or a named point of an entity.
bool CTQGeomViewCore::PickPoint(int x, int y) {
    if (!pickMode || PoolEmpty()) return false;
    SelectBuffer buffer;
    int hits = 0;
    if (measuringMode == 7) {
        PickPass(5, x, y, 6, buffer, hits);
        const SelectHit hit = SelectWinner(buffer, hits);
        if (hits <= 0 || !hit.found) return false;
        GLint vp[4] = {camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]};
        double p[3];
        // Selection depths are unsigned 32-bit values over the whole depth range, so dividing by
        // 2^32 - 1 gives the 0 to 1 that gluUnProject expects: 2147483648 becomes about 0.5.
        if (gluUnProject(x, vp[3] - y, hit.minDepth / 4294967295.0, camera.modelView, camera.projectionMatrix,
                         vp, &p[0], &p[1], &p[2]) != GL_TRUE)
            return false;
        ApplyMeasurePoint(float(p[0]), float(p[1]), float(p[2]));
        return true;
    }
    if (measuringMode == 0) return false;
    PickPass(3, x, y, 6, buffer, hits);
    const SelectHit hit = SelectWinner(buffer, hits);
    if (hits <= 0 || !hit.found) return false;
    if (hit.lastName == 0) {
        ApplyMeasurePoint(0, 0, 0);
        return true;
    }
    // The name does not say which entity it belongs to, so each one is asked until one recognises
    // it.
    for (CEntity* e : m_model.pool->getDrawOrder()) {
        entitypick::PickedPoint pt;
        if (e && entitypick::getPickedPoint(*e, int32_t(hit.lastName), pt)) {
            ApplyMeasurePoint(pt.p.x, pt.p.y, pt.p.z);
            return true;
        }
    }
    return false;
}

// Adds the point to the measurement and then acts by mode: 6 and 7 recentre the view, 5 moves the
// selection once it has two points, and the remaining cases refresh the text and tell the
// listener.
void CTQGeomViewCore::ApplyMeasurePoint(float x, float y, float z) {
    CMeasure* m = m_model.measure;
    if (!m) return;
    MeasurePoint p;
    p.x = x, p.y = y, p.z = z;
    m->addPoint(p);
    const int mode = m->GetMode();
    if (mode == 6 || mode == 7) {
        camera.centre[0] = x, camera.centre[1] = y, camera.centre[2] = z;
        // An old pan would push the new centre away from the middle of the view.
        camera.panX = camera.panY = 0;
    }
    if (mode == 5 && m->GetPoints().size() == 2 && m_model.pool) {
        // Translate by the picked vector: every selected entity moves, then the frame ends the
        // vector mode (command 32904).
        const auto& p = m->GetPoints();
        // The vector runs from the first pick to the second: (1,0,0) and (4,0,2) move the entities
        // by (3,0,2).
        const Float3 v(p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z);
        for (CEntity* e : SelectedEntities())
            e->translate(v);
        // The entities' boxes have moved, and the pool's box, which centring and fitting use, must
        // follow.
        m_model.pool->updateBounds();
        if (sendToMainFrame) sendToMainFrame(32904);
        return;
    }
    const std::string text =
        FormatMeasureText(*m, prefs.measureInch == 1, prefs.measureInch == 1 ? "in" : "mm");
    // Modes 1 to 4 own the text and may blank it; in other modes an empty result, such as the
    // first point of a move, keeps the text already shown.
    if (!text.empty() || (mode >= 1 && mode <= 4)) measureText = text;
    if (onMeasured) onMeasured(*m);
}

namespace {

bool ReadTgaFile(const std::filesystem::path& path, int& w, int& h, std::vector<uint8_t>& pixels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadTGA(bytes.data(), bytes.size(), &w, &h, &pixels);
}

} // namespace

// Loads the tool's picture and its mask, which must have equal sizes. Any failure returns before
// mouseAction is bound, so the view goes on without the tool.
bool CTQGeomViewCore::InitRotationTool(const std::filesystem::path& looks,
                                       const std::filesystem::path& masks) {
    int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    std::vector<uint8_t> a, b;
    if (!ReadTgaFile(looks, w0, h0, a) || !ReadTgaFile(masks, w1, h1, b) || w0 != w1 || h0 != h1)
        return false;
    // The height comes before the width in this call.
    if (!navigator.SetImages(a.data(), b.data(), h0, w0)) return false;
    if (MakeCurrent()) {
        navigator.CreateTextures();
        navigator.CreateFontLists();
    }
    navigator.stepAngle = stepAngle;
    // Messages are queued instead of run at once, so a command does not execute in the middle of
    // the tool's own mouse handling; ProcessPosted runs them after the release. The callback holds
    // this, so the view must stay at its address.
    navigator.target = [this](unsigned message) { m_posted.push_back(message); };
    mouseAction.Bind(&navigator);
    // 127 pixels square, 20 from the left, its top 20 above the bottom edge, or, under a
    // shown logo, its top at the logo's height + 137 so that it sits above the logo; the
    // clamp keeps it inside the view.
    const int top = showLogo && HasLogo() ? m_logoHeight + 137 : 20;
    navigator.left = 20;
    navigator.right = 20 + 127;
    navigator.top = top;
    navigator.bottom = top - 127;
    navigator.Resize(m_nClientWidth, m_nClientHeight);
    navigator.Clamp();
    navigator.shown = rotationToolShown;
    return true;
}

void CTQGeomViewCore::ProcessPosted() {
    // The queue is emptied before anything runs: a command that posts again adds to the new queue,
    // not to the one being walked, and waits for the next call.
    const std::vector<unsigned> posted = std::move(m_posted);
    m_posted.clear();
    for (unsigned m : posted)
        OnCommand(int(m));
}

// The press goes first to the rotation tool, then to the section plane's handle, and only then
// starts a view drag. A pick or placement for the active mode follows at the end.
void CTQGeomViewCore::OnLButtonDown(int x, int y, bool shift, bool ctrl) {
    if (rotationToolShown && mouseAction.Navigator() && mouseAction.OnButtonDown(x, y)) return;
    bandAnchor = bandEnd = RBPoint{x, y};
    camera.lastPoint = TrackPoint{x, y};
    CClipPlane* clip = m_model.clipPlane;
    // overHandle comes from the last hover test in OnMouseMove, so the handle is not tested again
    // here.
    if (overHandle && clip && clip->active) {
        planeDrag = true;
        clip->lastMouse[0] = x;
        clip->lastMouse[1] = y;
    } else {
        leftDown = true;
        // A press on a spinning model just stops it; otherwise the view is stored so that command
        // 32815 can bring it back.
        if (spinningRunning && spinningEnabled)
            spinningRunning = false;
        else
            camera.SavePreviousView();
        // An armed zoom window (4) wins over the keys and starts its drag (5). Shift then pans,
        // Ctrl zooms, a roll mode (8) set by command stays, and everything else rotates.
        if (mouseMode == 4)
            mouseMode = 5;
        else if (shift)
            mouseMode = 3;
        else if (ctrl)
            mouseMode = 2;
        else if (mouseMode != 8)
            mouseMode = 1;
        if (measuringMode != 0) {
            PickPoint(x, y);
            fastMovingActive = false;
        }
    }
    // With pickMode on a press places something instead of dragging, so drawing stays at full
    // detail; PlacePinVent depends on this, as it renders and reads the depth.
    fastMovingActive = fastMovingEnabled && !pickMode;
    // leftDown is off when the press took the plane's handle, so dragging the plane does not pick
    // an opening.
    if (outletMode && leftDown)
        PickOutlet(x, y);
    else if (gateMode && leftDown)
        PickGate(x, y);
    if (sensorMode)
        PlaceSensor(x, y);
    else if (pinVentMode && pickMode)
        PlacePinVent(x, y);
}

void CTQGeomViewCore::OnMouseMove(int x, int y, bool leftHeld, bool middleOnly) {
    if (rotationToolShown && mouseAction.Navigator() && mouseAction.OnMouseMove(x, y)) return;
    CClipPlane* clip = m_model.clipPlane;
    const TrackPoint now{x, y};
    if (planeDrag && clip) {
        const int part = clip->pickedPart;
        // Parts 1 and 2 both move the plane in mode 0, and just part 2 does in other modes; parts
        // 3 and 4 rotate it.
        if ((clip->mode == 0 && (part == 1 || part == 2)) || part == 2)
            clip->MoveByDrag(camera.projectionMatrix, camera.modelView, camera.viewport, x, y);
        else if (part == 3 || part == 4)
            clip->RotateByDrag(camera.projectionMatrix, camera.modelView, camera.viewport, x, y);
        camera.lastPoint = now;
        return;
    }
    // leftDown shows that the press began as a view drag; a press taken by the tool or the handle
    // does not set it.
    if (leftHeld && leftDown) {
        switch (mouseMode) {
        case 1:
            if (!pickMode) camera.trackball.rotateByDrag(now, camera.lastPoint);
            // A rotating drag with spinning on (re)starts timer 0, which keeps turning after
            // the release.
            if (spinningEnabled) spinningRunning = true;
            break;
        case 2:
            camera.ZoomDrag(x, y);
            break;
        case 3:
            camera.Pan(x, y);
            break;
        case 5:
            // The last argument is the view's height over its width, 0.75 for 800 by 600. The
            // lower limit of 1 avoids a division by zero.
            zoomRect.Set(bandAnchor, RBPoint{x, y}, camera.width, camera.height,
                         float(camera.height) / float(std::max(camera.width, 1)));
            bandEnd = RBPoint{x, y};
            break;
        case 8:
            camera.trackball.rollByDrag(now, camera.lastPoint);
            break;
        default:
            break;
        }
        camera.lastPoint = now;
    } else if (middleOnly && mouseMode == 3) {
        camera.Pan(x, y);
    } else if (!leftHeld && !pickMode && clip && clip->active && mouseMode != 4) {
        if (MakeCurrent())
            overHandle = clip->Pick(camera.projectionMatrix, camera.modelView, camera.viewport, x, y) > 0;
        return;
    }
    if (MakeCurrent()) camera.SetupProjection(!IsOffscreen());
}

// Ends whichever drag is running: the rotation tool's, the zoom window's, the plane's or the
// view's.
void CTQGeomViewCore::OnLButtonUp(int x, int y) {
    if (rotationToolShown && mouseAction.Navigator() && (navigator.dragging || navigator.activeRegion != 9)) {
        mouseAction.SetCaptured(mouseAction.OnButtonUp(x, y));
        // The tool has finished with the release by now, so the commands it queued can run.
        ProcessPosted();
        return;
    }
    if (mouseMode == 5) {
        const RBBox r = zoomRect.GetRect();
        camera.ZoomWindow(r.left, r.top, r.right, r.bottom);
        zoomRect.Reset();
    }
    // Every release returns to rotating, so a zoom window or a roll mode lasts for one drag.
    mouseMode = 1;
    leftDown = false;
    if (planeDrag) {
        planeDrag = false;
        CClipPlane* clip = m_model.clipPlane;
        // The plane has moved under the mouse, so the earlier hover result may no longer hold.
        if (clip && MakeCurrent())
            overHandle = clip->Pick(camera.projectionMatrix, camera.modelView, camera.viewport, x, y) > 0;
    }
    fastMovingActive = false;
    if (MakeCurrent()) camera.SetupProjection(!IsOffscreen());
}

void CTQGeomViewCore::OnMButtonDown(int x, int y) {
    camera.SavePreviousView();
    mouseMode = 3;
    camera.lastPoint = TrackPoint{x, y};
    fastMovingActive = fastMovingEnabled;
}

void CTQGeomViewCore::OnMButtonUp() {
    // Returns to rotating like the left release; a zoom window or roll mode armed before the
    // middle press is gone too.
    mouseMode = 1;
    fastMovingActive = false;
}

void CTQGeomViewCore::OnMouseWheel(int delta, int x, int y, bool buttonHeld) {
    if (buttonHeld) return;
    // The widget's 300 ms timer 1027 ends the burst (fastMovingActive and wheelBurst off).
    if (fastMovingEnabled && !wheelBurst) {
        fastMovingActive = true;
        wheelBurst = true;
    }
    // One wheel notch is 120: a delta of 240 zooms by 2 and -120 by -1. The division is whole, so
    // 60 gives 0.
    camera.ZoomBy(delta / 120);
    camera.lastPoint = TrackPoint{x, y};
    if (MakeCurrent()) camera.SetupProjection(!IsOffscreen());
}

// Returns the message the caller should send for a section step, or 0 for none; sectionStep holds
// the direction. Both are cleared for each key, so an old step cannot be read again.
int CTQGeomViewCore::OnKeyDown(int key) {
    sectionMessage = sectionStep = 0;
    switch (key) {
    case 27:
        mouseMode = 1;
        pickMode = false;
        if (measuringMode != 0) {
            if (m_model.measure) m_model.measure->SetMode(0);
            showVertexPoints = false;
            measureText.clear();
        }
        return 0;
    case 32:
        // Space switches between picking and moving the view, but only while a mode that picks is
        // on.
        if (measuringMode != 0 || sensorMode || gateMode || outletMode || pinVentMode) pickMode = !pickMode;
        return 0;
    case 65:
    case 90:
        // A (65) steps back and Z (90) forward; the message differs with and without a mesh.
        sectionMessage = m_model.mesh ? 1127 : 1126;
        sectionStep = key == 65 ? -1 : 1;
        return sectionMessage;
    default:
        return 0;
    }
}

// A running mouse mode decides first, then pick mode, then the plane's handle; 0 means no special
// cursor.
int CTQGeomViewCore::CursorId() const {
    switch (mouseMode) {
    case 2:
        return 196;
    case 3:
        return 192;
    case 4:
    case 5:
        return 194;
    case 8:
        return 235;
    default:
        break;
    }
    if (pickMode) {
        if (measuringMode != 0 || sensorMode) return 193;
        if (gateMode || outletMode || pinVentMode) return 195;
    }
    if (overHandle) return planeDrag ? 230 : 229;
    return 0;
}

// Sends a ray through the mouse position and puts a sensor where it meets the current axis plane.
// Returns -1 when the preconditions or the geometry fail, otherwise the list's own code.
int CTQGeomViewCore::PlaceSensor(int x, int y) {
    CClipPlane* clip = m_model.clipPlane;
    CSensorList* list = m_model.sensors;
    if (!pickMode || !clip || !clip->active || !m_model.mesh || !list) return -1;
    GLint vp[4] = {camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]};
    double p0[3], p1[3];
    const double wy = vp[3] - y;
    // Depths 0 and 1 give the ray's points on the near and far planes.
    if (gluUnProject(x, wy, 0.0, camera.modelView, camera.projectionMatrix, vp, &p0[0], &p0[1], &p0[2]) !=
            GL_TRUE ||
        gluUnProject(x, wy, 1.0, camera.modelView, camera.projectionMatrix, vp, &p1[0], &p1[1], &p1[2]) !=
            GL_TRUE)
        return -1;
    const int a = clip->currentAxis;
    const double along = p1[a] - p0[a];
    // A ray parallel to the plane meets it nowhere (or everywhere): nothing is placed.
    if (std::abs(along) < 1e-12) return -1;
    // With the near point at 100, the far point at -100 and the plane at 50, along is -200 and t
    // is 0.25, a quarter of the way.
    const double t = (double(clip->Position(a)) - p0[a]) / along;
    const Float3 point(float(p0[0] + t * (p1[0] - p0[0])), float(p0[1] + t * (p1[1] - p0[1])),
                       float(p0[2] + t * (p1[2] - p0[2])));
    int32_t i = 0, j = 0, k = 0;
    const auto [code, existing] = list->addSensorAtPoint(point, i, j, k, true);
    // A click on an occupied place makes the sensor there the current one instead of adding a
    // second; the others are cleared first so that one alone is current.
    if (code == kSensorOverlap && existing) {
        for (const auto& s : list->sensors())
            s->current = 0;
        existing->current = 1;
    } else if (code == kSensorPlaced) {
        auto sensor = std::make_unique<CSensor>();
        sensor->cell[0] = i, sensor->cell[1] = j, sensor->cell[2] = k;
        sensor->position = point;
        list->addSensor(std::move(sensor), true);
    }
    return code;
}

std::vector<CEntity*> CTQGeomViewCore::SelectedEntities() const {
    // The selection manager's order (its first is "the first selected entity"); entities only
    // flagged (a selection made without the manager) follow in pool order.
    std::vector<CEntity*> out;
    if (!m_model.pool) return out;
    // The manager is shared by the whole process and may hold entities of another pool, so each is
    // checked against this one.
    for (CEntity* e : CEntitySelection::Instance().items())
        if (e && e->selected && m_model.pool->contains(e)) out.push_back(e);
    // Entities already taken from the manager are skipped, so none appears twice.
    for (const auto& e : m_model.pool->entities)
        if (e->selected && std::find(out.begin(), out.end(), e.get()) == out.end()) out.push_back(e.get());
    return out;
}

// Returns true when the id belongs here, even if nothing changed, which keeps OnCommand from
// trying it further. The pool must exist; OnCommand checks that.
bool CTQGeomViewCore::OnEntityCommand(int id) {
    CGeomEntityPool& pool = *m_model.pool;
    const std::vector<CEntity*> selected = SelectedEntities();
    // Visibility by type: Show, Hide, Toggle of types 1 to 6 (and the toolbar's toggles).
    static const int kTypeFirst[6] = {61642, 61645, 61651, 61654, 61648, 61657};
    for (int t = 0; t < 6; ++t) {
        const int what = id == 413 + t ? 2 : id - kTypeFirst[t];
        if (what < 0 || what > 2) continue;
        for (const auto& e : pool.entities)
            if (e->type == t + 1) e->visible = what == 0 ? 1 : what == 1 ? 0 : !e->visible;
        return true;
    }
    switch (id) {
    case 32966:
        for (CEntity* e : selected)
            e->visible = !e->visible;
        return true;
    case 33152:
    case 33153:
    case 33154:
        for (const auto& e : pool.entities)
            e->visible = id == 33152 ? 1 : id == 33153 ? 0 : !e->visible;
        return true;
    case 33086:
    case 33087:
    case 33088:
    case 33089: {
        // Ids 33086 to 33089 give the bits 1, 2, 4 and 8. With flags of 2, id 33087 clears the
        // last bit, so the entity is hidden and its flags go back to 2.
        const int32_t bit = 1 << (id - 33086);
        for (CEntity* e : selected) {
            e->displayFlags ^= bit;
            // An entity with nothing left to draw is hidden instead, keeping its bit.
            if ((e->displayFlags & 0x1F) == 0) {
                e->visible = 0;
                e->displayFlags |= bit;
            }
        }
        return true;
    }
    case 32976: {
        // Geometry moves under a mesh made from it: refused while one exists.
        if (m_model.mesh || selected.empty()) return true;
        for (CEntity* e : selected)
            e->resetTransformation();
        pool.updateBounds();
        float mn[3], mx[3];
        PoolBox(mn, mx);
        camera.UpdateCenter(mn, mx);
        if (onModelChanged) onModelChanged();
        return true;
    }
    default:
        return false;
    }
}

// In outlet mode the inlets are hidden, otherwise the outlets. Unused gates show in both, so they
// can be chosen for either.
bool CTQGeomViewCore::OpeningShown(int32_t status) const {
    if (outletMode) return status != kGateInlet && status != kGateInletPicked;
    return status != kGateOutlet && status != kGateOutletPicked;
}

// Toggles the gate under the mouse and keeps at most one picked: with gate 3 picked, a click on 5
// makes 3 listed and 5 picked, and a second click on 5 makes it unused. A click on nothing turns
// the picked one into a listed one.
int CTQGeomViewCore::PickOpening(int x, int y, int32_t picked, int32_t listed) {
    if (!pickMode || !m_model.gates) return 0;
    SelectBuffer buffer;
    int hits = 0;
    PickPass(4, x, y, 6, buffer, hits);
    const SelectHit hit = SelectWinner(buffer, hits);
    const bool found = hits > 0 && hit.found;
    for (int i = 0; i < m_model.gates->size(); ++i) {
        CGate* g = m_model.gates->at(i);
        if (!g) continue;
        if (found && uint32_t(g->number) == hit.lastName)
            g->status = g->status == picked ? kGateUnused : picked;
        else if (g->status == picked)
            g->status = listed;
    }
    return hits;
}

int CTQGeomViewCore::PickGate(int x, int y) {
    return PickOpening(x, y, kGateInletPicked, kGateInlet);
}

int CTQGeomViewCore::PickOutlet(int x, int y) {
    return PickOpening(x, y, kGateOutletPicked, kGateOutlet);
}

// Places a vent on the surface under the mouse, found from the depth of a freshly drawn frame.
// Returns false when there is no usable depth there.
bool CTQGeomViewCore::PlacePinVent(int x, int y) {
    if (!pickMode || !m_model.mesh || !m_model.pinVents) return false;
    // The frame's own depth, drawn afresh: a framebuffer-backed widget has no front buffer.
    Render();
    if (!MakeCurrent()) return false;
    GLint vp[4] = {camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]};
    float depth = 1.0f;
    glReadPixels(x, vp[3] - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // Background is cleared to a depth of 1 and falls outside the range, so a click beside the
    // model places nothing. Written as a negated range, the test also turns away NaN.
    if (!(depth > 0.1f && depth < 0.9f)) return false;
    double p[3];
    if (gluUnProject(x, vp[3] - y, depth, camera.modelView, camera.projectionMatrix, vp, &p[0], &p[1],
                     &p[2]) != GL_TRUE)
        return false;
    auto vent = CreatePinVent();
    vent->coordinate = Float3(float(p[0]), float(p[1]), float(p[2]));
    vent->radius = 1.0f;
    // The area belongs to the radius of 1 above (pi times r squared); change both together.
    vent->area = 3.1415927f;
    m_model.pinVents->addPinVent(std::move(vent));
    return true;
}

// Stores the camera values that ApplyViewpoint later restores: rotation, pan, centre, zoom and
// projection.
int CTQGeomViewCore::AddUserViewpoint(CViewportManager& manager, const char16_t* name) const {
    return manager.Add(name, camera.trackball.rotation.m, camera.panX, camera.panY, camera.centre[0],
                       camera.centre[1], camera.centre[2], camera.zoom, camera.projection);
}

void CTQGeomViewCore::ApplyViewpoint(const VIEWPOINT& vp) {
    // A user's viewpoint brings back its own projection, zoom and pan; any other keeps the present
    // zoom and pan and sets projection 1.
    if (vp.userdefined == 1) {
        camera.projection = vp.metricmode == 0 ? 0 : 1;
        camera.zoom = vp.scale_factor;
        camera.panX = vp.panoffset[0];
        camera.panY = vp.panoffset[1];
    } else {
        camera.projection = 1;
    }
    camera.trackball.rotation.SetArray(vp.array);
    if (vp.hascenter) {
        for (int i = 0; i < 3; ++i)
            camera.centre[i] = vp.center[i];
    } else {
        // A viewpoint without a centre turns about the middle of the present model.
        float mn[3], mx[3];
        PoolBox(mn, mx);
        camera.UpdateCenter(mn, mx);
    }
    if (MakeCurrent()) camera.SetupProjection(!IsOffscreen());
}

bool CTQGeomViewCore::OnViewpointUpdate(CViewportManager& manager, tnbase::ISubject* subject, bool active) {
    if (!active || !manager.UpdateCheck(subject)) return false;
    VIEWPOINT vp{};
    if (!manager.GetViewpoint(&vp)) return false;
    ApplyViewpoint(vp);
    return true;
}

// Replaces the first selected entity's shapes with the meshes read. Returns -1 while a mesh
// exists, 0 when no file could be used or nothing is selected, and otherwise the number of meshes:
// three files with one that cannot be opened give one message and 2.
int CTQGeomViewCore::ReplaceFromStl(const std::vector<std::filesystem::path>& files,
                                    std::vector<std::string>& messages) {
    if (m_model.mesh) return -1;
    std::vector<std::unique_ptr<CShape>> meshes;
    for (const auto& path : files) {
        if (!std::ifstream(path, std::ios::binary)) {
            messages.push_back("Fail to open file"); // string 59399
            continue;
        }
        auto mesh = std::make_unique<CTriMesh>();
        if (CTriMesh::ReadStl(*mesh, path) == 0) meshes.push_back(std::move(mesh));
    }
    const std::vector<CEntity*> selected = SelectedEntities();
    CEntity* target = selected.empty() ? nullptr : selected.front();
    if (meshes.empty() || !target) return 0;
    // Counted before the move, which leaves the vector without its meshes.
    const int used = int(meshes.size());
    target->replaceShapes(std::move(meshes));
    // Bounds first, because OnInitialUpdate centres and fits the camera to the pool's box.
    m_model.pool->updateBounds();
    OnInitialUpdate();
    if (onModelChanged) onModelChanged();
    return used;
}

bool CTQGeomViewCore::ExportImage(const std::filesystem::path& path, int filter, std::string& error) {
    const Dib dib = CaptureDIB();
    // A bitmap info header alone takes 40 bytes, so anything up to that size holds no pixels; the
    // empty result of a missing context ends here too.
    if (dib.size() <= 40) {
        error = "CaptureDIB ERROR 1";
        return false;
    }
    CTQImageConv conv;
    const int ok = filter == 1 ? conv.SaveDibAsJpeg(dib, path, &error) : conv.SaveDIBFile(dib, path, &error);
    return ok == 1;
}

// Reads pixels and draws nothing itself, so the picture must have been rendered before.
Dib CTQGeomViewCore::CaptureDIB() {
    if (!MakeCurrent()) return {};
    return CaptureGLPixels(m_nClientWidth, m_nClientHeight);
}

// Returns the signed distance that takes a plane at g to the next node in the given direction.
// With nodes 0, 2 and 5, a plane at 3 moves by 2 forward or -1 back; at the last node the forward
// step is 0. Without a grid the step is 1 or -1.
float CrossSectionStep(const COrthoGrid* grid, float g, int a, bool forward) {
    if (!grid || a < 0 || a > 2 || grid->node[a].empty()) return forward ? 1.0f : -1.0f;
    const std::vector<float>& nodes = grid->node[a];
    const float first = nodes.front(), last = nodes.back();
    const int32_t layer = FindGridCellIndex(*grid, g, a);
    // Outside the grid the plane goes to the nearest end whichever way it was asked to step: -1
    // leads to the first node and -2 to the last.
    if (layer == -1) return first - g;
    if (layer == -2) return last - g;
    // A plane within 1e-4 of a node lies on it and moves on to the next one.
    constexpr float kOnNode = 1e-4f;
    if (forward) {
        // The nodes are taken to rise, so the first one past g is the nearest; from 2 the
        // tolerance skips node 2 itself and gives 5.
        for (float n : nodes)
            if (n > g + kOnNode) return n - g;
        return last - g;
    }
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (*it < g - kOnNode) return *it - g;
    return first - g;
}

// Builds the text and title for an entity's property message. Returns false, leaving both strings
// alone, for an unknown id or a cell count without cells.
bool FormatEntityMessage(int id, const CEntity& e, const COrthoGrid* mesh, const std::string& unit,
                         std::string& text, std::string& caption) {
    const char* name = e.name.c_str();
    switch (id) {
    case 32968:
        text = tn::FormatC("%s\n\nVolume = %g %s^3 ", name, double(e.getVolume()), unit.c_str());
        caption = "Volume";
        return true;
    case 32969:
        text = tn::FormatC("%s\n\nSurface area = %g %s^2 ", name, double(e.getArea()), unit.c_str());
        caption = "Surface area";
        return true;
    case 32970: {
        const float v = e.getVolume();
        // An entity with no volume shows 0 instead of dividing by zero.
        text = tn::FormatC("%s\n\nModulus(A/V) = %g    ", name, v != 0.0f ? double(e.getArea() / v) : 0.0);
        caption = "Modulus";
        return true;
    }
    case 32999:
        text = tn::FormatC("%s\n\nTriangle Number = %ld     ", name, long(e.getTriangleCount()));
        caption = "Triangle Number";
        return true;
    case 33002: {
        if (!mesh || !mesh->hasCells()) return false;
        // Counts by visiting every cell of the mesh, so the time grows with the mesh and not with
        // the entity.
        long count = 0;
        for (int32_t i = 0; i < mesh->n[0]; ++i)
            for (int32_t j = 0; j < mesh->n[1]; ++j)
                for (int32_t k = 0; k < mesh->n[2]; ++k)
                    count += mesh->cellAt(i, j, k) == e.id;
        text = tn::FormatC("%s\n\nMesh Number = %ld     ", name, count);
        caption = "Mesh Number";
        return true;
    }
    default:
        return false;
    }
}

// Runs a command and returns true when the id is known, even if it was refused; false means that
// nobody here took it. Entity commands are tried first, then the view's own, and the clip plane
// gets the rest.
bool CTQGeomViewCore::OnCommand(int id) {
    float mn[3], mx[3];
    PoolBox(mn, mx);
    if (m_model.pool && OnEntityCommand(id)) return true;
    const bool animate = prefs.animateViewpointSwitch != 0;
    switch (id) {
    case 32801:
        camera.projection = 0;
        break;
    case 32802:
        camera.projection = 1;
        break;
    case 138:
        camera.projection = camera.projection ? 0 : 1;
        break;
    case 32808:
    case 32809:
    case 32810:
    case 32811:
    case 32812:
    case 32813:
        // An animated switch normally runs through all its steps right here; with animateByTimer
        // set, the steps are left to be made from outside.
        if (camera.StandardViewpoint(id, animate) && animate && !animateByTimer)
            while (!camera.AnimationStep()) {
            }
        break;
    case 136:
        if (camera.NextViewpoint(animate) && animate && !animateByTimer)
            while (!camera.AnimationStep()) {
            }
        break;
    case 32815:
        if (!camera.RestorePreviousView()) return true;
        break;
    // Resets the rotation and fits but keeps the centre; 32814 only fits, and 33158 also moves the
    // centre to the model.
    case 32816:
        camera.trackball.Reset();
        camera.FitToModel(mn, mx);
        break;
    case 32814:
        camera.FitToModel(mn, mx);
        break;
    case 33158:
        camera.UpdateCenter(mn, mx);
        camera.trackball.Reset();
        camera.FitToModel(mn, mx);
        break;
    case 33187:
        camera.ZoomBy(-1);
        break;
    case 33188:
        camera.ZoomBy(1);
        break;
    case 32990:
        camera.RotateFixed(90, 0, 0, 1);
        break;
    case 32989:
        camera.RotateFixed(-90, 0, 0, 1);
        break;
    case 2125:
        camera.RotateFixed(-stepAngle, 1, 0, 0);
        break;
    case 2126:
        camera.RotateFixed(stepAngle, 1, 0, 0);
        break;
    case 2127:
        camera.RotateFixed(-stepAngle, 0, 1, 0);
        break;
    case 2128:
        camera.RotateFixed(stepAngle, 0, 1, 0);
        break;
    case 2129:
        camera.RotateFixed(stepAngle, 0, 0, 1);
        break;
    case 2130:
        camera.RotateFixed(-stepAngle, 0, 0, 1);
        break;
    case 2132:
        rotationToolShown = false;
        navigator.shown = false;
        break;
    case 61634:
        rotationToolShown = !rotationToolShown;
        navigator.shown = rotationToolShown;
        break;
    case 32806:
        if (planeDrag) return true;
        // Otherwise the next press would grab the plane's handle instead of starting the zoom
        // window.
        overHandle = false;
        mouseMode = 4;
        break;
    case 32991:
        mouseMode = 8;
        break;
    case 32845:
        spinningEnabled = !spinningEnabled;
        if (!spinningEnabled) spinningRunning = false;
        break;
    case 32951:
        fastMovingEnabled = !fastMovingEnabled;
        break;
    case 32800:
        // View mode 2 draws mesh cells, so without a mesh the command counts as handled and
        // changes nothing.
        if (!m_model.mesh) return true;
        viewMode = 2;
        break;
    case 32822:
        viewMode = 1;
        break;
    case 32821:
        axisShown = !axisShown;
        break;
    case 61620:
        if (!m_model.clipPlane->active) return true;
        sectionOnly = !sectionOnly;
        break;
    case 33189:
    case 33190: {
        CClipPlane* clip = m_model.clipPlane;
        if (!clip->active) return true;
        const int a = clip->currentAxis;
        const COrthoGrid* grid = m_model.mesh && m_model.mesh->hasCells() ? m_model.mesh : nullptr;
        // The step is worked out at the plane's coordinate, lower corner plus offset, because grid
        // nodes are coordinates too. A mesh without cells passes no grid and moves the plane by 1
        // or -1.
        clip->Step(CrossSectionStep(grid, mn[a] + clip->offsets[a], a, id == 33190));
        break;
    }
    default:
        if (!m_model.clipPlane->OnSectionCommand(id, mn, mx)) return false;
        break;
    }
    // Cases that break out of the switch may have changed the camera, so the projection is renewed
    // once for all of them.
    if (MakeCurrent()) camera.SetupProjection(!IsOffscreen());
    return true;
}

} // namespace tn::setup
