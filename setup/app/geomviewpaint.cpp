#include "setup/app/geomviewpaint.h"

#include "platform/gl/offscreen.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/values/preference.h"
#include "setup/view/geomviewcore.h"

#include <QImage>
#include <QPainter>

#include <cstring>
#include <filesystem>

namespace tn::setup {

struct CGeomViewPainter::Target : CTQGeomViewCore {
    tn::gl::OffscreenContext window;
    CTQGeomDoc* doc = nullptr;
    int MakeWindowCurrent() override { return window.makeCurrent() ? 1 : 0; }
};

CGeomViewPainter::CGeomViewPainter() = default;
CGeomViewPainter::~CGeomViewPainter() {
    if (!m_target) return;
    m_target->InvalidateGeometry();
    // While the target's context still stands: its font lists go with it, not with whichever
    // context is current when the core's members go.
    if (m_target->MakeCurrent()) m_target->ReleaseFonts();
}

CTQGeomViewCore* CGeomViewPainter::Core() const {
    return m_target.get();
}

CTQGeomViewCore* CGeomViewPainter::Prepare(CTQGeomDoc& doc, int width, int height) {
    width = std::max(width, 4);
    height = std::max(height, 1);
    // A pbuffer has one size: a resized window gets a new one (and new display lists).
    if (!m_target || m_target->doc != &doc || m_target->window.width() != width ||
        m_target->window.height() != height) {
        const bool fresh = !m_target || m_target->doc != &doc;
        if (m_target) m_target->InvalidateGeometry();
        // The fonts' lists and textures go with the old pbuffer's context too.
        if (m_target && m_target->MakeCurrent()) m_target->ReleaseFonts();
        if (fresh) m_target = std::make_unique<Target>();
        m_target->window.destroy();
        if (!m_target->window.create(width, height)) {
            m_target.reset();
            return nullptr;
        }
        m_target->InitGL();
        GeomViewModel model = m_target->Model();
        model.pool = &doc.entityPool();
        model.mesh = doc.mesh();
        m_target->SetModel(model);
        m_target->OnSize(width, height);
        if (fresh) {
            m_target->doc = &doc;
            m_target->OnInitialUpdate();
        }
        // The rotation tool's textures belong to the context, so every new target loads its
        // pictures again; they lie beside the program (drawn at build time).
        std::error_code ec;
        const auto res = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "setupres";
        if (!ec) m_target->InitRotationTool(res / "navigator410.tga", res / "navigator411.tga");
    }
    m_target->Model().mesh = doc.mesh();
    return m_target.get();
}

bool CGeomViewPainter::Paint(QPainter& painter, CTQGeomDoc& doc, int width, int height) {
    if (doc.entityPool().entities.empty() || width < 4 || height < 1) return false;
    if (!Prepare(doc, width, height)) return false;
    const CPreference& prefs = CPreference::Instance();
    m_target->prefs.backgroundColor = prefs.backgroundColor;
    m_target->prefs.gradientBackground = prefs.gradientBackground;
    m_target->prefs.highlightColor = prefs.highlightColor;
    m_target->prefs.sectionLineWidth = prefs.sectionLineWidth;
    m_target->Render();
    const Dib dib = m_target->CaptureDIB();
    if (dib.size() <= 40) return false;
    int32_t w = 0, h = 0;
    std::memcpy(&w, dib.data() + 4, 4);
    std::memcpy(&h, dib.data() + 8, 4);
    const QImage image(dib.data() + 40, w, h, w * 3, QImage::Format_BGR888);
    painter.drawImage(QRect(0, 0, width, height), image.mirrored(false, true));
    return true;
}

} // namespace tn::setup
