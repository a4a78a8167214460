// An OpenGL context that needs no display: an EGL pbuffer on Mesa's surfaceless platform.
//
// Tests, batch capture and movie writing render into it with the same GL 1.1 and GLU calls
// the on-screen views use. The context is a compatibility profile (immediate mode, matrix
// stacks, display lists) with an RGBA8 colour buffer, a 24-bit depth and an 8-bit stencil
// buffer. The pbuffer is single-buffered: GL_BACK is its colour buffer, so what was drawn
// stays there until it is drawn over, and glReadPixels reads it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tn::gl {

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Creates the pbuffer and context and makes them current on the calling thread, with the
    // viewport set to the whole pbuffer. Returns false with a message in `error` (when given)
    // and leaves the object empty when any step fails; a width or height below 1 fails.
    bool create(int width, int height, std::string* error = nullptr);
    // Releases the context and pbuffer (not current afterwards). Safe on an empty object.
    void destroy();

    bool isValid() const { return context_ != nullptr; }
    // Makes this context current on the calling thread; false when empty or EGL refuses.
    bool makeCurrent();
    // Leaves no context current on the calling thread.
    void doneCurrent();

    int width() const { return width_; }
    int height() const { return height_; }

    // Reads the current read buffer as RGBA bytes, width * height * 4, top row first
    // (row 0 is the top of the picture, unlike glReadPixels). Needs this context current.
    std::vector<uint8_t> readRGBA() const;

private:
    void* display_ = nullptr; // EGLDisplay, shared by the whole process
    void* surface_ = nullptr; // EGLSurface
    void* context_ = nullptr; // EGLContext
    int width_ = 0;
    int height_ = 0;
};

} // namespace tn::gl
