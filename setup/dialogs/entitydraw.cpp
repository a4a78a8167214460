/*
 * Draws one entity at a time through fixed-function GL. The geometry comes from entitygeom as mesh
 * views; a template wrapper applies each piece's matrix and hands the view to small helpers that
 * emit triangles, lines or points. draw chooses which helpers run and in which state, and its
 * order matters: unlit edges and marks go down first, lit surfaces last. Colour, lighting and
 * culling are GL state shared by the helpers, so they have to be set before the geometry goes out.
 */
#include "setup/dialogs/entitydraw.h"

#include "platform/gl/glapi.h"
#include "setup/dialogs/entitygeom.h"
#include "setup/model/entity/entity.h"

namespace entitydraw {

namespace {

// Red is the lowest byte: 0x3080C0 gives red 0xC0, green 0x80 and blue 0x30. The top byte is
// ignored.
void colorRef(uint32_t c) {
    glColor3ub(static_cast<GLubyte>(c & 0xFF), static_cast<GLubyte>((c >> 8) & 0xFF),
               static_cast<GLubyte>((c >> 16) & 0xFF));
}

// Fills both faces without culling, or front faces only with back faces culled.
void setFaces(bool twoSided) {
    if (twoSided) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_CULL_FACE);
    } else {
        // The polygon mode of the back faces can stay as it was, since they are culled.
        glPolygonMode(GL_FRONT, GL_FILL);
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
    }
}

