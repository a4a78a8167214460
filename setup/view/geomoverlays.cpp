// The view's flat overlays (logo, text block, scale bar), the direction glyphs of the process
// conditions and the bitmap label font they write with.
#include "setup/view/geomviewcore.h"

#include "common/gl/measure.h"
#include "common/gl/scalelabel.h"
#include "common/gl/texfont.h"
#include "common/gl/tgareader.h"
#include "common/gl/xorpass.h"
#include "platform/base/numfmt.h"
#include "platform/gl/glapi.h"
#include "setup/grid/meshdata.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/tilting.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace tn::setup {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The domain box of the glyphs: the mesh data's, else the pool's model box.
void DomainBox(const CGeomEntityPool* pool, float mn[3], float mx[3]) {
    mn[0] = mn[1] = mn[2] = mx[0] = mx[1] = mx[2] = 0;
    if (!pool) return;
    Float3 a = pool->boxMin, b = pool->boxMax;
    if (const CMeshData* d = pool->meshData)
        if (d->domainMax.x > d->domainMin.x) a = d->domainMin, b = d->domainMax;
    mn[0] = a.x, mn[1] = a.y, mn[2] = a.z;
    mx[0] = b.x, mx[1] = b.y, mx[2] = b.z;
}

void Normalise(float v[3]) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
}

// v turned by `degrees` about the unit axis k (Rodrigues).
void Turn(const float v[3], const float k[3], float degrees, float out[3]) {
    const float a = float(degrees * kPi / 180.0), c = std::cos(a), s = std::sin(a);
    const float d = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const float x[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] * c + x[i] * s + k[i] * d * (1 - c);
}

} // namespace

float BackgroundLuminance(uint32_t c) {
    return 0.299f * float(c & 0xFF) / 255.0f + 0.587f * float((c >> 8) & 0xFF) / 255.0f +
           0.114f * float((c >> 16) & 0xFF) / 255.0f;
}

uint32_t CTQGeomViewCore::OverlayTextColor() const {
    return BackgroundLuminance(prefs.backgroundColor) > 0.5f ? 0x000000 : 0xFFFFFF;
}

std::string CTQGeomViewCore::MeasureInfoText() const {
    return m_model.measure ? m_model.measure->FormatResult() : std::string();
}

bool CTQGeomViewCore::LoadLogo(const std::filesystem::path& tga) {
    m_logo.clear();
    m_logoWidth = m_logoHeight = 0;
    std::ifstream in(tga, std::ios::binary);
    if (!in) return false;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!ReadTGA(bytes.data(), bytes.size(), &w, &h, &px) || w <= 0 || h <= 0) return false;
    m_logo = std::move(px);
    m_logoWidth = w, m_logoHeight = h;
    return true;
}

int CTQGeomViewCore::LabelFontBase() {
    if (m_labelBase >= 0 || m_labelAttempts >= 10) return m_labelBase;
    const LogFont font = MakeLogFont("Arial", 12, 400);
    while (m_labelAttempts < 10) {
        ++m_labelAttempts;
        const GLuint base = glGenLists(96);
        if (base == 0) continue;
        if (UseFontBitmaps(font, 32, 96, base)) {
            m_labelBase = int(base);
            break;
        }
        glDeleteLists(base, 96);
    }
    return m_labelBase;
}

int CTQGeomViewCore::PinVentFontBase() {
    if (m_pinVentBase >= 0 || m_pinVentTried) return m_pinVentBase;
    m_pinVentTried = true;
    const GLuint base = glGenLists(96);
    if (base == 0) return -1;
    if (UseFontBitmaps(MakeLogFont("Arial", 18, 400), 32, 96, base))
        m_pinVentBase = int(base);
    else
        glDeleteLists(base, 96);
    return m_pinVentBase;
}

