// The 3-D model view's picture inside the project window: the Qt-free view (setup/view) draws
// into an EGL memory target of the window's size (which works offscreen and under a display
// alike), and the window paints the picture. The view core lives as long as the painter, so
// its camera, modes and clip plane survive resizes; a resize only gives it a new target.
#pragma once

#include <memory>

class QPainter;
class CTQGeomDoc;

namespace tn::setup {

class CTQGeomViewCore;

class CGeomViewPainter {
public:
    CGeomViewPainter();
    ~CGeomViewPainter();
    // The view core over `doc` with a target of this size (made, or remade for a new size);
    // null when no GL context could be made.
    CTQGeomViewCore* Prepare(CTQGeomDoc& doc, int width, int height);
    // The core made so far (null before the first Prepare).
    CTQGeomViewCore* Core() const;
    // Draws a frame and paints it; false when there is nothing to draw (no entities) or no
    // GL context could be made, and the window then paints its background.
    bool Paint(QPainter& painter, CTQGeomDoc& doc, int width, int height);

private:
    struct Target;
    std::unique_ptr<Target> m_target;
};

} // namespace tn::setup