void bothFacesNoCull() {
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void triangles(const entitygeom::MeshView& m, bool markedOnly) {
    const std::vector<char> marked = markedOnly ? m.markedFlags() : std::vector<char>();
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 0; i < m.faces->size(); ++i) {
        const TriFace& t = (*m.faces)[i];
        // markedOnly has to be tested first: without it `marked` is empty and may not be indexed.
        if (markedOnly && !marked[i]) continue;
        // One normal serves all three corners, because GL keeps it current until the next call;
        // each triangle has a single flat normal.
        glNormal3f(t.normal.x, t.normal.y, t.normal.z);
        for (int32_t v : t.v) {
            const Float3& p = (*m.vertices)[v].p;
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();
}

void lines(const entitygeom::MeshView& m, entitygeom::EdgeKind kind) {
    const std::vector<std::pair<int32_t, int32_t>> edges = entitygeom::CollectEdges(m, kind);
    if (edges.empty()) return;
    glBegin(GL_LINES);
    for (const auto& [a, b] : edges) {
        const Float3& p = (*m.vertices)[a].p;
        const Float3& q = (*m.vertices)[b].p;
        glVertex3f(p.x, p.y, p.z);
        glVertex3f(q.x, q.y, q.z);
    }
    glEnd();
}

void points(const entitygeom::MeshView& m) {
    glBegin(GL_POINTS);
    for (const TriVertex& v : *m.vertices)
        glVertex3f(v.p.x, v.p.y, v.p.z);
    glEnd();
}

// Runs `fn` on every piece of geometry the entity draws, under its matrix when it has one.
template <class Fn> void forEachMesh(const CEntity& e, Fn fn) {
    entitygeom::ForEachMesh(e, [&](const entitygeom::MeshView& m, const matrix_t* matrix) {
        if (matrix) {
            // Leaves the matrix mode at GL_MODELVIEW; the callers save GL_TRANSFORM_BIT so that
            // the old mode comes back.
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glMultMatrixf(matrix->m);
        }
        fn(m);
        if (matrix) glPopMatrix();
    });
}

} // namespace

void drawShapeTriangles(const CShape& shape) {
    entitygeom::ForEachShapeMesh(shape, [](const entitygeom::MeshView& m, const matrix_t* matrix) {
        if (matrix) {
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glMultMatrixf(matrix->m);
        }
        triangles(m, false);
        if (matrix) glPopMatrix();
    });
}

void drawTriangles(const CEntity& entity) {
    glPushAttrib(GL_TRANSFORM_BIT);
    forEachMesh(entity, [](const entitygeom::MeshView& m) { triangles(m, false); });
    glPopAttrib();
}

void drawBoundingBox(const CEntity& entity) {
    const std::vector<BoxCorner>& c = entity.boxCorners;
    // The vertex calls below index corners 0 to 7.
    if (c.size() < 8) return;
    glPushAttrib(GL_TRANSFORM_BIT);
    const auto* coil = dynamic_cast<const CEntityCoil*>(&entity);
    if (coil) {
        // The coil's box is in its pipe's own frame.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(coil->transform.m);
    }
    auto vertex = [&](int i) { glVertex3f(c[i].p.x, c[i].p.y, c[i].p.z); };
    glBegin(GL_LINE_STRIP);
    // Ten vertices make nine lines; the three pairs below complete the twelve edges.
    for (int i : {0, 1, 2, 3, 0, 4, 5, 6, 7, 4})
        vertex(i);
    glEnd();
    glBegin(GL_LINES);
    for (int i : {1, 2, 3}) {
        vertex(i);
        vertex(i + 4);
    }
    glEnd();
    if (coil) glPopMatrix();
    glPopAttrib();
}

void draw(const CEntity& e, bool edgesOnly, bool twoSided, int pass, uint32_t highlightRGB) {
    // Truncated, not rounded: 0.5 becomes 0 and draws nothing, 99.9 becomes 99 and stays
    // translucent.
    const int opacity = static_cast<int>(e.opacity);
    if (!e.visible || opacity == 0) return;
    // Each return below this line needs its own glPopAttrib; the early return above comes before
    // the push and must not pop.
    glPushAttrib(GL_ALL_ATTRIB_BITS);

    if (e.selected || e.highlighted) {
        // This branch ignores the display flags, edgesOnly and pass, and any opacity that got this
        // far counts as opaque. Colour material makes the lit surface take the highlight colour.
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        glEnable(GL_COLOR_MATERIAL);
        setFaces(twoSided);
        glEnable(GL_LIGHTING);
        // A selected entity shows through whatever was drawn before it.
        glClear(GL_DEPTH_BUFFER_BIT);
        colorRef(highlightRGB);
        forEachMesh(e, [](const entitygeom::MeshView& m) { triangles(m, false); });
        glPopAttrib();
        return;
    }

    glDisable(GL_LIGHTING);
    const int32_t f = e.displayFlags;
    // Tested before `pass`, so a fast redraw draws its edges in either pass.
    if (edgesOnly) {
        colorRef(e.color);
        forEachMesh(e, [](const entitygeom::MeshView& m) { lines(m, entitygeom::EdgeKind::Feature); });
        glPopAttrib();
        return;
    }
    if (twoSided && pass == 1) {
        glPopAttrib();
        return;
    }

    if (f & kFlagMarked) {
        // Drawn before the plain edges: under GL's default depth test, GL_LESS, a later line at
        // the same depth fails and the magenta stays.
        glColor3ub(255, 0, 255);
        forEachMesh(e, [](const entitygeom::MeshView& m) { lines(m, entitygeom::EdgeKind::MarkedOutline); });
    }
    if (f & kFlagSurfaces)
        glColor3ub(0, 0, 0);
    else
        colorRef(e.color);
    if (f & kFlagAllEdges)
        forEachMesh(e, [](const entitygeom::MeshView& m) { lines(m, entitygeom::EdgeKind::All); });
    else if (f & kFlagFeatureEdges)
        forEachMesh(e, [](const entitygeom::MeshView& m) { lines(m, entitygeom::EdgeKind::Feature); });

    if (f & kFlagMarked) {
        bothFacesNoCull();
        glColor3f(1.0f, 0.0f, 0.0f);
        forEachMesh(e, [](const entitygeom::MeshView& m) { triangles(m, true); });
    }
    if (f & kFlagVertices) {
        // The colour has to be set again, as the steps above may have left it black or red.
        colorRef(e.color);
        glPointSize(1.0f);
        forEachMesh(e, [](const entitygeom::MeshView& m) { points(m); });
    }
    // Without the surface flag, the orientation and offset flags have no effect.
    if (!(f & kFlagSurfaces)) {
        glPopAttrib();
        return;
    }

    glEnable(GL_LIGHTING);
    if (f & (kFlagFeatureEdges | kFlagAllEdges | kFlagOffsetFill)) {
        // Pushes the surfaces back so the edges drawn above stay visible on them.
        glPolygonOffset(1.0f, 1.0f);
        glEnable(GL_POLYGON_OFFSET_FILL);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    if (f & kFlagOrientation) {
        static const GLfloat front[4] = {0.4f, 0.6f, 1.0f, 0.0f};
        static const GLfloat back[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        // With colour material on, the current colour would replace the two ambient materials that
        // tell front from back.
        glDisable(GL_COLOR_MATERIAL);
        glMaterialfv(GL_FRONT, GL_AMBIENT, front);
        glMaterialfv(GL_BACK, GL_AMBIENT, back);
        bothFacesNoCull();
    } else {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        glEnable(GL_COLOR_MATERIAL);
        if (opacity >= 1 && opacity <= 99) {
            bothFacesNoCull();
            // Without depth writes, a surface drawn later behind this one still shows through it.
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Alpha is twice the opacity, so 50 gives 100 and 99 gives 198 out of 255.
            glColor4ub(static_cast<GLubyte>(e.color & 0xFF), static_cast<GLubyte>((e.color >> 8) & 0xFF),
                       static_cast<GLubyte>((e.color >> 16) & 0xFF), static_cast<GLubyte>(2 * opacity));
        } else if (opacity == 100) {
            setFaces(twoSided);
            glDepthMask(GL_TRUE);
            colorRef(e.color);
        }
    }
    forEachMesh(e, [](const entitygeom::MeshView& m) { triangles(m, false); });
    glDepthMask(GL_TRUE);
    glPopAttrib();
}

} // namespace entitydraw
