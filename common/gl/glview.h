// The pre-processor's OpenGL view base without the window system: the GL state and light every
// context of the view starts with, the off-screen memory target used for printing and capture,
// and the placement of a rendered picture on a printed page.
//
// A view draws into the window's context (the program's widget supplies it: MakeWindowCurrent)
// or, between BeginOffscreen and EndOffscreen, into an EGL pbuffer of the client size whose
// width is rounded down to a multiple of 4 (the bottom-up 24-bit pictures the captures hand
// around need no row padding then). Not copyable; one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tn::gl {

class OffscreenContext;

// Where a picture of w x h pixels goes on a page of pageW x pageH device units: below a band
// of 250 units kept for the page header, as large as the rest allows with its aspect ratio
// kept, centred in that area. Sizes truncated to integers.
struct PagePlacement {
    int x = 0, y = 0, width = 0, height = 0;
};
PagePlacement PlaceOnPage(int w, int h, int pageW, int pageH);

// What both programs' 3-D views start every context with, the current context's:
// counter-clockwise front faces, the back as the culling face (culling itself left off), the
// depth test on. Returns the context's stencil bit count.
int InitViewDepthState();
// Lighting on with light 0 alone: directional from (1, 1, 1, 0), ambient 0.3, diffuse 0.7,
// specular 1. The material and colour-material set-up stay each view's own.
void InitViewLight0();
// A memory target of width x height pixels, current on return; null (no context made) when a
// side is below 1 or the pbuffer cannot be made.
std::unique_ptr<OffscreenContext> MakeMemoryTarget(int width, int height);

class CGLView {
public:
    CGLView();
    virtual ~CGLView();
    CGLView(const CGLView&) = delete;
    CGLView& operator=(const CGLView&) = delete;

    // Face order, back-face culling face (not enabled), depth test, polygon offset (1, 1) on
    // filled polygons, the stencil-bit count, then InitLighting unless the view is unlit. Runs
    // on every new context.
    void InitGL();
    // Light 0 directional from (1, 1, 1, 0): ambient 0.3, diffuse 0.7, specular 1; colour
    // material on front ambient and diffuse; material diffuse 0.8 both sides, front specular 1,
    // shininess 128.
    static void InitLighting();

    // The memory target of the client size (width rounded down to 4), made current with its
    // viewport and InitGL. False (nothing left behind, the window target stays) when the width
    // rounds to 0 or the pbuffer cannot be made.
    bool BeginOffscreen();
    // Removes the memory target and makes the window's context current again.
    void EndOffscreen();
    bool IsOffscreen() const { return m_pOffscreen != nullptr; }
    OffscreenContext* OffscreenTarget() const { return m_pOffscreen.get(); }

    // The current target's context current: 1 on success, 0 when it has none.
    int MakeCurrent();
    // The program's widget: its context current; 1 when it exists.
    virtual int MakeWindowCurrent() { return 0; }

    int StencilBits() const { return m_nStencilBits; }
    int ClientWidth() const { return m_nClientWidth; }
    int ClientHeight() const { return m_nClientHeight; }

protected:
    int m_nClientWidth = 1;
    int m_nClientHeight = 0;
    // False for a flat view that draws without light (the mesh editor's sections): InitGL then
    // leaves lighting as a new context has it, off.
    bool m_bLit = true;

private:
    int m_nStencilBits = 0;
    std::unique_ptr<OffscreenContext> m_pOffscreen;
};

} // namespace tn::gl