void CTQGeomViewCore::ReleaseFonts() {
    if (m_labelBase >= 0) glDeleteLists(GLuint(m_labelBase), 96);
    m_labelBase = -1;
    m_labelAttempts = 0;
    if (m_pinVentBase >= 0) glDeleteLists(GLuint(m_pinVentBase), 96);
    m_pinVentBase = -1;
    m_pinVentTried = false;
    if (m_text) CTexText::Destroy(m_text);
    m_text = nullptr;
    m_textFont = -1;
    // The triads' letters: made again in the next context they are drawn in.
    axis.ReleaseFont();
    if (m_worldAxisFont >= 0) glDeleteLists(GLuint(m_worldAxisFont), 96);
    m_worldAxisFont = -1;
}

GLUquadric* CTQGeomViewCore::Quadric() {
    if (!m_quadric) {
        m_quadric = gluNewQuadric();
        gluQuadricOrientation(m_quadric, GLU_OUTSIDE);
        gluQuadricDrawStyle(m_quadric, GLU_FILL);
    }
    return m_quadric;
}

void CTQGeomViewCore::DrawLabel(float x, float y, float z, const std::string& text) {
    const int base = LabelFontBase();
    if (base < 0 || text.empty()) return;
    std::string printable;
    for (char c : text)
        if (uint8_t(c) >= 32 && uint8_t(c) < 128) printable += c;
    glRasterPos3f(x, y, z);
    glListBase(GLuint(base - 32));
    glCallLists(GLsizei(printable.size()), GL_UNSIGNED_BYTE, printable.data());
    glListBase(0);
}

// The bitmaps advance the raster position by their widths: drawn with colour writes off from
// the pixel projection's left edge, where they end gives the width.
float CTQGeomViewCore::LabelWidth(const std::string& text) {
    if (LabelFontBase() < 0 || text.empty()) return 0;
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    DrawLabel(1, 1, 0, text); // a pixel inside, where the raster position is valid
    float pos[4] = {1, 0, 0, 0};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    return pos[0] - 1;
}

void CTQGeomViewCore::DrawOverlays() {
    if (showLogo && HasLogo()) DrawLogo();
    if (!PoolEmpty()) DrawTextBlock();
    if (showScale && camera.projection == 1 && m_nClientWidth >= 160) DrawScaleBar();
}

