#include "platform/gl/glstate.h"

#include <cstdio>

#include "platform/gl/glapi.h"

namespace tn::gl {

namespace {

struct Named {
    GLenum e;
    const char* name;
};

#define TN_GL(x)                                                                                             \
    { x, #x }
const Named kEnables[] = {
    TN_GL(GL_DEPTH_TEST),
    TN_GL(GL_LIGHTING),
    TN_GL(GL_BLEND),
    TN_GL(GL_TEXTURE_2D),
    TN_GL(GL_COLOR_LOGIC_OP),
    TN_GL(GL_LINE_STIPPLE),
    TN_GL(GL_CULL_FACE),
    TN_GL(GL_ALPHA_TEST),
    TN_GL(GL_STENCIL_TEST),
    TN_GL(GL_SCISSOR_TEST),
    TN_GL(GL_LIGHT0),
    TN_GL(GL_COLOR_MATERIAL),
    TN_GL(GL_NORMALIZE),
    TN_GL(GL_POLYGON_OFFSET_FILL),
    TN_GL(GL_LINE_SMOOTH),
    TN_GL(GL_POINT_SMOOTH),
    TN_GL(GL_FOG),
    TN_GL(GL_TEXTURE_1D),
    TN_GL(GL_DITHER),
};
const Named kIntegers[] = {
    TN_GL(GL_MATRIX_MODE),
    TN_GL(GL_MODELVIEW_STACK_DEPTH),
    TN_GL(GL_PROJECTION_STACK_DEPTH),
    TN_GL(GL_TEXTURE_STACK_DEPTH),
    TN_GL(GL_ATTRIB_STACK_DEPTH),
    TN_GL(GL_CLIENT_ATTRIB_STACK_DEPTH),
    TN_GL(GL_DRAW_BUFFER),
    TN_GL(GL_READ_BUFFER),
    TN_GL(GL_BLEND_SRC),
    TN_GL(GL_BLEND_DST),
    TN_GL(GL_LOGIC_OP_MODE),
    TN_GL(GL_POLYGON_MODE),
    TN_GL(GL_LINE_STIPPLE_PATTERN),
    TN_GL(GL_LINE_STIPPLE_REPEAT),
    TN_GL(GL_TEXTURE_BINDING_2D),
    TN_GL(GL_LIST_BASE),
    TN_GL(GL_UNPACK_ALIGNMENT),
    TN_GL(GL_PACK_ALIGNMENT),
    TN_GL(GL_VIEWPORT),
    TN_GL(GL_DEPTH_FUNC),
    TN_GL(GL_DEPTH_WRITEMASK),
    TN_GL(GL_SHADE_MODEL),
    TN_GL(GL_COLOR_WRITEMASK),
    TN_GL(GL_FRONT_FACE),
};
const Named kFloats[] = {
    TN_GL(GL_MODELVIEW_MATRIX),
    TN_GL(GL_PROJECTION_MATRIX),
    TN_GL(GL_TEXTURE_MATRIX),
    TN_GL(GL_CURRENT_COLOR),
    TN_GL(GL_CURRENT_TEXTURE_COORDS),
    TN_GL(GL_CURRENT_NORMAL),
    TN_GL(GL_LINE_WIDTH),
    TN_GL(GL_POINT_SIZE),
    TN_GL(GL_CURRENT_RASTER_POSITION),
    TN_GL(GL_COLOR_CLEAR_VALUE),
};
#undef TN_GL

} // namespace

GlState GlState::Capture() {
    GlState s;
    for (const Named& n : kEnables)
        s.values_[n.name] = {glIsEnabled(n.e) ? 1.0 : 0.0};
    for (const Named& n : kIntegers) {
        GLint v[16] = {};
        glGetIntegerv(n.e, v);
        int count = 1;
        if (n.e == GL_VIEWPORT || n.e == GL_COLOR_WRITEMASK) count = 4;
        if (n.e == GL_POLYGON_MODE) count = 2;
        s.values_[n.name].assign(v, v + count);
    }
    for (const Named& n : kFloats) {
        GLfloat v[16] = {};
        glGetFloatv(n.e, v);
        int count = 4;
        if (n.e == GL_MODELVIEW_MATRIX || n.e == GL_PROJECTION_MATRIX || n.e == GL_TEXTURE_MATRIX) count = 16;
        if (n.e == GL_CURRENT_NORMAL) count = 3;
        if (n.e == GL_LINE_WIDTH || n.e == GL_POINT_SIZE) count = 1;
        s.values_[n.name].assign(v, v + count);
    }
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    s.values_["GL_TEXTURE_ENV_MODE"] = {double(env)};
    return s;
}

std::string GlState::Diff(const GlState& after, const std::vector<std::string>& ignore) const {
    auto text = [](const std::vector<double>& v) {
        std::string t;
        char buf[32];
        for (size_t i = 0; i < v.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%s%g", i ? " " : "", v[i]);
            t += buf;
        }
        return t;
    };
    std::string out;
    for (const auto& [name, before] : values_) {
        bool skip = false;
        for (const std::string& i : ignore)
            skip = skip || i == name;
        if (skip) continue;
        auto it = after.values_.find(name);
        if (it == after.values_.end() || it->second != before)
            out += name + " " + text(before) + " -> " + (it == after.values_.end() ? "?" : text(it->second)) +
                   "\n";
    }
    return out;
}

} // namespace tn::gl
