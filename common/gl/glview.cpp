#include "common/gl/glview.h"

#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"

#include <algorithm>

namespace tn::gl {

PagePlacement PlaceOnPage(int w, int h, int pageW, int pageH) {
    PagePlacement p;
    const int usable = pageH - 250;
    if (w <= 0 || h <= 0 || pageW <= 0 || usable <= 0) return p;
    const double aspect = double(h) / double(w);
    double width = pageW, height = width * aspect;
    if (height > usable) {
        height = usable;
        width = height / aspect;
    }
    p.width = int(width);
    p.height = int(height);
    p.x = (pageW - p.width) / 2;
    p.y = (usable - p.height) / 2 + 250;
    return p;
}

int InitViewDepthState() {
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    return stencil;
}

void InitViewLight0() {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat ambient[] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat position[] = {1.0f, 1.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

std::unique_ptr<OffscreenContext> MakeMemoryTarget(int width, int height) {
    if (width < 1 || height < 1) return nullptr;
    auto target = std::make_unique<OffscreenContext>();
    if (!target->create(width, height)) return nullptr;
    return target;
}

CGLView::CGLView() = default;
CGLView::~CGLView() = default;

void CGLView::InitGL() {
    m_nStencilBits = InitViewDepthState();
    glPolygonOffset(1.0f, 1.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
    if (m_bLit) InitLighting();
}

void CGLView::InitLighting() {
    InitViewLight0();
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat matDiffuse[] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat matSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, matDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, matSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, 128.0f);
}

bool CGLView::BeginOffscreen() {
    const int w = m_nClientWidth / 4 * 4, h = m_nClientHeight;
    if (w < 1 || h < 1) return false;
    auto target = MakeMemoryTarget(w, h);
    if (!target) {
        MakeWindowCurrent();
        return false;
    }
    m_pOffscreen = std::move(target);
    glViewport(0, 0, w, h);
    InitGL();
    return true;
}

void CGLView::EndOffscreen() {
    if (!m_pOffscreen) return;
    m_pOffscreen->doneCurrent();
    m_pOffscreen.reset();
    MakeWindowCurrent();
}

int CGLView::MakeCurrent() {
    if (m_pOffscreen) return m_pOffscreen->makeCurrent() ? 1 : 0;
    return MakeWindowCurrent();
}

} // namespace tn::gl
