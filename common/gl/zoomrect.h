// The rubber band of a 3-D view's zoom-window drag: the dragged rectangle (dotted) and,
// around it, the rectangle the view will show (solid), the dragged one widened or heightened
// to the view's aspect ratio. Both are drawn with an exclusive-or colour operation, so the
// picture under them is restored exactly when the same pair is drawn again.
//
// Two ways to draw, both into the current draw buffer of the current context (a view's
// back buffer, a GL widget's frame buffer object or an off-screen pbuffer; never the front
// buffer, which GL widgets do not have):
//   - Draw: erases the pair of the previous mouse point and draws the current one, for a
//     buffer whose picture stays between mouse moves (the scene is not redrawn);
//   - DrawOverlay: draws the current pair once, as an overlay pass after the scene was drawn
//     afresh (how a Qt GL widget repaints).
// Window coordinates are pixels with y downwards; `height` - y turns them into GL rows.
#pragma once

#include <cstdint>

struct RBPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct RBBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class CRBRect {
public:
    virtual void Draw(RBPoint anchor, RBPoint previous, RBPoint current) = 0;
    virtual void Reset() = 0;
    virtual RBBox GetRect() const = 0;
    virtual void Set(RBPoint p1, RBPoint p2, int32_t width, int32_t height, float aspect) = 0;
    virtual void Unused() {}
    virtual ~CRBRect() = default;
};

class CRBZoomRect : public CRBRect {
public:
    // Every field 0: the view calls it on the button press that may start a drag.
    void Reset() override;
    // p1, p2: the current mouse point and the drag's anchor; aspect: the view's height over
    // its width. Orders the corners into `rect` and computes the aspect-corrected `zoomRect`,
    // keeping the previous one for erasing.
    void Set(RBPoint p1, RBPoint p2, int32_t width, int32_t height, float aspect) override;
    // Erases the pair drawn for `previous` (when one was drawn since Reset) and draws the
    // pair for `current`. Leaves the context's state as it found it.
    void Draw(RBPoint anchor, RBPoint previous, RBPoint current) override;
    // Overlay pass: draws only the pair for `current` over a freshly drawn scene.
    void DrawOverlay(RBPoint anchor, RBPoint current);
    // The aspect-corrected rectangle; the view zooms onto it when it is wider and higher than 2.
    RBBox GetRect() const override { return zoomRect; }

    int32_t width = 0;
    int32_t height = 0;
    int32_t drawn = 0;
    RBBox rect;
    RBBox zoomRect;
    RBBox previousZoomRect;

private:
    void drawPair(RBPoint anchor, RBPoint point, const RBBox& box);
    void begin();
    void end();
};
