// The 3-D model view's picture inside the project window until the OpenGL widget takes the
// view's place: the Qt-free view (setup/view) draws into an EGL memory target of the window's
// size, and the window paints the picture. False when there is nothing to draw (no document,
// no entities) or no GL context could be made; the window then paints its background.
#pragma once

#include <memory>

class QPainter;
class CTQGeomDoc;

namespace tn::setup {

class CGeomViewPainter {
public:
    CGeomViewPainter();
    ~CGeomViewPainter();
    bool Paint(QPainter& painter, CTQGeomDoc& doc, int width, int height);

private:
    struct Target;
    std::unique_ptr<Target> m_target;
};

} // namespace tn::setup
