// An interactive tool of the result view (the eject-pin installation is one): the view hands
// it the mouse in mouse mode 7, lets it draw itself after the model and gives it the model
// points picked under the cursor. The owner sets it with SetOperation and keeps it; the
// view never deletes it. Every operation of the base does nothing and returns 0.
#pragma once

class GLUquadric;

namespace tn::view {

class COperation {
public:
    virtual ~COperation() = default;
    // Slot 0: draws the tool with `quadric` at `size` model units; colour -1 draws in its own
    // colours; `mask` selects parts (all bits: everything).
    virtual int Draw(GLUquadric* quadric, float size, int colour, unsigned mask) {
        (void)quadric, (void)size, (void)colour, (void)mask;
        return 0;
    }
    virtual int OnLButtonDown(unsigned flags, int x, int y) {
        (void)flags, (void)x, (void)y;
        return 0;
    }
    virtual int OnLButtonUp(unsigned flags, int x, int y) {
        (void)flags, (void)x, (void)y;
        return 0;
    }
    virtual int OnMouseMove(unsigned flags, int x, int y) {
        (void)flags, (void)x, (void)y;
        return 0;
    }
    virtual int OnRButtonDown(unsigned flags, int x, int y) {
        (void)flags, (void)x, (void)y;
        return 0;
    }
    virtual int OnKeyDown(unsigned key) {
        (void)key;
        return 0;
    }
    virtual int Cancel() { return 0; }
    // Slot 7: an event with a model point (code 1: the point picked under the cursor).
    virtual int PickPoint(int code, const float point[3]) {
        (void)code, (void)point;
        return 0;
    }
    virtual int Reset() { return 0; }
};

} // namespace tn::view
