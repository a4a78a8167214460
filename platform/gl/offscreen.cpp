/*
 * Opens an EGL pbuffer with a desktop OpenGL context on Mesa's surfaceless platform and reads its
 * picture back. Objects share one process-wide display, opened on first use under a lock, while
 * each owns its surface and context. create empties the object first and stores the new handles
 * once the context is current, so a non-null context_ marks a usable object. readRGBA reads from
 * whatever context is current, so makeCurrent must come first if another one was bound in between.
 */
#include "platform/gl/offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

#include "platform/gl/glapi.h"

namespace tn::gl {

namespace {

// One surfaceless display for the whole process. eglTerminate is never called: it would
// pull the display from under every other context of the process (EGL does not count
// eglInitialize calls), and the driver releases everything at exit.
EGLDisplay SharedDisplay(std::string* error) {
    // The lock spans both the check and the initialisation, so two threads cannot open the display
    // at once. A failure is remembered too: later calls return the same text without trying again.
    static std::mutex mutex;
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    std::lock_guard<std::mutex> lock(mutex);
    if (display != EGL_NO_DISPLAY) return display;
    if (!failure.empty()) {
        if (error) *error = failure;
        return EGL_NO_DISPLAY;
    }
    // With EGL_NO_DISPLAY the query lists client extensions, which exist before there is a
    // display. It gives null where EGL cannot answer, hence the test before strstr.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        failure = "EGL: the surfaceless Mesa platform is not available (libegl-mesa0 missing?)";
        if (error) *error = failure;
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        failure = "EGL: eglGetPlatformDisplayEXT is missing";
        if (error) *error = failure;
        return EGL_NO_DISPLAY;
    }
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
        failure = "EGL: cannot initialise the surfaceless display";
        if (error) *error = failure;
        return EGL_NO_DISPLAY;
    }
    display = d;
    return display;
}

// Returns false so that callers can fail in a single return statement. For EGL_BAD_MATCH the text
// ends in "(error 0x3009)".
bool Fail(std::string* error, const char* what) {
    if (error) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "EGL: %s (error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
        *error = buf;
    }
    return false;
}

} // namespace

OffscreenContext::~OffscreenContext() {
    destroy();
}

bool OffscreenContext::create(int width, int height, std::string* error) {
    destroy();
    if (width < 1 || height < 1) {
        if (error) *error = "EGL: the pbuffer needs a width and height of at least 1";
        return false;
    }
    EGLDisplay dpy = SharedDisplay(error);
    if (dpy == EGL_NO_DISPLAY) return false;
    // The bound API is per-thread state that starts as OpenGL ES, and eglCreateContext follows it,
    // so it is set on every create.
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail(error, "desktop OpenGL is not supported");

    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_STENCIL_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match at all, so the count is tested as well as the
    // result.
    if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1)
        return Fail(error, "no RGBA8 pbuffer configuration with depth and stencil");

    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(dpy, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) return Fail(error, "cannot create the pbuffer");

    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        eglDestroySurface(dpy, surface);
        return Fail(error, "cannot create a compatibility-profile context");
    }
    if (!eglMakeCurrent(dpy, surface, surface, context)) {
        eglDestroyContext(dpy, context);
        eglDestroySurface(dpy, surface);
        return Fail(error, "cannot make the context current");
    }
    display_ = dpy;
    surface_ = surface;
    context_ = context;
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    return true;
}

void OffscreenContext::destroy() {
    if (!context_) return;
    EGLDisplay dpy = display_;
    // EGL keeps a destroyed context alive while it is current, so it is unbound first. A different
    // context that is current on this thread stays bound.
    if (eglGetCurrentContext() == context_)
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, context_);
    eglDestroySurface(dpy, surface_);
    // display_ stays set because the display is shared, not owned. The null context_ makes a
    // second destroy return at once.
    context_ = nullptr;
    surface_ = nullptr;
    width_ = height_ = 0;
}

bool OffscreenContext::makeCurrent() {
    if (!context_) return false;
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

void OffscreenContext::doneCurrent() {
    if (display_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

std::vector<uint8_t> OffscreenContext::readRGBA() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
    if (pixels.empty()) return pixels;
    GLint oldAlign = 4;
    // The buffer has no padding between rows. With a pack alignment of 8, a picture 3 pixels wide
    // would take 16 bytes a row instead of 12 and run past the end. The caller's value is put back
    // after the read.
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlign);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(pixels.size());
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlign);
    const size_t row = static_cast<size_t>(width_) * 4;
    // GL delivers the bottom row first. For a height of 32, output row 0 comes from GL row 31 and
    // output row 31 from GL row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels.data() + y * row, bottomUp.data() + (height_ - 1 - y) * row, row);
    return pixels;
}

} // namespace tn::gl