void CTQGeomViewCore::DrawLogo() {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PushWindowSpace(m_nClientWidth, m_nClientHeight);
    glRasterPos2i(10, 10);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(m_logoWidth, m_logoHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_logo.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    PopWindowSpace();
    glPopAttrib();
}

void CTQGeomViewCore::DrawTextBlock() {
    const bool measure = showMeasureText && !measureText.empty();
    const bool summary = showText && !modelSummary.empty();
    if (!measure && !summary) return;
    if (!m_text) {
        m_text = CTexText::Create();
        if (!m_text) return;
        LogFont lf = MakeLogFont("Arial", 14, 400);
        m_textFont = m_text->CreateFont(lf);
    }
    if (m_textFont < 0) return; // no glyphs in this process
    const int line = std::max(1, m_text->GetFontHeight(m_textFont));
    m_textBlock.SetViewSize(m_nClientWidth, m_nClientHeight);
    m_textBlock.SetTexText(m_text, m_textFont);
    m_textBlock.SetLineHeight(line);
    m_textBlock.SetMargin(int(0.3f * float(line)));
    m_textBlock.SetColumnWidth(12 * line);
    m_textBlock.SetTabWidth(8 * line); // the summary's values line up inside the 12-line column
    m_textBlock.SetTextColor(OverlayTextColor());
    m_textBlock.Begin();
    if (measure) {
        m_textBlock.SetBackground(1);
        m_textBlock.DrawViewportText(measureText, 2);
    }
    if (summary) {
        m_textBlock.SetBackground(0);
        m_textBlock.DrawViewportText(modelSummary, 2);
    }
    m_textBlock.End();
}

void CTQGeomViewCore::DrawScaleBar() {
    const int w = m_nClientWidth, h = m_nClientHeight;
    if (h < 70) return;
    const double xl = (w - 80) * 0.5;
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, d = 0;
    if (gluUnProject(xl, 14, 0, camera.modelView, camera.projectionMatrix, camera.viewport, &a[0], &a[1], &a[2]) &&
        gluUnProject(xl + 80, 14, 0, camera.modelView, camera.projectionMatrix, camera.viewport, &b[0], &b[1],
                     &b[2]))
        d = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    PushWindowSpace(w, h);
    DrawScaleBarBox(float(xl));
    const float x0 = float(xl), x2 = float(xl + 80);
    // The Part's truncating label could fall short of the bar by half; this one rounds.
    const std::string label = FormatScaleBarLength(float(d));
    const uint32_t c = OverlayTextColor();
    glColor3ub(GLubyte(c & 0xFF), GLubyte((c >> 8) & 0xFF), GLubyte((c >> 16) & 0xFF));
    DrawLabel(x0, 23, 0, "0");
    DrawLabel(x2 - LabelWidth(label), 23, 0, label); // ending at the bar's right end
    PopWindowSpace();
    glPopAttrib();
}

void CTQGeomViewCore::DrawGravityGlyph() {
    const CGravityForce& g = *m_model.gravity;
    float mn[3], mx[3];
    DomainBox(m_model.pool, mn, mx);
    const float c[3] = {(mn[0] + mx[0]) / 2, (mn[1] + mx[1]) / 2, (mn[2] + mx[2]) / 2};
    const int dir = g.direction;
    std::string label;
    if (dir >= 0 && dir <= 5)
        label = CGravityForce::DirectionName(dir);
    else if (dir == 6)
        label = "Other" + FormatC("(%0.2f, %0.2f, %0.2f)", g.vector.x, g.vector.y, g.vector.z);
    else
        label = "Unknown";
    float p[3] = {c[0], c[1], c[2]};
    float n[3] = {g.vector.x, g.vector.y, g.vector.z};
    Normalise(n);
    if (dir >= 0 && dir <= 5) {
        const int a = dir / 2;
        p[a] = (dir % 2 == 0) ? mn[a] - 20 : mx[a] + 20;
    } else if (dir == 6) {
        const float diag = std::sqrt((mx[0] - mn[0]) * (mx[0] - mn[0]) + (mx[1] - mn[1]) * (mx[1] - mn[1]) +
                                     (mx[2] - mn[2]) * (mx[2] - mn[2]));
        const float dist = std::sqrt((n[0] - c[0]) * (n[0] - c[0]) + (n[1] - c[1]) * (n[1] - c[1]) +
                                     (n[2] - c[2]) * (n[2] - c[2]));
        // A unit vector at the box centre would divide by zero: the diagonal stands in.
        const float k = dist > 1e-6f ? 12.0f * diag / dist : diag;
        for (int i = 0; i < 3; ++i)
            p[i] = n[i] * k;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(p[0], p[1], p[2]);
    switch (dir) {
    case 0: glRotatef(-90, 0, 1, 0); break;
    case 1: glRotatef(90, 0, 1, 0); break;
    case 2: glRotatef(90, 1, 0, 0); break;
    case 3: glRotatef(-90, 1, 0, 0); break;
    case 4: glRotatef(180, 1, 0, 0); break;
    case 6:
        glRotatef(float(std::atan2(n[1], n[0]) * 180.0 / kPi), 0, 0, 1);
        glRotatef(float(-std::atan2(n[2], std::sqrt(n[0] * n[0] + n[1] * n[1])) * 180.0 / kPi), 0, 1, 0);
        glRotatef(90, 0, 1, 0);
        break;
    default: break;
    }
    if (dir >= 0 && dir <= 4) glRotatef(180, 0, 0, 1);
    const float s = std::sqrt(mx[0] * mx[0] + mx[1] * mx[1] + mx[2] * mx[2]) / 300.0f;
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColor3ub(79, 129, 189);
    GLUquadric* q = Quadric();
    gluCylinder(q, 10 * s, 10 * s, 20 * s, 20, 20);
    gluQuadricOrientation(q, GLU_INSIDE);
    gluDisk(q, 0, 10 * s, 32, 1);
    gluQuadricOrientation(q, GLU_OUTSIDE);
    glTranslatef(0, 0, 20 * s);
    gluCylinder(q, 20 * s, 0, 20 * s, 20, 20);
    gluQuadricOrientation(q, GLU_INSIDE);
    gluDisk(q, 0, 20 * s, 32, 1);
    gluQuadricOrientation(q, GLU_OUTSIDE);
    glPopMatrix();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    DrawLabel(p[0], p[1], p[2], label);
    glPopAttrib();
}

void CTQGeomViewCore::DrawTiltGlyph() {
    const CRotateForce& t = *m_model.tilting;
    float mn[3], mx[3];
    DomainBox(m_model.pool, mn, mx);
    float L = 0;
    for (int i = 0; i < 3; ++i)
        L = std::max(L, std::abs(mn[i]) + std::abs(mx[i]));
    L *= 0.5f;
    float k[3] = {t.axis.x, t.axis.y, t.axis.z};
    Normalise(k);
    // The zero-angle direction: perpendicular to the axis, from z (from x for an axis along z).
    const float ref[3] = {0, 0, 1}, alt[3] = {1, 0, 0};
    const float* r = std::abs(k[2]) > 0.99f ? alt : ref;
    float zero[3] = {k[1] * r[2] - k[2] * r[1], k[2] * r[0] - k[0] * r[2], k[0] * r[1] - k[1] * r[0]};
    Normalise(zero);
    float start[3], end[3];
    Turn(zero, k, t.startAngle, start);
    Turn(zero, k, t.endAngle, end);
    const float o[3] = {t.origin.x, t.origin.y, t.origin.z};
    auto along = [&](const float d[3], float len, float out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = o[i] + d[i] * len;
    };
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glLineWidth(5);
    glColor3ub(79, 129, 189);
    float e0[3], e1[3], e2[3], a0[3], a1[3];
    along(zero, L, e0);
    along(start, L, e1);
    along(end, L, e2);
    along(k, L, a0);
    along(k, -L, a1);
    glBegin(GL_LINES);
    if (t.startAngle != 0) glVertex3fv(o), glVertex3fv(e0);
    glVertex3fv(o), glVertex3fv(e1);
    glVertex3fv(o), glVertex3fv(e2);
    glVertex3fv(a1), glVertex3fv(a0);
    glEnd();
    glBegin(GL_LINE_STRIP);
    const float step = t.endAngle >= t.startAngle ? 1.0f : -1.0f;
    for (int i = 0; i <= 3600; ++i) { // one degree a segment, at most ten turns
        const float a = t.startAngle + step * float(i);
        const bool last = i == 3600 || (step > 0 ? a >= t.endAngle : a <= t.endAngle);
        float d[3], p[3];
        Turn(zero, k, last ? t.endAngle : a, d);
        along(d, L / 4, p);
        glVertex3fv(p);
        if (last) break;
    }
    glEnd();
    DrawLabel(e1[0], e1[1], e1[2] + 3, FormatC("Start(%.2f)", t.startAngle));
    DrawLabel(e2[0], e2[1], e2[2] + 3, FormatC("End(%.2f)", t.endAngle));
    DrawLabel(o[0], o[1], o[2], "Origin");
    glPopAttrib();
}

namespace {
// Turns the model-view so that +z runs along the unit vector k.
void AlignZ(const float k[3]) {
    const float c = std::max(-1.0f, std::min(1.0f, k[2]));
    const float ax = -k[1], ay = k[0];
    if (std::sqrt(ax * ax + ay * ay) < 1e-6f) {
        if (c < 0) glRotatef(180, 1, 0, 0);
        return;
    }
    glRotatef(float(std::acos(c) * 180.0 / kPi), ax, ay, 0);
}
} // namespace

void CTQGeomViewCore::DrawCentrifugalGlyph() {
    const CRotateForce& r = m_model.centrifugal->rotation;
    float k[3] = {r.axis.x, r.axis.y, r.axis.z};
    Normalise(k);
    if (k[0] == 0 && k[1] == 0 && k[2] == 0) return; // no axis to show
    float mn[3], mx[3];
    DomainBox(m_model.pool, mn, mx);
    float len = 0;
    for (int i = 0; i < 3; ++i)
        len = std::max(len, std::abs(mn[i]) + std::abs(mx[i]));
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef((mn[0] + mx[0]) / 2, (mn[1] + mx[1]) / 2, (mn[2] + mx[2]) / 2);
    AlignZ(k);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColor3ub(255, 0, 0);
    glLineWidth(1);
    GLUquadric* q = Quadric();
    glPushMatrix();
    glTranslatef(0, 0, -len / 2);
    gluCylinder(q, 1, 1, len, 20, 1);
    gluQuadricOrientation(q, GLU_INSIDE);
    gluDisk(q, 0, 1, 20, 1);
    gluQuadricOrientation(q, GLU_OUTSIDE);
    glTranslatef(0, 0, len);
    gluDisk(q, 0, 1, 20, 1);
    glPopMatrix();
    // The circle of the spin and, on it, a cone pointing the positive sense about the axis.
    const float rc = len / 10;
    glLineWidth(2);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 100; ++i) {
        const double a = 2 * kPi * i / 100;
        glVertex3f(float(rc * std::cos(a)), float(rc * std::sin(a)), 0);
    }
    glEnd();
    glTranslatef(rc, 0, 0);
    glRotatef(-90, 1, 0, 0);
    gluCylinder(q, rc / 6, 0, rc / 3, 20, 1);
    glPopMatrix();
    glPopAttrib();
}

void CTQGeomViewCore::DrawCentrifugalCircle() {
    const CCentrifugal& c = *m_model.centrifugal;
    if (!c.rotation.enable || c.onRotationAxis == 1) return;
    float n[3] = {m_model.gravity->vector.x, m_model.gravity->vector.y, m_model.gravity->vector.z};
    Normalise(n);
    const float ref[3] = {61, 2, 3};
    float u[3] = {n[1] * ref[2] - n[2] * ref[1], n[2] * ref[0] - n[0] * ref[2], n[0] * ref[1] - n[1] * ref[0]};
    Normalise(u);
    const float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    const float o[3] = {c.gateOrigin.x, c.gateOrigin.y, c.gateOrigin.z};
    const float R = c.gateRadius;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glColor3ub(255, 255, 0);
    glLineWidth(2);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 36; ++i) {
        const float a = float(i * 10 * kPi / 180), ca = std::cos(a), sa = std::sin(a);
        glVertex3f(o[0] + R * (ca * u[0] + sa * v[0]), o[1] + R * (ca * u[1] + sa * v[1]),
                   o[2] + R * (ca * u[2] + sa * v[2]));
    }
    glEnd();
    const float tip[3] = {o[0] + R * n[0], o[1] + R * n[1], o[2] + R * n[2]};
    glBegin(GL_LINES);
    glVertex3fv(o), glVertex3f(o[0] + R * u[0], o[1] + R * u[1], o[2] + R * u[2]); // the radius
    glVertex3fv(o), glVertex3fv(tip);                                                // gravity
    glEnd();
    const float head = 0.012f * camera.zoom;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(tip[0], tip[1], tip[2]);
    AlignZ(n);
    gluCylinder(Quadric(), head / 2, 0, head, 12, 1);
    glPopMatrix();
    glPopAttrib();
}

} // namespace tn::setup
