// The OpenGL side of the post-processor's 3-D views: the GL state and lighting every target
// starts with, the view's texture fonts and text renderer, and the targets it draws into.
//
// A view draws into one of two targets, chosen by the off-screen flag:
//   window target   the context of the view's window; the program's view supplies it
//                   (MakeWindowCurrent): a QOpenGLWidget's, or an EGL pbuffer of its own
//                   when the display gives no GL context
//   memory target   an EGL pbuffer of the client size made by BeginOffscreen, rows a whole
//                   multiple of 4 pixels (101 -> 104) like the bottom-up 24-bit bitmaps the
//                   captures hand around; the viewport keeps the client width
// Drawing is bracketed by MakeCurrent(1) (GL work only when it returns 1) and MakeCurrent(0),
// after which the context stays current.
//
// Fonts: the font numbers 2, 3 and 4 of the program's font table (Arial -14 bold underlined,
// Tahoma -12 bold, Arial -12) become texture fonts of the target current when SetupFonts
// runs; the text renderer draws with font 4. The memory target gets fonts of its own, made
// and released with it, so that no font of one context is ever deleted in the other.
//
// The depth state, light 0 and the making of the memory target are the ones both programs'
// 3-D views share (common/gl/glview.h); the colour material, shininess, the width rounded up
// and the per-target fonts are this view's own.
//
// Not copyable; everything runs on the thread that owns the view.
#pragma once

#include <cstdint>
#include <memory>

#include "common/gl/texfont.h"

class COglDT;

namespace tn::gl {
class OffscreenContext;
}

namespace tn::view {

// Where the font descriptions of numbers 2, 3 and 4 come from: 1 and the description, or 0
// when the number is unknown. Without a source the built-in table at 96 dots per inch is used.
using LogFontSource = int (*)(LogFont& out, unsigned number);
void SetLogFontSource(LogFontSource source);
// The description of a font number from the installed source or the built-in table.
int GetViewLogFont(LogFont& out, unsigned number);

class CGLView {
public:
    CGLView();
    virtual ~CGLView();
    CGLView(const CGLView&) = delete;
    CGLView& operator=(const CGLView&) = delete;

    // ---- in slot order -------------------------------------------------------------------
    // Opaque black; the result view sets its background.
    virtual void SetClearColor();
    // Makes the memory target of the client size and leaves the window target current; 1 on
    // success, 0 (nothing left behind) when the pbuffer or context cannot be made.
    virtual int BeginOffscreen();
    // Removes the memory target; with `final` 0 the window target gets its state and fonts
    // again, with `final` non-zero its fonts are released (the view is going).
    virtual void EndOffscreen(int final);
    virtual void SetOffscreen(int on);
    // Makes the current target's context current: 1 on success, 0 when it has none. The
    // argument is not looked at.
    virtual int MakeCurrent(int);

    // ---- the program's view supplies the window target -----------------------------------
    // Makes the window's context current; 1 when it exists.
    virtual int MakeWindowCurrent() { return 0; }
    // The client size in pixels.
    virtual void GetClientSize(int& width, int& height) const {
        width = m_nClientWidth;
        height = m_nClientHeight;
    }

    // The window's creation with its context current (the program calls it once the window
    // target exists): makes and initialises the text engine (-1 when that fails: the view
    // cannot be made), the GL state and the fonts; 0 on success. Without a window context
    // only the text engine is made and 0 returned: drawing then does nothing.
    int OnCreate();
    // The window's destruction: the memory target and the window's fonts go.
    void OnDestroy();
    // A new window context (first made, or made again after the window moved): state and
    // fonts for it; the context must be current.
    virtual void OnContextCreated();

    // With the target's context current: face order, culling face, depth test, stencil bits,
    // lighting, then SetClearColor.
    void InitGLState();
    void SetupFonts();
    void ReleaseFonts();

    int IsOffscreen() const { return m_bOffscreen; }
    // Row width of the memory target's picture (the client width rounded up to 4), 0 when
    // there is none.
    int OffscreenRowWidth() const { return m_nOffscreenRow; }
    tn::gl::OffscreenContext* OffscreenTarget() const { return m_pOffscreen.get(); }
    // The text engine and font of the current target (font index 0, 1, 2: numbers 2, 3, 4).
    CTexText* TextEngine() const;
    int FontId(int index) const;
    COglDT* TextRenderer() const { return m_pTextRenderer.get(); }
    int StencilBits() const { return m_nStencilBits; }

protected:
    int m_nClientWidth = 1;
    int m_nClientHeight = 1;

private:
    struct Fonts {
        CTexText* engine = nullptr;
        int ids[3] = {0, 0, 0};
    };
    void ReleaseFontsOf(Fonts& fonts);
    void SetupFontsOf(Fonts& fonts);
    Fonts& CurrentFonts() { return m_bOffscreen && m_pOffscreen ? m_offscreenFonts : m_windowFonts; }

    int m_bOffscreen = 0;
    int m_nStencilBits = 0;
    Fonts m_windowFonts;
    Fonts m_offscreenFonts;
    std::unique_ptr<tn::gl::OffscreenContext> m_pOffscreen;
    int m_nOffscreenRow = 0;
    std::unique_ptr<COglDT> m_pTextRenderer;
};

// Holds a polygon offset for one drawing pass: enables the capability (GL_POLYGON_OFFSET_FILL
// or _LINE), keeps the factor and units it found and sets its own; the destructor puts the
// found values back and disables the capability, also when it was enabled before.
class CPolygonOffset {
public:
    CPolygonOffset(unsigned capability, float factor, float units);
    virtual ~CPolygonOffset();
    CPolygonOffset(const CPolygonOffset&) = delete;
    CPolygonOffset& operator=(const CPolygonOffset&) = delete;

private:
    unsigned m_capability;
    float m_fFactor = 0.0f;
    float m_fUnits = 0.0f;
    int m_bActive = 0;
};

} // namespace tn::view
