// The OpenGL passes of the RealShape display: the filled part of the cast capped with the
// stencil buffer, the same volume as translucent layers, the whole model translucent, the
// front lines, the feature edges and the section faces and outline. Immediate mode, one
// block per entity and primitive kind; colouring through the legend's 1-D texture, which the
// view binds.
#include <cmath>

#include "platform/gl/glapi.h"
#include "view/render/realshape/vxdata.h"
#include "view/render/realshape/vxentity.h"

namespace tn::realshape {

namespace {

// The passes set these as the specular colour to turn highlights on (white) or off (black); the
// material keeps the last one, so facets drawn next inherit it.
const GLfloat kWhite[4] = {1, 1, 1, 1};
const GLfloat kBlack[4] = {0, 0, 0, 1};

// Red sits in the lowest byte: 0x336699 gives red 0x99 = 153, green 0x66 = 102 and blue 0x33 = 51.
// Alpha has to be 0 to 255, since the cast keeps just its low eight bits.
void Colour(uint32_t rgb, int alpha) {
    glColor4ub(static_cast<GLubyte>(rgb & 0xff), static_cast<GLubyte>((rgb >> 8) & 0xff),
               static_cast<GLubyte>((rgb >> 16) & 0xff), static_cast<GLubyte>(alpha));
}

} // namespace

// ---- entity primitives ---------------------------------------------------------------------

namespace {
// Shared loop of DrawInsideFacets and DrawPartialFacets, where `pick` decides from a facet's flag
// byte. `type` adds attributes step by step: 0 sends positions, 1 adds a normal, 2 adds the legend
// coordinate as well.
template <class Pick>
void DrawFacetsWhere(const CVXEntity& e, const std::vector<uint8_t>& flags, const std::vector<float>& values,
                     const VXColorMap& map, int type, Pick pick) {
    glBegin(GL_TRIANGLES);
    const auto& pf = e.m_patch.m_facets;
    // The flags run parallel to m_facets. Facets beyond the end of the flags are left out, so
    // empty flags draw nothing.
    for (std::size_t k = 0; k < e.m_facets.size() && k < flags.size(); ++k) {
        if (!pick(flags[k])) continue;
        const tagVXCellFacet& f = e.m_facets[k];
        if (type >= 1) {
            // The normal comes from the patch facet this piece refers to, so pieces of one patch
            // facet are shaded alike.
            const tagVXPatchFacet& n = pf[static_cast<std::size_t>(f.patchFacet)];
            glNormal3f(n.nx, n.ny, n.nz);
        }
        for (int32_t v : {f.a, f.b, f.c}) {
            // Without values every vertex gets the middle of the legend, 0.5. Otherwise there must
            // be one value per entity vertex, as the index is not checked here.
            if (type == 2)
                glTexCoord1f(values.empty() ? 0.5f : map.TexCoord(values[static_cast<std::size_t>(v)]));
            const tagVXCellVertex& p = e.m_vertices[static_cast<std::size_t>(v)];
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();
}
} // namespace

// Flag 7 has all three low bits set (1 + 2 + 4). A facet with only some of them, such as 3 or 4,
// goes to DrawPartialFacets instead.
void CVXEntityData::DrawInsideFacets(int type) const {
    DrawFacetsWhere(*m_pEntity, m_facetFlags, m_vertexValues, m_surfaceMap, type,
                    [](uint8_t m) { return m == 7; });
}

// These facets are sent whole although only some of their bits are set, so the callers confine
// them with the stencil to pixels marked beforehand.
void CVXEntityData::DrawPartialFacets(int type) const {
    DrawFacetsWhere(*m_pEntity, m_facetFlags, m_vertexValues, m_surfaceMap, type,
                    [](uint8_t m) { return m != 0 && m != 7; });
}

// Isosurface and clipped facets share the `iso` buffer, so the caller has to pass the colour map
// that belongs to the range. Normals and values are stored per corner here, not per facet. An
// empty range draws nothing.
void CVXEntityData::DrawFacetRange(int type, const VXColorMap& map, const VXRange& range) const {
    glBegin(GL_TRIANGLES);
    for (int32_t r = 0; r < range.count; ++r) {
        const tagVXTmpFacet& f = m_buf->iso[range.start + r];
        for (int k = 0; k < 3; ++k) {
            if (type >= 1) glNormal3fv(f.normal[k]);
            if (type == 2) glTexCoord1f(map.TexCoord(f.value[k]));
            glVertex3fv(f.position[k]);
        }
    }
    glEnd();
}

void CVXEntityData::DrawSectionFaces(int type) const {
    if (!m_pSection || !m_pSection->active) return;
    // The faces lie in one plane, so its normal is set once and stays current for all the vertices
    // that follow.
    glNormal3d(m_pSection->plane[0], m_pSection->plane[1], m_pSection->plane[2]);
    glBegin(GL_TRIANGLES);
    for (int32_t r = 0; r < m_sectionFaces.count; ++r) {
        const tagVXTmpFacet& f = m_buf->section[m_sectionFaces.start + r];
        for (int k = 0; k < 3; ++k) {
            if (type == 2) glTexCoord1f(m_surfaceMap.TexCoord(f.value[k]));
            glVertex3fv(f.position[k]);
        }
    }
    glEnd();
}

void CVXEntityData::DrawCutLines() const {
    if (!m_pSection || !m_pSection->active) return;
    // GL refuses a width change between glBegin and glEnd, so it is set first. DrawSectionLines
    // sets none and uses the width its caller chose.
    glLineWidth(1);
    glBegin(GL_LINES);
    for (int32_t r = 0; r < m_cutLines.count; ++r) {
        const tagVXTmpEdge& e = m_buf->cut[m_cutLines.start + r];
        glVertex3fv(e.a);
        glVertex3fv(e.b);
    }
    glEnd();
}

void CVXEntityData::DrawSectionLines() const {
    if (!m_pSection || !m_pSection->active) return;
    glBegin(GL_LINES);
    for (int32_t r = 0; r < m_sectionLines.count; ++r) {
        const tagVXTmpEdge& e = m_buf->sectionFront[m_sectionLines.start + r];
        glVertex3fv(e.a);
        glVertex3fv(e.b);
    }
    glEnd();
}

// Sends the whole patch, whatever part of it is filled, because the parity counts in the stencil
// need every surface layer.
void CVXEntityData::DrawPatchPositions() const {
    m_pEntity->m_patch.Draw(0);
}

} // namespace tn::realshape

// Sets no GL state, so culling, depth, stencil and colour are the caller's. With `normals`
// non-zero each facet gets one flat normal.
void CVXTriPatch::Draw(int normals) const {
    glBegin(GL_TRIANGLES);
    for (const auto& f : m_facets) {
        if (normals) glNormal3f(f.nx, f.ny, f.nz);
        for (int32_t v : {f.a, f.b, f.c})
            glVertex3fv(m_vertices[static_cast<std::size_t>(v)].data());
    }
    glEnd();
}

void CVXTriPatch::DrawEdges() const {
    glBegin(GL_LINES);
    for (const auto& e : m_edges) {
        glVertex3fv(m_vertices[static_cast<std::size_t>(e.a)].data());
        glVertex3fv(m_vertices[static_cast<std::size_t>(e.b)].data());
    }
    glEnd();
}

namespace tn::realshape {

// ---- passes --------------------------------------------------------------------------------

template <class F> void CVXData::ForDrawable(F&& f) const {
    // Repeated calls visit the same entities in the same order, which the passes that draw the
    // same facets several times build on.
    for (const auto& d : m_entityData)
        if (d->m_bVisible && d->Entity()->m_nType == 1 && d->IsEvaluated()) f(*d);
}

// Takes the four viewport corners back to model space at two depths, through the matrices current
// at the call. It has to run again after a change of view, before DrawCapped draws the two quads.
void CVXData::ComputeFrustumCorners() {
    GLfloat range[2];
    GLdouble projection[16], modelview[16];
    GLint viewport[4];
    glGetFloatv(GL_DEPTH_RANGE, range);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The depths are pulled in by 1 % so that rounding does not clip the quads away at the near
    // and far planes. A range of 0 to 1 gives 0.01 and 0.99; a reversed range of 1 to 0 gives 0.99
    // and 0.01.
    const double n = range[0], f = range[1], d = std::fabs(f - n) * 0.01;
    const double nearDepth = f > n ? n + d : n - d, farDepth = f > n ? f - d : f + d;
    const double w = viewport[2], h = viewport[3];
    // The corners go round the viewport, the order GL_QUADS needs for a rectangle that does not
    // cross itself.
    const double px[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int c = 0; c < 4; ++c) {
        GLdouble x, y, z;
        gluUnProject(px[c][0] + viewport[0], px[c][1] + viewport[1], nearDepth, modelview, projection,
                     viewport, &x, &y, &z);
        m_nearCorners[c][0] = static_cast<float>(x);
        m_nearCorners[c][1] = static_cast<float>(y);
        m_nearCorners[c][2] = static_cast<float>(z);
        gluUnProject(px[c][0] + viewport[0], px[c][1] + viewport[1], farDepth, modelview, projection,
                     viewport, &x, &y, &z);
        m_farCorners[c][0] = static_cast<float>(x);
        m_farCorners[c][1] = static_cast<float>(y);
        m_farCorners[c][2] = static_cast<float>(z);
    }
}

// Works in three stages: find the depth of the cap without colour, colour the isosurface exactly
// at that depth, then draw the rest of the volume with the ordinary depth test. Each stage relies
// on the depth buffer the one before it left.
void CVXData::DrawCapped(int skip, int singleColor, uint32_t color) {
    if (m_entityData.empty() || !AnyVisibleCast() || skip) return;
    const bool section = m_pSection && m_pSection->active;
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
    glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_LIGHTING);
    glEnable(GL_STENCIL_TEST);
    // The cap: where an odd number of surface layers lies in front of the near (behind the
    // far) plane, the inside of the cast reaches the clip plane; its depth goes there.
    for (int i = 0; i < 2; ++i) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDepthMask(GL_TRUE);
        // Round 0 keeps the nearest front-facing isosurface. Round 1 looks for the farthest,
        // starting from the near quad's depth that round 0 wrote.
        glDepthFunc(i == 0 ? GL_LESS : GL_GREATER);
        // In round 0 the stencil is clear and all pixels pass. In round 1 it still holds round 0's
        // parity, so pixels already found inside keep their depth; the stencil must therefore not
        // be cleared before this draw.
        glStencilFunc(GL_EQUAL, 0, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        ForDrawable([&](const CVXEntityData& d) { d.DrawFacetRange(0, d.m_isoMap, d.m_surfaceIso); });
        // The section plane would cut surface layers away and so falsify the parity count.
        if (section) glDisable(GL_CLIP_PLANE0);
        if (i == 1) glClear(GL_STENCIL_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_FALSE);
        glStencilFunc(GL_ALWAYS, 1, 1);
        // Each layer nearer than the stored depth flips the bit: two layers give 0, 1, 0
        // (outside), three end at 1 (inside). Depth writes are off so that layers do not hide one
        // another, and the count only means inside if the patch is closed.
        glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
        ForDrawable([&](const CVXEntityData& d) { d.DrawPatchPositions(); });
        // Pixels outside take the quad's depth: the near one in round 0, so that GL_GREATER can
        // find something behind it, the far one in round 1, so that the later GL_LESS draws are
        // not blocked.
        glStencilFunc(GL_EQUAL, 0, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glDepthFunc(GL_ALWAYS);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        const float(*quad)[3] = i == 0 ? m_nearCorners : m_farCorners;
        glBegin(GL_QUADS);
        for (int c = 0; c < 4; ++c)
            glVertex3fv(quad[c]);
        glEnd();
        if (section) glEnable(GL_CLIP_PLANE0);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    int type = 2;
    if (singleColor) {
        glDisable(GL_TEXTURE_1D);
        Colour(color, 128);
        type = 1;
    } else {
        glEnable(GL_TEXTURE_1D);
        Colour(0xffffff, 128);
    }
    // Only fragments at exactly the stored depth are coloured, so this must send the same range
    // with the same culling and transform as the depth rounds.
    glDepthFunc(GL_EQUAL);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glMaterialfv(GL_FRONT, GL_SPECULAR, kWhite);
    ForDrawable([&](const CVXEntityData& d) { d.DrawFacetRange(type, d.m_isoMap, d.m_surfaceIso); });
    glMaterialfv(GL_FRONT, GL_SPECULAR, kBlack);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_LIGHTING);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    ForDrawable([&](const CVXEntityData& d) {
        d.DrawInsideFacets(type);
        d.DrawFacetRange(type, d.m_surfaceMap, d.m_clipped);
    });
    glMaterialfv(GL_FRONT, GL_SPECULAR, kWhite);
    ForDrawable([&](const CVXEntityData& d) { d.DrawFacetRange(type, d.m_isoMap, d.m_innerIso); });
    glMaterialfv(GL_FRONT, GL_SPECULAR, kBlack);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_LIGHTING);
    glEnable(GL_STENCIL_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // Back faces that still pass the depth test show where no front of the volume covers them.
    // Those pixels are marked, and the partial facets are painted there only.
    glCullFace(GL_FRONT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    ForDrawable([&](const CVXEntityData& d) {
        d.DrawInsideFacets(0);
        d.DrawFacetRange(0, d.m_surfaceMap, d.m_clipped);
        d.DrawFacetRange(0, d.m_isoMap, d.m_innerIso);
    });
    glEnable(GL_LIGHTING);
    if (!singleColor) glEnable(GL_TEXTURE_1D);
    glCullFace(GL_BACK);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    ForDrawable([&](const CVXEntityData& d) { d.DrawPartialFacets(type); });
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_TEXTURE_1D);
}

// Blends the volume in four steps, back faces before front faces, because this blend function
// needs the farther colour in place first.
void CVXData::DrawLayered(float a, float b, int skip, uint32_t color) {
    if (m_entityData.empty() || !AnyVisibleCast() || skip == 1) return;
    // Sets the stencil to 1 wherever the volume covers a pixel, at any depth. It leaves culling
    // and the depth test on, so callers choose their culling after it.
    auto mark = [&] {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glStencilFunc(GL_ALWAYS, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        ForDrawable([&](const CVXEntityData& d) {
            d.DrawInsideFacets(0);
            d.DrawFacetRange(0, d.m_surfaceMap, d.m_clipped);
        });
        ForDrawable([&](const CVXEntityData& d) { d.DrawFacetRange(0, d.m_isoMap, d.m_innerIso); });
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
    };
    auto layer = [&](float alpha) {
        glStencilFunc(GL_EQUAL, 1, 1);
        // The first fragment to pass sets the pixel back to 0, so overlapping facets blend once
        // per layer and not several times. An alpha of 0.5 becomes 127.
        glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
        Colour(color, static_cast<int>(alpha * 255));
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
        ForDrawable([&](const CVXEntityData& d) {
            d.DrawInsideFacets(1);
            d.DrawFacetRange(1, d.m_surfaceMap, d.m_clipped);
        });
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kWhite);
        ForDrawable([&](const CVXEntityData& d) { d.DrawFacetRange(1, d.m_isoMap, d.m_innerIso); });
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
        ForDrawable([&](const CVXEntityData& d) { d.DrawFacetRange(1, d.m_isoMap, d.m_surfaceIso); });
        glStencilFunc(GL_EQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
        ForDrawable([&](const CVXEntityData& d) { d.DrawPartialFacets(1); });
    };
    float first, second;
    LayerAlphas(a, b, first, second);
    glEnable(GL_POLYGON_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClear(GL_STENCIL_BUFFER_BIT);
    mark();
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    // Alpha 0 leaves the colours as they are; this layer only fills the depth buffer.
    layer(0.0f);
    // Culling GL_FRONT draws the back faces and culling GL_BACK the front faces. Within a pair the
    // first step ignores the stored depth and replaces it, and the second accepts only what is at
    // that depth or nearer.
    const struct {
        bool cull;
        GLenum face;
        GLenum depth;
        float alpha;
    } steps[4] = {{true, GL_FRONT, GL_ALWAYS, first},
                  {true, GL_FRONT, GL_LEQUAL, second},
                  {true, GL_BACK, GL_ALWAYS, first},
                  {false, GL_BACK, GL_LEQUAL, second}};
    for (const auto& s : steps) {
        // The previous layer zeroed the pixels it painted, so the mask is built afresh for each
        // step.
        glClear(GL_STENCIL_BUFFER_BIT);
        mark();
        glEnable(GL_BLEND);
        if (s.cull) {
            glEnable(GL_CULL_FACE);
            glCullFace(s.face);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glDepthFunc(s.depth);
        layer(s.alpha);
    }
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Lays down depth first and then blends only fragments at that depth, so hidden layers do not show
// through. It takes all visible entities, not just those ForDrawable selects, and does not clear
// the depth buffer, so nearer things drawn before still hide the model.
void CVXData::DrawTranslucentModel(uint32_t color, int alpha) {
    if (m_entityData.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthFunc(GL_LESS);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const auto& d : m_entityData)
        if (d->m_bVisible) d->DrawPatchPositions();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glMaterialfv(GL_FRONT, GL_SPECULAR, kBlack);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    // Draw(1) sends the same vertices as the depth pass, which is what makes the depths match
    // exactly.
    glDepthFunc(GL_EQUAL);
    Colour(color, alpha);
    for (const auto& d : m_entityData)
        if (d->m_bVisible) d->Entity()->m_patch.Draw(1);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glMaterialfv(GL_FRONT, GL_SPECULAR, kBlack);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
}

// Leaves lighting and culling off on return; only the line width and smoothing are put back.
void CVXData::DrawFrontLines(uint32_t color, float width, int smooth) {
    if (m_entityData.empty() || !AnyVisibleCast()) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    if (smooth) glEnable(GL_LINE_SMOOTH);
    Colour(color, 255);
    glLineWidth(width);
    ForDrawable([&](const CVXEntityData& d) {
        glBegin(GL_LINES);
        for (int32_t r = 0; r < d.m_frontLines.count; ++r) {
            const tagVXTmpEdge& e = m_buffers.front[d.m_frontLines.start + r];
            glVertex3fv(e.a);
            glVertex3fv(e.b);
        }
        glEnd();
    });
    glLineWidth(1);
    if (smooth) glDisable(GL_LINE_SMOOTH);
}

void CVXData::DrawMeshLines(uint32_t color) {
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    Colour(color, 255);
    // The lines are tested against depth but do not write it, so they cannot hide what is drawn
    // later.
    glDepthMask(GL_FALSE);
    for (const auto& d : m_entityData)
        if (d->m_bVisible) d->Entity()->m_patch.DrawEdges();
    glDepthMask(GL_TRUE);
}

void CVXData::DrawSectionFaces(int faces, int lines, uint32_t lineColor, float lineWidth, int smooth,
                               int singleColor, uint32_t faceColor) {
    if (!m_pSection || !m_pSection->active) return;
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    // With the depth test on, hidden layers would not flip the bit and the parity would be wrong.
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // With clip plane 0 on, the stencil bit is 1 where an odd number of surface layers lies
    // on the kept side: inside the solid at the plane.
    ForDrawable([&](const CVXEntityData& d) { d.DrawPatchPositions(); });
    // The faces lie in the clip plane itself, where rounding could clip parts of them away.
    glDisable(GL_CLIP_PLANE0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    ForDrawable([&](const CVXEntityData& d) {
        if (faces) {
            if (singleColor) {
                glDisable(GL_TEXTURE_1D);
                Colour(faceColor, 255);
            } else {
                glEnable(GL_TEXTURE_1D);
                Colour(0xffffff, 255);
            }
            d.DrawSectionFaces(singleColor ? 1 : 2);
        }
        glDisable(GL_TEXTURE_1D);
        if (lines) {
            if (smooth) glEnable(GL_LINE_SMOOTH);
            Colour(lineColor, 255);
            glLineWidth(lineWidth);
            d.DrawSectionLines();
            glLineWidth(1);
            if (smooth) glDisable(GL_LINE_SMOOTH);
        }
    });
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_CLIP_PLANE0);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_1D);
}

// Draws the cut lines of visible type 1 entities without asking whether they are evaluated, unlike
// ForDrawable. The clip plane is off meanwhile because the lines lie in it.
void CVXData::DrawSectionOutline(uint32_t color) {
    if (!m_pSection || !m_pSection->active) return;
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CLIP_PLANE0);
    Colour(color, 255);
    for (const auto& d : m_entityData)
        if (d->m_bVisible && d->Entity()->m_nType == 1) d->DrawCutLines();
    glEnable(GL_LIGHTING);
    glEnable(GL_CLIP_PLANE0);
}

} // namespace tn::realshape
