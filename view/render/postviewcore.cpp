#include "view/render/postviewcore.h"

#include "view/render/realshape/realshapehooks.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/gl/navmath.h"
#include "common/gl/tgareader.h"
#include "platform/base/debuglog.h"
#include "platform/gl/glapi.h"
#include "view/document/postdoccore.h"
#include "view/document/preference.h"
#include "view/document/realshapeif.h"
#include "view/document/state.h"
#include "view/render/drawentity.h"
#include "view/render/ejectpindraw.h"
#include "view/render/legenddraw.h"
#include "view/render/operation.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

namespace tn::view {

namespace {

const CMesh* ProjectMesh() {
    const CResultProject* p = theResultProject;
    return p ? p->mesh.get() : nullptr;
}

float Diagonal(const CMesh& m) {
    const float dx = m.bounds.upper[0] - m.bounds.lower[0];
    const float dy = m.bounds.upper[1] - m.bounds.lower[1];
    const float dz = m.bounds.upper[2] - m.bounds.lower[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Color(uint32_t c) {
    glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
}

double Luminance(uint32_t c) {
    return 0.299 * GetRValue(c) / 255.0 + 0.587 * GetGValue(c) / 255.0 + 0.114 * GetBValue(c) / 255.0;
}

// Realshape display: the project's switch, and a RealShape layer that can make display data.
bool RealShapeOn() {
    const CResultProject* p = theResultProject;
    return p && p->realShape.enabled && GetRealShapeFactory();
}

} // namespace

CPostViewCore::CPostViewCore() {
    m_pQuadric = gluNewQuadric();
    if (!m_pQuadric) throw std::bad_alloc();
    gluQuadricOrientation(m_pQuadric, GLU_OUTSIDE);
    m_navigator.stepAngle = 15.0f;
}

CPostViewCore::~CPostViewCore() {
    gluDeleteQuadric(m_pQuadric);
    m_pDrawEntity.reset();
    if (m_nMouseMode != 0) ClosePickDialogs();
    m_nMouseMode = 0;
}

void CPostViewCore::SetClearColor() {
    const uint32_t c = CPreference::Instance().m_colBackground;
    glClearColor(GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f, 1.0f);
}

void CPostViewCore::SetOffscreen(int on) {
    CGLView::SetOffscreen(on);
    if (MakeCurrent(1) == 1) SetClearColor();
}

// ---- creation -----------------------------------------------------------------------------

int CPostViewCore::OnCreate(CPostDocCore* document) {
    m_pDoc = document;
    if (CGLView::OnCreate() == -1) return -1;
    m_pDrawEntity = std::make_unique<CDrawEntity>(
        document, DrawViewRef{m_dModelview, m_dProjection, m_nViewport, &m_showState}, ProjectMesh());
    return 0;
}

void CPostViewCore::OnInitialUpdate() {
    CenterOnModel();
    m_showState.holdGravity = 0;
    m_showState.setCentrifugal = 0;
    m_transform.m_trackBall.SetIsometricRotation();
    FitToWindow();
    m_bFitOnSize = true;
    Invalidate(false);
    if (MakeCurrent(1) == 1) {
        SetClearColor();
        MakeCurrent(0);
    }
    if (m_nMouseMode != kModeRotate) {
        ClosePickDialogs();
        m_nMouseMode = kModeRotate;
    }
    InitRotationTool();
}

void CPostViewCore::InitRotationTool() {
    m_navigator.shown = false;
    m_showState.showRotationTool = 0;
    m_navigator.target = [this](unsigned message) { PostToolMessage(message); };
    m_navigator.viewWidth = m_nWidth;
    m_navigator.viewHeight = m_nHeight;
    std::vector<uint8_t> looksFile, masksFile;
    if (!LoadToolImages(looksFile, masksFile)) return;
    int lw = 0, lh = 0, mw = 0, mh = 0;
    std::vector<uint8_t> looks, masks;
    if (!ReadTGA(looksFile.data(), looksFile.size(), &lw, &lh, &looks)) return;
    if (!ReadTGA(masksFile.data(), masksFile.size(), &mw, &mh, &masks)) return;
    if (lw != mw || lh != mh) return;
    if (!m_navigator.SetImages(looks.data(), masks.data(), lh, lw)) return;
    m_navigator.shown = false;
    const int logo = LogoHeight();
    const int y0 = logo > 0 ? logo + 137 : 20;
    m_navigator.left = 20;
    m_navigator.right = 147;
    m_navigator.top = y0;
    m_navigator.bottom = y0 - 127;
    // Placed as the view places it, then held inside the client area so the tool is whole
    // when it is first shown.
    if (m_nWidth > 1 && m_nHeight > 1) m_navigator.Clamp();
    if (MakeCurrent(1) == 1) {
        m_navigator.CreateTextures();
        m_navigator.CreateFontLists();
        MakeCurrent(0);
    }
    m_mouseAction.Bind(&m_navigator);
}

void CPostViewCore::OnSize(int cx, int cy) {
    if (m_nTimerFlags & kTimerResize) {
        m_nTimerFlags &= ~kTimerResize;
        KillTimer(kTimerResize);
    } else {
        // The first size message of a resize keeps the camera for Previous View.
        m_undoList.clear();
        m_undoList.push_back(m_transform);
    }
    m_nTimerFlags |= kTimerResize;
    StartTimer(kTimerResize, 1000);
    m_nWidth = cx;
    m_nHeight = cy;
    if (MakeCurrent(1) == 1) {
        glViewport(0, 0, cx, cy);
        MakeCurrent(0);
    }
    if (m_bFitOnSize && cx > 0 && cy > 0)
        FitToWindow();
    else
        SetProjection();
    m_navigator.Resize(cx, cy);
}

void CPostViewCore::OnDestroy() {
    if (m_nColorTexture && m_colorTextureTarget == IsOffscreen() && MakeCurrent(1) == 1) {
        glDeleteTextures(1, &m_nColorTexture);
    }
    m_nColorTexture = 0;
    CGLView::OnDestroy();
}

// ---- timers -------------------------------------------------------------------------------

int CPostViewCore::TimerPeriod(int id) const {
    switch (id) {
    case kTimerPlay: {
        const CResultProject* p = theResultProject;
        return tn::gl::PlaybackPeriodMs(p ? p->playbackRate : 0);
    }
    case kTimerSpin:
        return 20;
    case kTimerWheel:
        return 500;
    case kTimerTurn:
        return 10;
    case kTimerStream:
        return 100;
    case kTimerResize:
        return 1000;
    default:
        return 0;
    }
}

void CPostViewCore::StartTimers(int id) {
    if (m_nTimerFlags & id) return;
    m_nTimerFlags |= id;
    if (id == kTimerStream) {
        if (m_pDrawEntity) m_pDrawEntity->m_nAnimationStart = CDrawEntity::TickSource();
        m_nStreamPhase = 1;
    }
    if (const int period = TimerPeriod(id)) StartTimer(id, period);
}

void CPostViewCore::StopTimers(int id) {
    if (!(m_nTimerFlags & id)) return;
    if (id == kTimerTurn) m_nTurnStep = 1;
    if (id == kTimerStream) m_nStreamPhase = 0;
    m_nTimerFlags &= ~id;
    KillTimer(id);
}

void CPostViewCore::KillPlayTimer() {
    if (m_nTimerFlags & kTimerPlay) {
        m_nTimerFlags &= ~kTimerPlay;
        KillTimer(kTimerPlay);
    }
}

// ---- hints --------------------------------------------------------------------------------

bool CPostViewCore::OnUpdateHint(uint32_t hint) {
    const int code = int(hint & 0xFFFF), arg = int(hint >> 16);
    tn::DebugOutF("UPDATE(%d), PARAM(%d)\n", code, arg);
    // Whatever the document changed, the drawer builds its geometry afresh.
    if (m_pDrawEntity && code != 7 && code != 8 && code != 9) m_pDrawEntity->Invalidate();
    switch (code) {
    case 1:
        if (m_showState.sectionDetail) AlignToSection();
        break;
    case 2:
        if (m_showState.sectionDetail) {
            m_showState.sectionDetail = 0;
            Invalidate(true);
        }
        return false;
    case 3:
        if (m_pDoc) m_pDoc->m_bBusy = 1;
        ApplyGravityOrientation(m_showState.setCentrifugal);
        if (m_pDoc) m_pDoc->m_bBusy = 0;
        break;
    case 5: {
        const int t = m_pDoc ? m_pDoc->m_nResultType : -1;
        const bool gravityType = IsFinalTimeType(t);
        const bool hasGravity = m_pDoc && m_pDoc->HasDirectionSeries() &&
                                (m_pDoc->m_nMainType != MainType::kFinal || gravityType);
        if (!hasGravity) {
            m_showState.holdGravity = 0;
            m_showState.setCentrifugal = 0;
        }
        if (m_pDoc) m_pDoc->m_bBusy = 1;
        ApplyGravityOrientation(m_showState.setCentrifugal);
        if (m_pDoc) m_pDoc->m_bBusy = 0;
        Invalidate(true);
        break;
    }
    case 6:
        if (MakeCurrent(1) == 1) {
            SetClearColor();
            MakeCurrent(0);
        }
        break;
    case 7:
        KillPlayTimer();
        break;
    case 8:
        m_showState.showStreamline = 0;
        if (m_nTimerFlags & kTimerStream) {
            m_nStreamPhase = 0;
            m_nTimerFlags &= ~kTimerStream;
            KillTimer(kTimerStream);
        }
        Invalidate(false);
        break;
    case 9:
        for (int bit = 0; bit < 31; ++bit) {
            const int id = 1 << bit;
            if (id == kTimerTurn || !(m_nTimerFlags & id)) continue;
            if (id == kTimerStream) m_nStreamPhase = 0;
            m_nTimerFlags &= ~id;
            KillTimer(id);
        }
        Invalidate(false);
        break;
    case 10:
        m_showState.showClipOnly = 0;
        Invalidate(true);
        break;
    case 11:
        if (m_pDoc) {
            m_pDoc->ComputeEntityRanges();
            m_pDoc->BuildDisplayArrays();
        }
        Invalidate(true);
        break;
    case 0:
    case 4:
        Invalidate(true);
        break;
    default:
        break;
    }
    return true;
}

// ---- camera -------------------------------------------------------------------------------

void CPostViewCore::ShownBox(float lower[3], float upper[3]) const {
    const CMesh* m = ProjectMesh();
    if (m_pDoc && m_pDoc->ShownBox(lower, upper)) return;
    for (int a = 0; a < 3; ++a) {
        lower[a] = m ? m->bounds.lower[a] : 0.0f;
        upper[a] = m ? m->bounds.upper[a] : 0.0f;
    }
}

void CPostViewCore::CenterOnModel() {
    // The model is what is shown (the casting, not the mould's domain around it).
    if (!ProjectMesh()) return;
    float lo[3], hi[3];
    ShownBox(lo, hi);
    m_transform.m_center = Float3((lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f);
}

void CPostViewCore::FitToWindow() {
    const CMesh* m = ProjectMesh();
    if (!m) return;
    m_transform.m_panOffsetX = 0.0f;
    m_transform.m_panOffsetY = 0.0f;
    // The shown cells' corners (the ends of their feature edges, else the shown box's
    // corners) as the camera sees them around the rotation centre: the shown half extent (the
    // scale factor) is what takes the farthest of them to 90 % of the window's half width or
    // height.
    const float* r = m_transform.m_trackBall.m_rotation.m;
    const float c[3] = {m_transform.m_center.x, m_transform.m_center.y, m_transform.m_center.z};
    const float distance = (GetFarPlane() - GetNearPlane()) * 0.5f;
    float ex = 0.0f, ey = 0.0f;
    auto take = [&](float px, float py, float pz) {
        const float d[3] = {px - c[0], py - c[1], pz - c[2]};
        float x = r[0] * d[0] + r[4] * d[1] + r[8] * d[2];
        float y = r[1] * d[0] + r[5] * d[1] + r[9] * d[2];
        const float z = r[2] * d[0] + r[6] * d[1] + r[10] * d[2];
        if (!m_transform.m_metricMode) {
            // Perspective: a point nearer the eye than the centre shows larger.
            const float f = distance / std::max(distance - z, 0.1f * distance);
            x *= f;
            y *= f;
        }
        ex = std::max(ex, std::fabs(x));
        ey = std::max(ey, std::fabs(y));
    };
    bool any = false;
    if (m_pDoc)
        for (size_t e = 1; e < m->entityEdges.size() && e < m_pDoc->m_pEntityVisible.size(); ++e) {
            if (!m_pDoc->m_pEntityVisible[e]) continue;
            for (const MeshEdgeSegment& g : m->entityEdges[e]) {
                take(g.x1, g.y1, g.z1);
                take(g.x2, g.y2, g.z2);
                any = true;
            }
        }
    if (!any) {
        float lo[3], hi[3];
        ShownBox(lo, hi);
        for (int k = 0; k < 8; ++k)
            take((k & 1) ? hi[0] : lo[0], (k & 2) ? hi[1] : lo[1], (k & 4) ? hi[2] : lo[2]);
    }
    const float w = float(std::max(m_nWidth, 1)), h = float(std::max(m_nHeight, 1));
    // A legend at the window's left keeps its band (bar and labels, and a margin): the model is
    // fitted into the rest, so no end of the casting sits under the labels.
    float band = 0.0f;
    if (m_showState.showLegend && m_pDoc && m_pDoc->IsResultDrawable() && m_pDoc->m_nMainType >= 0) {
        const CRect r = m_pDoc->m_legend.LegendRect(m_nHeight);
        if (float(r.left + r.right) < w)
            band = std::min(float(LegendRightEdge(m_pDoc->m_legend, m_nHeight, TextEngine(), FontId(2)) + 10),
                            w / 3.0f);
    }
    const float free = w - band;
    // HalfExtents: the scale factor is the half extent of the window's shorter side.
    float s = h < w ? std::max(ey, ex * h / free) : std::max(ex * w / free, ey * w / h);
    s /= 0.9f;
    m_transform.m_scaleFactor = s > 0.0f && std::isfinite(s) ? s : 0.8f * Diagonal(*m);
    // The model's middle to the middle of the free part.
    float hw = 0.0f, hh = 0.0f;
    HalfExtents(hw, hh);
    m_transform.m_panOffsetX = -band * hw / w;
    SetProjection();
}

float CPostViewCore::GetNearPlane() const {
    const CMesh* m = ProjectMesh();
    return m ? Diagonal(*m) : 1.0f;
}

float CPostViewCore::GetFarPlane() const {
    const CMesh* m = ProjectMesh();
    return m ? 7.0f * Diagonal(*m) : -1.0f;
}

void CPostViewCore::HalfExtents(float& hw, float& hh) const {
    const int w = m_nWidth, h = m_nHeight;
    const float a = w != 0 ? float(h) / float(w) : 1.0f;
    const float s = m_transform.m_scaleFactor;
    if (h < w) {
        hh = s;
        hw = s / a;
    } else {
        hw = s;
        hh = s * a;
    }
}

void CPostViewCore::LoadProjection() {
    float hw = 0, hh = 0;
    HalfExtents(hw, hh);
    const double n = GetNearPlane(), f = GetFarPlane();
    const double px = m_transform.m_panOffsetX, py = m_transform.m_panOffsetY;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (m_transform.m_metricMode)
        glOrtho(px - hw, px + hw, py - hh, py + hh, n, f);
    else
        glFrustum((px - hw) / 3.0, (px + hw) / 3.0, (py - hh) / 3.0, (py + hh) / 3.0, n, f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void CPostViewCore::SetProjection() {
    if (MakeCurrent(1) != 1) return;
    LoadProjection();
    glGetDoublev(GL_PROJECTION_MATRIX, m_dProjection);
    glGetIntegerv(GL_VIEWPORT, m_nViewport);
    MakeCurrent(0);
}

// ---- frame --------------------------------------------------------------------------------

void CPostViewCore::OnDraw() {
    if (m_pDoc && m_pDoc->m_bBusy) return;
    if (m_nWidth > 1 && m_nHeight > 1) m_bFitOnSize = false;
    RenderFrame();
}

void CPostViewCore::RenderFrame() {
    if (m_pDoc && m_pDoc->m_bBusy) return;
    // Vectors and streamlines exist only for the progress velocity result.
    if (!m_pDoc || m_pDoc->m_nMainType != MainType::kProgress ||
        m_pDoc->m_nResultType != ProgressType::kVelocity) {
        m_showState.showVector = 0;
        m_showState.showStreamline = 0;
    }
    m_bRendering = 1;
    if (MakeCurrent(1) == 1) {
        LoadProjection();
        RenderScene();
        // The point picks of modes 6 and 7 read the depth of this frame, not of a shown buffer.
        if (m_nMouseMode == kModePickCenter || m_nMouseMode == kModeOperation) {
            m_frameDepth.resize(size_t(m_nWidth) * size_t(m_nHeight));
            glReadPixels(0, 0, m_nWidth, m_nHeight, GL_DEPTH_COMPONENT, GL_FLOAT, m_frameDepth.data());
            m_nDepthWidth = m_nWidth;
            m_nDepthHeight = m_nHeight;
        } else if (!m_frameDepth.empty()) {
            m_frameDepth = {};
            m_nDepthWidth = m_nDepthHeight = 0;
        }
        MakeCurrent(0);
    }
    m_bRendering = 0;
}

uint32_t CPostViewCore::ContrastColor() const {
    const CPreference& pref = CPreference::Instance();
    double lum = Luminance(pref.m_colBackground);
    if (pref.m_bGradient) lum *= 0.3;
    return lum > 0.5 ? 0x000000 : 0xFFFFFF;
}

uint32_t CPostViewCore::GetToolTextColor() const {
    uint8_t px[4] = {0, 0, 0, 0};
    GLint pack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels((m_navigator.left + m_navigator.right) / 2, (m_navigator.top + m_navigator.bottom) / 2, 1, 1,
                 GL_RGB, GL_UNSIGNED_BYTE, px);
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
    return (px[0] + px[1] + px[2]) / 3.0 > 150.0 ? 0x646464 : 0xFFFFFF;
}

void CPostViewCore::RenderScene() {
    const bool sensorOnly = m_pDoc && m_pDoc->m_bSensorRefresh;
    // The context keeps its state from frame to frame: each frame starts from filled faces.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (!sensorOnly) DrawBackground();
    const CResultProject* p = theResultProject;
    if (p) {
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -(GetFarPlane() - GetNearPlane()) * 0.5f);
        glMultMatrixf(m_transform.m_trackBall.m_rotation.m);
        if (m_showState.holdGravity)
            glTranslatef(-p->tiltingOrigin[0], -p->tiltingOrigin[1], -p->tiltingOrigin[2]);
        else
            glTranslatef(-m_transform.m_center.x, -m_transform.m_center.y, -m_transform.m_center.z);
        glGetDoublev(GL_MODELVIEW_MATRIX, m_dModelview);
        if (sensorOnly) {
            GLint func = GL_LESS;
            glGetIntegerv(GL_DEPTH_FUNC, &func);
            glDepthFunc(GL_LEQUAL);
            DrawSensorMarkers();
            glDepthFunc(GLenum(func));
        } else {
            DrawModel();
        }
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    if (sensorOnly) return;
    if (m_showState.showAxis) DrawAxis();
    if (m_showState.showLegend && m_pDoc && m_pDoc->IsResultDrawable() && m_pDoc->m_nMainType >= 0) {
        glBindTexture(GL_TEXTURE_1D, m_nColorTexture);
        // The model passes leave culling on; the legend's quads are window overlays.
        glDisable(GL_CULL_FACE);
        DrawLegend(m_pDoc->m_legend, m_nWidth, m_nHeight, TextEngine(), FontId(2));
        glMatrixMode(GL_MODELVIEW);
    }
    if (m_showState.showTitle) DrawInfoText();
    if (m_nMouseMode == kModeMeasure)
        for (const MeasureSegment& s : m_measureSegments)
            DrawMeasurement(s);
    if (m_showState.showLogo) DrawLogo();
    if (m_showState.showScale && m_transform.m_metricMode == 1) {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        const uint32_t c = ContrastColor();
        if (m_nWidth >= 160) DrawScaleBar(c);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
    }
    // The tool's textures live in the window's context: a memory target draws no tool.
    if (m_showState.showRotationTool && !IsOffscreen()) {
        const uint32_t c = GetToolTextColor();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        m_navigator.DrawOverlay(c);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
    }
}

void CPostViewCore::DrawBackground() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const CPreference& pref = CPreference::Instance();
    if (!pref.m_bGradient) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, 1, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    Color(pref.m_colBackground);
    glVertex2f(1, 1);
    glVertex2f(0, 1);
    glColor3ub(26, 26, 26);
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CPostViewCore::DrawAxis() {
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, 1, 0, m_nWidth != 0 ? double(m_nHeight) / double(m_nWidth) : 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.9f, 0.07f, 0.0f);
    glMultMatrixf(m_transform.m_trackBall.m_rotation.m);
    m_axis.Draw(1.0f, ContrastColor());
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

// ---- model --------------------------------------------------------------------------------

int CPostViewCore::IsFastDrawing() const {
    if (!m_pDoc || m_pDoc->m_bFastMoving != 1) return 0;
    const bool dragging = m_pDoc->m_section.m_nDragPart != 0 || m_bSectionDrag;
    if (dragging || HasMouseCapture()) return 1;
    if (m_nTimerFlags & (kTimerWheel | kTimerTurn)) return 1;
    return m_bToolDragging ? 1 : 0;
}

int CPostViewCore::IsContourShown() const {
    const bool shown =
        (m_showState.showVector != 1 && m_showState.showStreamline != 1) || m_showState.showVecCont;
    if (!shown) return 0;
    if (m_pDoc && m_pDoc->m_nMainType == MainType::kFinal &&
        m_pDoc->m_nResultType == FinalType::kEjectPinSafety)
        return 0;
    return 1;
}

int CPostViewCore::IsSectionOnly() const {
    return m_pDoc && m_pDoc->m_section.IsActive() && (m_showState.showClipOnly || m_showState.sectionDetail)
               ? 1
               : 0;
}

// The model with RealShape on: the real surface, its outline, translucent shell and section
// through the RealShape layer, then the passes that do not depend on how the cast is drawn.
void CPostViewCore::DrawRealShape(tn::realshape::CRealShapeData& rs) {
    CPostDocCore& d = *m_pDoc;
    const CPreference& pref = CPreference::Instance();
    double plane[4] = {0.0, 0.0, 0.0, 0.0};
    const int active = d.m_section.IsActive();
    if (active) d.m_section.ComputeClipPlane(plane);
    tn::realshape::RealShapeDrawOptions o;
    o.outline = m_showState.sectionDetail == 0 && m_showState.showOutline ? 1 : 0;
    o.transparency = m_showState.sectionDetail == 0 && m_showState.showTrans ? pref.m_nOpacity : 0;
    o.meshLines = m_showState.showMesh ? 1 : 0;
    o.sectionFaces = 1;
    o.sectionLines = 1;
    o.singleColor = d.IsResultDrawable() ? 0 : 1;
    tn::realshape::DrawRealShapeModel(rs, active, plane, d.m_section.m_bChanged, o);

    if (m_showState.showStreamline == 1 && m_showState.showVector == 0)
        DrawStreamlines();
    else if (m_showState.showStreamline == 0 && m_showState.showVector == 1)
        DrawVectors();
    DrawFilterCells();
    DrawSensorMarkers();
    if (m_nMouseMode == kModeSeeds || m_showState.showStreamline == 1 || CurrentModelessDialogId() == 103)
        DrawSeedCells();
    glDisable(GL_CLIP_PLANE0);
    DrawIsolatedVolumePoints(1);
    const float h = m_transform.m_scaleFactor * 2.0f * 0.007f;
    if (m_bShowEjectPins == 1 || d.m_nResultType == FinalType::kEjectPinSafety) {
        glDisable(GL_CULL_FACE);
        DrawEjectPins(d.m_nMainType == MainType::kFinal && d.m_nResultType == FinalType::kEjectPinSafety &&
                          d.IsResultDrawable(),
                      h);
        glEnable(GL_CULL_FACE);
    }
    if (COperation* op = GetOperation()) op->Draw(m_pQuadric, h, -1, ~0u);
}

void CPostViewCore::DrawModel() {
    CResultProject* p = theResultProject;
    if (!p || !p->mesh || !m_pDoc || !m_pDrawEntity) return;
    CPostDocCore& d = *m_pDoc;

    glDisable(GL_TEXTURE_1D);
    if (m_nColorTexture != 0 && m_colorTextureTarget == IsOffscreen()) glDeleteTextures(1, &m_nColorTexture);
    m_nColorTexture = 0;
    if (d.IsResultDrawable()) {
        glGenTextures(1, &m_nColorTexture);
        m_colorTextureTarget = IsOffscreen();
        glBindTexture(GL_TEXTURE_1D, m_nColorTexture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        LoadColorTexture(d.m_legend);
    }
    glRenderMode(GL_RENDER);

    const float upper = d.m_legend.m_fMaximum, lower = d.m_legend.m_fMinimum;
    const float texUpper = d.m_legend.m_fTexUpper * 0.999f, texLower = d.m_legend.m_fTexLower * 1.001f;
    m_pDrawEntity->SetValueMapping(upper, lower, upper - lower + 1.1920929e-7f, texUpper, texLower,
                                   texUpper - texLower);

    // RealShape display draws through its own layer; without its data there is nothing to show.
    if (RealShapeOn() && !d.m_pRealShapeData) return;
    if (RealShapeOn()) {
        if (auto* rs = dynamic_cast<tn::realshape::CRealShapeData*>(d.m_pRealShapeData.get())) {
            DrawRealShape(*rs);
            return;
        }
    }

    ApplySectionClipping();
    const int sectionOnly = IsSectionOnly();
    const int fast = IsFastDrawing();
    DrawSurfaces(fast, sectionOnly);
    DrawIsolatedVolumes(fast, sectionOnly);
    DrawSelection();
    DrawOutline(fast, sectionOnly);
    if (m_showState.showStreamline == 1 && m_showState.showVector == 0)
        DrawStreamlines();
    else if (m_showState.showStreamline == 0 && m_showState.showVector == 1)
        DrawVectors();
    DrawTransparent(fast, sectionOnly);
    DrawMesh(fast, sectionOnly);
    DrawLeak();
    DrawFilterCells();
    DrawSensorMarkers();
    if (m_nMouseMode == kModeSeeds || m_showState.showStreamline == 1 || CurrentModelessDialogId() == 103)
        DrawSeedCells();
    DrawSections();
    glDisable(GL_CLIP_PLANE0);
    DrawIsolatedVolumePoints(1);

    const float h = m_transform.m_scaleFactor * 2.0f * 0.007f;
    if (m_bShowEjectPins == 1 || d.m_nResultType == FinalType::kEjectPinSafety) {
        glDisable(GL_CULL_FACE);
        DrawEjectPins(d.m_nMainType == MainType::kFinal && d.m_nResultType == FinalType::kEjectPinSafety &&
                          d.IsResultDrawable(),
                      h);
        glEnable(GL_CULL_FACE);
    }
    if (COperation* op = GetOperation()) op->Draw(m_pQuadric, h, -1, ~0u);
}

void CPostViewCore::ApplySectionClipping() {
    const CMesh* m = ProjectMesh();
    CVXSection& s = m_pDoc->m_section;
    if (!s.IsActive() || !m) return;
    s.SetCellClipPlanes();
    s.EnableCellClipPlanes(m->bounds.lower, m->bounds.upper);
}

void CPostViewCore::DrawSurfaces(int fast, int sectionOnly) {
    CPostDocCore& d = *m_pDoc;
    if ((d.m_nMainType == MainType::kFinal && d.m_nResultType == FinalType::kEjectPinSafety) ||
        !IsContourShown())
        return;
    if (fast || sectionOnly || !m_showState.showRender) return;
    if (!d.particles.records.empty()) {
        m_pDrawEntity->DrawParticles(&d.particles, m_pQuadric, m_transform.m_scaleFactor, d.m_fCriticalValue);
        return;
    }
    CPolygonOffset offset(GL_POLYGON_OFFSET_FILL, 2, 2);
    m_pDrawEntity->DrawCells();
}

void CPostViewCore::DrawOutline(int fast, int sectionOnly) {
    CPolygonOffset offset(GL_POLYGON_OFFSET_LINE, 0, 0);
    if (m_showState.sectionDetail == 0 && (m_showState.showOutline || fast || sectionOnly))
        m_pDrawEntity->DrawOutlines();
}

void CPostViewCore::DrawTransparent(int fast, int sectionOnly) {
    CPolygonOffset offset(GL_POLYGON_OFFSET_FILL, 3, 3);
    if (m_showState.sectionDetail == 0 && !fast && !sectionOnly && m_showState.showTrans)
        m_pDrawEntity->DrawTransparent();
}

void CPostViewCore::DrawMesh(int fast, int sectionOnly) {
    CPolygonOffset offset(GL_POLYGON_OFFSET_LINE, 0, 0);
    if (!fast && !sectionOnly && m_showState.showMesh) m_pDrawEntity->DrawMeshLines();
}

void CPostViewCore::VectorPass() {
    CPostDocCore& d = *m_pDoc;
    m_pDrawEntity->DrawVectors(d.m_pVOF, d.m_pValue, d.velocityU.empty() ? nullptr : d.velocityU.data(),
                               d.velocityV.empty() ? nullptr : d.velocityV.data(),
                               d.velocityW.empty() ? nullptr : d.velocityW.data());
}

void CPostViewCore::StreamlinePass() {
    CPostDocCore& d = *m_pDoc;
    if (d.velocityU.empty() || d.velocityV.empty() || d.velocityW.empty()) return;
    m_pDrawEntity->DrawStreamlines(d.velocityV.data(), d.velocityW.data(), m_nStreamPhase);
}

void CPostViewCore::DrawInSection(void (CPostViewCore::*pass)()) {
    CVXSection& s = m_pDoc->m_section;
    if ((m_showState.showClipOnly || m_showState.sectionDetail) && s.IsActive()) {
        // Each axis plane in turn, clipped by the other two.
        const int axis = s.m_state.clipDir;
        s.m_state.clipDir = 0;
        glEnable(GL_CLIP_PLANE1);
        glEnable(GL_CLIP_PLANE2);
        (this->*pass)();
        glDisable(GL_CLIP_PLANE1);
        s.m_state.clipDir = 1;
        glEnable(GL_CLIP_PLANE0);
        (this->*pass)();
        glDisable(GL_CLIP_PLANE2);
        s.m_state.clipDir = 2;
        glEnable(GL_CLIP_PLANE1);
        (this->*pass)();
        glDisable(GL_CLIP_PLANE0);
        glDisable(GL_CLIP_PLANE1);
        s.m_state.clipDir = axis;
        return;
    }
    const bool dragging = s.m_nDragPart != 0 || m_bSectionDrag;
    if (m_showState.showRender && !dragging) (this->*pass)();
}

void CPostViewCore::DrawVectors() {
    if (m_showState.showVector == 0) return;
    DrawInSection(&CPostViewCore::VectorPass);
}

void CPostViewCore::DrawStreamlines() {
    if (m_showState.showStreamline == 0) return;
    DrawInSection(&CPostViewCore::StreamlinePass);
}

void CPostViewCore::DrawEjectPins(int byLegend, float size) {
    const CResultProject* p = theResultProject;
    if (!p || !p->ejectPins) return;
    if (byLegend) {
        glDisable(GL_LIGHTING);
        DrawEjectPinsBySafety(*p->ejectPins, m_pQuadric, size, m_pDoc->m_legend);
    } else {
        glEnable(GL_LIGHTING);
        tn::view::DrawEjectPins(*p->ejectPins, m_pQuadric, size);
    }
    glEnable(GL_LIGHTING);
    DrawEjectCenter(*p->ejectPins, m_pQuadric, 1.5f * size);
}

int CPostViewCore::PickOperationPoint(int x, int y) {
    COperation* op = GetOperation();
    if (!op || MakeCurrent(1) != 1) return 0;
    const int wy = m_nViewport[3] - 1 - y;
    float depth = 1.0f;
    glReadPixels(x, wy, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    MakeCurrent(0);
    if (!(depth > 0.1f && depth < 0.9f)) return 0;
    double p[3];
    if (!gluUnProject(x, wy, depth, m_dModelview, m_dProjection, m_nViewport, &p[0], &p[1], &p[2])) return 0;
    const float point[3] = {float(p[0]), float(p[1]), float(p[2])};
    return op->PickPoint(1, point);
}

const LeakGeometry* CPostViewCore::GetLeakGeometry() const {
    const CResultProject* p = theResultProject;
    if (!p || (p->leakCentres.empty() && p->leakSurfaces.empty())) return nullptr;
    LeakGeometry& g = m_leakGeometry;
    g.segments.clear();
    g.parts.clear();
    const std::size_t n = std::min({p->leakCentres.size(), p->leakEnds.size(), p->leakEndMedia.size()});
    for (std::size_t i = 0; i < n; ++i) {
        LeakGeometry::Segment s{};
        std::copy(p->leakCentres[i].begin(), p->leakCentres[i].end(), s.start);
        std::copy(p->leakEnds[i].begin(), p->leakEnds[i].end(), s.end);
        s.kind = p->leakEndMedia[i];
        g.segments.push_back(s);
    }
    for (const CLeakSurface& surface : p->leakSurfaces)
        g.parts.push_back({surface.vertices, surface.colour});
    return &g;
}

void CPostViewCore::DrawLeak() {
    CPostDocCore& d = *m_pDoc;
    if (!d.IsResultDrawable() || d.m_nMainType != MainType::kFinal || d.m_nResultType != FinalType::kLeak)
        return;
    const LeakGeometry* leak = GetLeakGeometry();
    if (!leak) return;
    static const uint8_t kMedia[3][3] = {{200, 200, 200}, {100, 100, 255}, {200, 200, 0}};
    glDisable(GL_LIGHTING);
    glLineWidth(3);
    glBegin(GL_LINES);
    for (const LeakGeometry::Segment& s : leak->segments) {
        const uint8_t* c = kMedia[std::clamp(s.kind, 0, 2)];
        glColor3ub(c[0], c[1], c[2]);
        glVertex3fv(s.start);
        glVertex3fv(s.end);
    }
    glEnd();
    glLineWidth(1);
    glEnable(GL_LIGHTING);
    if (m_bShowLeakParts != 1) return;
    for (const LeakGeometry::Part& part : leak->parts) {
        Color(part.color);
        glBegin(GL_TRIANGLES);
        for (size_t t = 0; t + 9 <= part.triangles.size(); t += 9) {
            const float* v = part.triangles.data() + t;
            const float a[3] = {v[3] - v[0], v[4] - v[1], v[5] - v[2]},
                        b[3] = {v[6] - v[0], v[7] - v[1], v[8] - v[2]};
            float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (l > 0) glNormal3f(n[0] / l, n[1] / l, n[2] / l);
            glVertex3fv(v);
            glVertex3fv(v + 3);
            glVertex3fv(v + 6);
        }
        glEnd();
    }
    glColor3ub(0, 0, 0);
    glBegin(GL_LINES);
    for (const LeakGeometry::Part& part : leak->parts)
        for (size_t t = 0; t + 9 <= part.triangles.size(); t += 9)
            for (int e = 0; e < 3; ++e) {
                glVertex3fv(part.triangles.data() + t + 3 * e);
                glVertex3fv(part.triangles.data() + t + 3 * ((e + 1) % 3));
            }
    glEnd();
}

void CPostViewCore::DrawCellFace(int i, int j, int k, int face) {
    const CMesh* m = ProjectMesh();
    if (!m) return;
    static const int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    static const int kFaces[6][4] = {{1, 2, 6, 5}, {3, 7, 6, 2}, {4, 5, 6, 7},
                                     {0, 4, 7, 3}, {0, 1, 5, 4}, {0, 3, 2, 1}};
    static const float kNormals[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    if (face < 0 || face > 5) return;
    const float* node[3] = {m->NodeArray(0), m->NodeArray(1), m->NodeArray(2)};
    const int at[3] = {i, j, k};
    glColor3ub(255, 255, 0);
    glNormal3fv(kNormals[face]);
    for (int n = 0; n < 4; ++n) {
        const int* c = kCorner[kFaces[face][n]];
        glVertex3f(node[0][at[0] + c[0]], node[1][at[1] + c[1]], node[2][at[2] + c[2]]);
    }
}

void CPostViewCore::DrawSelection() {
    if (CurrentModelessDialogId() != 269) return;
    CPolygonOffset offset(GL_POLYGON_OFFSET_FILL, 1, 1);
    const CResultProject* p = theResultProject;
    const CMesh* m = ProjectMesh();
    if (!m_pDoc || !p || !m) return;
    static const int kDir[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    if (m_nSelectionMode == 1) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT, GL_FILL);
        glColor3ub(255, 255, 0);
        const float* node[3] = {m->NodeArray(0), m->NodeArray(1), m->NodeArray(2)};
        const float* size[3] = {m->SizeArray(0), m->SizeArray(1), m->SizeArray(2)};
        float lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            const int n = m->Count(a);
            const int f = std::clamp(m_selFirst[a], 0, std::max(0, n - 1));
            const int l = std::clamp(m_selLast[a], 0, std::max(0, n - 1));
            lo[a] = node[a][f];
            hi[a] = node[a][l] + size[a][l];
        }
        glBegin(GL_QUADS);
        glNormal3f(1, 0, 0);
        glVertex3f(hi[0], lo[1], lo[2]), glVertex3f(hi[0], hi[1], lo[2]), glVertex3f(hi[0], hi[1], hi[2]),
            glVertex3f(hi[0], lo[1], hi[2]);
        glNormal3f(-1, 0, 0);
        glVertex3f(lo[0], lo[1], lo[2]), glVertex3f(lo[0], lo[1], hi[2]), glVertex3f(lo[0], hi[1], hi[2]),
            glVertex3f(lo[0], hi[1], lo[2]);
        glNormal3f(0, 1, 0);
        glVertex3f(lo[0], hi[1], lo[2]), glVertex3f(lo[0], hi[1], hi[2]), glVertex3f(hi[0], hi[1], hi[2]),
            glVertex3f(hi[0], hi[1], lo[2]);
        glNormal3f(0, -1, 0);
        glVertex3f(lo[0], lo[1], lo[2]), glVertex3f(hi[0], lo[1], lo[2]), glVertex3f(hi[0], lo[1], hi[2]),
            glVertex3f(lo[0], lo[1], hi[2]);
        glNormal3f(0, 0, 1);
        glVertex3f(lo[0], lo[1], hi[2]), glVertex3f(hi[0], lo[1], hi[2]), glVertex3f(hi[0], hi[1], hi[2]),
            glVertex3f(lo[0], hi[1], hi[2]);
        glNormal3f(0, 0, -1);
        glVertex3f(lo[0], lo[1], lo[2]), glVertex3f(lo[0], hi[1], lo[2]), glVertex3f(hi[0], hi[1], lo[2]),
            glVertex3f(hi[0], lo[1], lo[2]);
        glEnd();
        glEnable(GL_DEPTH_TEST);
    } else if (m_nSelectionMode == 3) {
        const int nx = m->nx, ny = m->ny, nz = m->nz;
        const std::vector<uint8_t>& mask = p->viewCellBuffer;
        if (mask.size() < size_t(nx + 2) * size_t(ny + 2) * size_t(nz + 2)) return;
        auto at = [&](int i, int j, int k) {
            return mask[(size_t(i + 1) * size_t(ny + 2) + size_t(j + 1)) * size_t(nz + 2) + size_t(k + 1)];
        };
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
        glEnable(GL_COLOR_MATERIAL);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
        glColor3ub(255, 255, 0);
        glBegin(GL_QUADS);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    if (at(i, j, k) != 1) continue;
                    for (int f = 0; f < 6; ++f)
                        if (at(i + kDir[f][0], j + kDir[f][1], k + kDir[f][2]) != 1) DrawCellFace(i, j, k, f);
                }
        glEnd();
        glEnable(GL_DEPTH_TEST);
    }
}

void CPostViewCore::DrawFilterCells() {
    if (CurrentModelessDialogId() != 132) return;
    const CMesh* m = ProjectMesh();
    if (!m_pDoc || !theResultProject || !m || !m_pDoc->m_pFilterMask) return;
    static const int kDir[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    GridArray mask = m_pDoc->m_pFilterMask;
    const int n[3] = {m->nx, m->ny, m->nz};
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT, GL_FILL);
    glColor3ub(255, 255, 0);
    glBegin(GL_QUADS);
    for (int i = 0; i < n[0]; ++i)
        for (int j = 0; j < n[1]; ++j)
            for (int k = 0; k < n[2]; ++k) {
                if (mask[i][j][k].i != 1) continue;
                for (int f = 0; f < 6; ++f) {
                    const int a = i + kDir[f][0], b = j + kDir[f][1], c = k + kDir[f][2];
                    const bool outside = a < 0 || b < 0 || c < 0 || a >= n[0] || b >= n[1] || c >= n[2];
                    if (outside || mask[a][b][c].i != 1) DrawCellFace(i, j, k, f);
                }
            }
    glEnd();
    glEnable(GL_DEPTH_TEST);
}

void CPostViewCore::DrawSeedCells() {
    const CMesh* m = ProjectMesh();
    if (!m_pDoc || !m || m_pDoc->m_streamSeeds.empty()) return;
    const float* node[3] = {m->NodeArray(0), m->NodeArray(1), m->NodeArray(2)};
    const float* size[3] = {m->SizeArray(0), m->SizeArray(1), m->SizeArray(2)};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColor3ub(255, 153, 51);
    glBegin(GL_QUADS);
    for (const auto& s : m_pDoc->m_streamSeeds) {
        // A seed outside the grid has no box to draw.
        if (s.i < 0 || s.j < 0 || s.k < 0 || s.i >= m->nx || s.j >= m->ny || s.k >= m->nz) continue;
        const float lo[3] = {node[0][s.i], node[1][s.j], node[2][s.k]};
        const float hi[3] = {lo[0] + size[0][s.i], lo[1] + size[1][s.j], lo[2] + size[2][s.k]};
        const float q[6][4][3] = {
            {{hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {hi[0], hi[1], hi[2]}, {hi[0], lo[1], hi[2]}},
            {{lo[0], lo[1], lo[2]}, {lo[0], lo[1], hi[2]}, {lo[0], hi[1], hi[2]}, {lo[0], hi[1], lo[2]}},
            {{lo[0], hi[1], lo[2]}, {lo[0], hi[1], hi[2]}, {hi[0], hi[1], hi[2]}, {hi[0], hi[1], lo[2]}},
            {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], lo[1], hi[2]}, {lo[0], lo[1], hi[2]}},
            {{lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}},
            {{lo[0], lo[1], lo[2]}, {lo[0], hi[1], lo[2]}, {hi[0], hi[1], lo[2]}, {hi[0], lo[1], lo[2]}}};
        for (const auto& face : q)
            for (const auto& v : face)
                glVertex3fv(v);
    }
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

void CPostViewCore::DrawSections() {
    CVXSection& s = m_pDoc->m_section;
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CLIP_PLANE1);
    glDisable(GL_CLIP_PLANE2);
    if (!s.IsActive()) return;
    if (m_showState.showVecCont || IsContourShown()) {
        CPolygonOffset offset(GL_POLYGON_OFFSET_FILL, 2, 2);
        m_pDrawEntity->DrawSectionPlanes(m_showState.sectionDetail);
    }
    if (m_showState.showSectionMesh) {
        CPolygonOffset offset(GL_POLYGON_OFFSET_LINE, 0, 0);
        m_pDrawEntity->DrawSectionMesh(m_showState.sectionDetail, m_bShowSubdivision);
    }
    if (s.IsPlaneVisible() && m_showState.sectionDetail == 0) {
        CPolygonOffset offset(GL_POLYGON_OFFSET_FILL, 3, 3);
        s.DrawPlane();
    }
}

void CPostViewCore::SetupFluidLights() {
    const float w = float(m_nWidth / 2), h = float(m_nHeight / 2);
    const GLfloat specular[] = {0.3f, 0.3f, 0.3f, 0.0f};
    const GLfloat p0[] = {w, h, 1.0f, 0.0f};
    const GLfloat p1[] = {w, h, -1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, p0);
    glLightfv(GL_LIGHT1, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT1, GL_POSITION, p1);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64.0f);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
}

} // namespace tn::view
