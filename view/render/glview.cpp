#include "view/render/glview.h"

#include <atomic>

#include "common/gl/glview.h"
#include "common/gl/overlaytext.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"

namespace tn::view {

namespace {

std::atomic<LogFontSource> g_fontSource{nullptr};

// The program's font table at 96 dots per inch, for views without a font source.
int BuiltInLogFont(LogFont& out, unsigned number) {
    switch (number) {
    case 2:
        out = MakeLogFont("Arial", 14, 700);
        out.lfUnderline = 1;
        return 1;
    case 3:
        out = MakeLogFont("Tahoma", 12, 700);
        return 1;
    case 4:
        out = MakeLogFont("Arial", 12, 400);
        return 1;
    default:
        return 0;
    }
}

constexpr unsigned kFontNumbers[3] = {2, 3, 4};

} // namespace

void SetLogFontSource(LogFontSource source) {
    g_fontSource = source;
}

int GetViewLogFont(LogFont& out, unsigned number) {
    const LogFontSource source = g_fontSource;
    if (source) return source(out, number);
    return BuiltInLogFont(out, number);
}

CGLView::CGLView() = default;

CGLView::~CGLView() {
    // The fonts' textures went with their contexts (OnDestroy); only the engines remain.
    m_pTextRenderer.reset();
    CTexText::Destroy(m_windowFonts.engine);
    CTexText::Destroy(m_offscreenFonts.engine);
}

void CGLView::SetClearColor() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

int CGLView::MakeCurrent(int) {
    if (m_bOffscreen) return m_pOffscreen && m_pOffscreen->makeCurrent() ? 1 : 0;
    return MakeWindowCurrent();
}

int CGLView::OnCreate() {
    if (!m_windowFonts.engine) {
        m_windowFonts.engine = CTexText::Create();
        if (!m_windowFonts.engine || !m_windowFonts.engine->Initialize()) return -1;
    }
    if (MakeWindowCurrent()) OnContextCreated();
    return 0;
}

void CGLView::OnContextCreated() {
    InitGLState();
    // A new context holds none of the old fonts' textures: forget them without deleting.
    m_windowFonts.engine->Clear();
    for (int& id : m_windowFonts.ids)
        id = 0;
    SetupFontsOf(m_windowFonts);
    if (!m_pTextRenderer) m_pTextRenderer = std::make_unique<COglDT>();
    if (!m_bOffscreen) m_pTextRenderer->SetTexText(m_windowFonts.engine, m_windowFonts.ids[2]);
}

void CGLView::OnDestroy() {
    EndOffscreen(1);
}

void CGLView::InitGLState() {
    m_nStencilBits = tn::gl::InitViewDepthState();
    tn::gl::InitViewLight0();
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMaterialf(GL_FRONT, GL_SHININESS, 64.0f);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    SetClearColor();
}

void CGLView::SetupFontsOf(Fonts& fonts) {
    ReleaseFontsOf(fonts);
    if (!fonts.engine) return;
    for (int n = 0; n < 3; ++n) {
        LogFont lf;
        if (!GetViewLogFont(lf, kFontNumbers[n])) continue;
        const int id = fonts.engine->CreateFont(lf);
        fonts.ids[n] = id > 0 ? id : 0;
    }
}

void CGLView::ReleaseFontsOf(Fonts& fonts) {
    for (int& id : fonts.ids) {
        if (id != 0 && fonts.engine) fonts.engine->DeleteFont(id);
        id = 0;
    }
}

void CGLView::SetupFonts() {
    SetupFontsOf(CurrentFonts());
    if (!m_pTextRenderer) m_pTextRenderer = std::make_unique<COglDT>();
    Fonts& f = CurrentFonts();
    m_pTextRenderer->SetTexText(f.engine, f.ids[2]);
}

void CGLView::ReleaseFonts() {
    ReleaseFontsOf(CurrentFonts());
}

CTexText* CGLView::TextEngine() const {
    return m_bOffscreen && m_pOffscreen ? m_offscreenFonts.engine : m_windowFonts.engine;
}

int CGLView::FontId(int index) const {
    if (index < 0 || index > 2) return 0;
    return m_bOffscreen && m_pOffscreen ? m_offscreenFonts.ids[index] : m_windowFonts.ids[index];
}

int CGLView::BeginOffscreen() {
    EndOffscreen(0);
    int w = 0, h = 0;
    GetClientSize(w, h);
    if (w < 1 || h < 1) return 0;
    const int row = (w + 3) / 4 * 4;
    auto target = tn::gl::MakeMemoryTarget(row, h);
    if (!target) {
        EndOffscreen(0);
        return 0;
    }
    m_pOffscreen = std::move(target);
    m_nOffscreenRow = row;
    // The memory target is current now (create makes it so).
    if (!m_offscreenFonts.engine) {
        m_offscreenFonts.engine = CTexText::Create();
        if (m_offscreenFonts.engine) m_offscreenFonts.engine->Initialize();
    }
    SetupFontsOf(m_offscreenFonts);
    InitGLState();
    glViewport(0, 0, w, h);
    if (m_pTextRenderer && m_bOffscreen)
        m_pTextRenderer->SetTexText(m_offscreenFonts.engine, m_offscreenFonts.ids[2]);
    m_pOffscreen->doneCurrent();
    MakeWindowCurrent();
    return 1;
}

void CGLView::EndOffscreen(int final) {
    if (m_pOffscreen) {
        // Its fonts' textures die with its context.
        if (m_offscreenFonts.engine && m_pOffscreen->makeCurrent()) ReleaseFontsOf(m_offscreenFonts);
        CTexText::Destroy(m_offscreenFonts.engine);
        m_offscreenFonts = Fonts();
        m_pOffscreen.reset();
        m_nOffscreenRow = 0;
    }
    if (MakeWindowCurrent()) {
        if (final) {
            ReleaseFontsOf(m_windowFonts);
        } else {
            InitGLState();
            SetupFontsOf(m_windowFonts);
        }
        if (m_pTextRenderer) m_pTextRenderer->SetTexText(m_windowFonts.engine, m_windowFonts.ids[2]);
    }
}

void CGLView::SetOffscreen(int on) {
    m_bOffscreen = on;
    if (!m_pTextRenderer) return;
    const bool memory = on && m_pOffscreen;
    m_pTextRenderer->SetTexText(memory ? m_offscreenFonts.engine : m_windowFonts.engine,
                                memory ? m_offscreenFonts.ids[2] : m_windowFonts.ids[2]);
}

// ---- CPolygonOffset -----------------------------------------------------------------------

CPolygonOffset::CPolygonOffset(unsigned capability, float factor, float units) : m_capability(capability) {
    glEnable(capability);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &m_fFactor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &m_fUnits);
    glPolygonOffset(factor, units);
    m_bActive = 1;
}

CPolygonOffset::~CPolygonOffset() {
    if (m_bActive != 1) return;
    glPolygonOffset(m_fFactor, m_fUnits);
    glDisable(m_capability);
    m_bActive = 0;
}

} // namespace tn::view
