#include "common/gl/axistriad.h"

#include <atomic>

#include "platform/gl/glapi.h"

namespace {

std::atomic<FontBitmapBuilder> g_builder{nullptr};
constexpr int kFirstChar = 32;
constexpr int kCharCount = 96;
constexpr int kAttempts = 10;

void WinColor(uint32_t c) {
    glColor3ub(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
}

} // namespace

void CAxis::SetLabelFontBuilder(FontBitmapBuilder builder) {
    g_builder = builder;
}

CAxis::~CAxis() {
    if (fontListBase >= 0) glDeleteLists(GLuint(fontListBase), kCharCount);
}

void CAxis::ReleaseFont() {
    if (fontListBase >= 0) glDeleteLists(GLuint(fontListBase), kCharCount);
    fontListBase = -1;
}

void CAxis::BuildFont() {
    const FontBitmapBuilder builder = g_builder;
    if (!builder) return; // nothing can make the lists: draw without letters
    LogFont font = MakeLogFont("Arial", 12, 400);
    font.lfQuality = NONANTIALIASED_QUALITY;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const GLuint base = glGenLists(kCharCount);
        if (base == 0) continue;
        if (builder(font, kFirstChar, kCharCount, base)) {
            fontListBase = int32_t(base);
            return;
        }
        glDeleteLists(base, kCharCount);
    }
}

void CAxis::ArmColor(uint32_t own) const {
    if (colorMode == 1)
        glColor3ub(0, 0, 0);
    else if (colorMode == 2)
        glColor3ub(255, 255, 255);
    else
        WinColor(own);
}

void CAxis::DrawArm(char16_t label, uint32_t labelColor) const {
    const float L = length;
    GLUquadric* q = style == 0 ? nullptr : gluNewQuadric();
    if (style == 0 || style == 1) {
        glBegin(GL_LINES);
        glVertex3f(0, 0, 0);
        glVertex3f(0, 0, L);
        glEnd();
    }
    if (q && style == 1) {
        glPushMatrix();
        glTranslatef(0, 0, 0.8f * L);
        gluCylinder(q, 0.05 * L, 0.005 * L, 0.2 * L, 6, 6);
        glPopMatrix();
    } else if (q && style == 2) {
        glPushMatrix();
        glTranslatef(0, 0, 0.4f * L);
        gluCylinder(q, 0.003, 0.0, 0.6 * L, 6, 6);
        glPopMatrix();
        glColor3f(0.9f, 0.9f, 0.9f);
        gluCylinder(q, 0.0012, 0.0012, 0.2 * L, 6, 6);
    }
    if (q) gluDeleteQuadric(q);

    WinColor(labelColor);
    glTranslatef(0, 0, L);
    glRasterPos2f(0, 0);
    if (fontListBase >= 0) {
        glPushAttrib(GL_LIST_BIT);
        glListBase(GLuint(fontListBase - kFirstChar));
        glCallLists(1, GL_UNSIGNED_SHORT, &label);
        glPopAttrib();
    }
}

void CAxis::Draw(float size, uint32_t labelColor) {
    if (fontListBase < 0) BuildFont();
    // Line width, polygon mode, raster position and matrix mode come back as they were.
    glPushAttrib(GL_LINE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    glLineWidth(1);
    length = size * 0.05f;
    glPolygonMode(GL_FRONT, GL_FILL);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);

    ArmColor(xColor);
    glPushMatrix();
    glRotatef(90, 0, 1, 0);
    glRotatef(180, 0, 0, 1);
    DrawArm(u'X', labelColor);
    glPopMatrix();

    ArmColor(yColor);
    glPushMatrix();
    glRotatef(-90, 1, 0, 0);
    glRotatef(180, 0, 0, 1);
    DrawArm(u'Y', labelColor);
    glPopMatrix();

    ArmColor(zColor);
    glPushMatrix();
    DrawArm(u'Z', labelColor);
    glPopMatrix();

    glPopAttrib();
    WinColor(centerColor);
}
