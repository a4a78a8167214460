// Drawing of the mesh, the mesh settings' boxes and the mesh blocks in plain GL 1.1 into the
// current context (the view makes its context current first). Every function restores the
// line width, point size and colour it changes where the caller relies on them.
#include "setup/mesh/meshdraw.h"

#include "platform/gl/glapi.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/values/preference.h"

#include <cmath>

namespace {

// Red sits in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
void Colour(uint32_t rgb) {
    glColor3ub(GLubyte(rgb & 0xFF), GLubyte((rgb >> 8) & 0xFF), GLubyte((rgb >> 16) & 0xFF));
}

void Vertex(const SurfaceNode& n) {
    glVertex3f(n.x, n.y, n.z);
}

// The twelve edges of a box as a line list.
void BoxEdges(const float mn[3], const float mx[3]) {
    const float x[2] = {mn[0], mx[0]}, y[2] = {mn[1], mx[1]}, z[2] = {mn[2], mx[2]};
    // Each of the four (a, b) passes adds one edge along x, one along y and one along z, 12 in
    // all.
    glBegin(GL_LINES);
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            glVertex3f(x[0], y[a], z[b]);
            glVertex3f(x[1], y[a], z[b]);
            glVertex3f(x[a], y[0], z[b]);
            glVertex3f(x[a], y[1], z[b]);
            glVertex3f(x[a], y[b], z[0]);
            glVertex3f(x[a], y[b], z[1]);
        }
    glEnd();
}

// The closed outline of face f (-X, +X, -Y, +Y, -Z, +Z) of a box.
void FaceOutline(const float mn[3], const float mx[3], int f) {
    // Faces come in pairs per axis, the even one at the minimum. Face 3 gives axis 1 at mx[1],
    // with u = 2 and v = 0.
    const int axis = f / 2;
    const float fixedAt = (f % 2 == 0) ? mn[axis] : mx[axis];
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    // Read together, the two arrays walk round the rectangle changing one coordinate per step, so
    // the closed loop has no diagonal.
    const float us[4] = {mn[u], mx[u], mx[u], mn[u]}, vs[4] = {mn[v], mn[v], mx[v], mx[v]};
    glBegin(GL_LINE_LOOP);
    for (int q = 0; q < 4; ++q) {
        float p[3];
        p[axis] = fixedAt;
        p[u] = us[q];
        p[v] = vs[q];
        glVertex3fv(p);
    }
    glEnd();
}

void ToArray(const Float3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

} // namespace

// ---- the mesh -------------------------------------------------------------------------------

void COrthoMesh::drawEntityFaces(int32_t number) const {
    if (entityPool == nullptr || entityPool->findById(number) == nullptr) return;
    // The entity number is the index into entityFaces, so a number without a list draws nothing.
    if (number < 0 || size_t(number) >= entityFaces.size()) return;
    glBegin(GL_QUADS);
    for (uint32_t id : entityFaces[size_t(number)]) {
        const SurfaceFace& f = surfaceFaces[id];
        glNormal3fv(kDirectionNormals[f.direction]);
        for (uint32_t n : f.node)
            Vertex(surfaceNodes[n]);
    }
    glEnd();
}

// Unlike drawEntityFaces, this needs no entity pool; a number outside entityEdges draws nothing.
void COrthoMesh::drawEntityEdges(int32_t number) const {
    if (number < 0 || size_t(number) >= entityEdges.size()) return;
    glBegin(GL_LINES);
    for (uint32_t id : entityEdges[size_t(number)]) {
        Vertex(surfaceNodes[outlineEdges[id].a]);
        Vertex(surfaceNodes[outlineEdges[id].b]);
    }
    glEnd();
}

void COrthoMesh::drawEntityFaceOutlines(int32_t number) const {
    if (entityPool == nullptr || entityPool->findById(number) == nullptr) return;
    if (number < 0 || size_t(number) >= entityFaces.size()) return;
    glBegin(GL_LINES);
    for (uint32_t id : entityFaces[size_t(number)]) {
        const SurfaceFace& f = surfaceFaces[id];
        glNormal3fv(kDirectionNormals[f.direction]);
        for (int q = 0; q < 4; ++q) {
            Vertex(surfaceNodes[f.node[q]]);
            // The modulo joins the last corner back to the first. Each face adds its own four
            // lines, so an edge shared by two faces is drawn twice.
            Vertex(surfaceNodes[f.node[(q + 1) % 4]]);
        }
    }
    glEnd();
}

// Plots both ends of each outline edge, so a node shared by several edges is plotted several times
// at the same place.
void COrthoMesh::drawEntityEdgePoints(int32_t number) const {
    if (number < 0 || size_t(number) >= entityEdges.size()) return;
    glBegin(GL_POINTS);
    for (uint32_t id : entityEdges[size_t(number)]) {
        Vertex(surfaceNodes[outlineEdges[id].a]);
        Vertex(surfaceNodes[outlineEdges[id].b]);
    }
    glEnd();
}

// Takes the first path that applies: nothing for a hidden or fully transparent entity, lit faces
// for a highlighted one, coloured edges while the view moves, nothing when just the section is
// wanted, and otherwise the lines, points and fill chosen by the bits of displayFlags.
void COrthoMesh::DrawEntityCells(const CEntity& e, int fastMoving, int clipEnabled, int sectionOnly,
                                 uint32_t highlightColor) {
    const int opacity = int(e.opacity);
    if (e.visible == 0 || opacity == 0) return;
    const int32_t number = e.id;
    if (e.highlighted != 0) {
        // Clipping can open the body and show the inside of its faces, so both sides are filled
        // and culling is off; otherwise culling is on.
        if (clipEnabled != 0) {
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glDisable(GL_CULL_FACE);
        } else {
            glPolygonMode(GL_BACK, GL_FILL);
            glEnable(GL_CULL_FACE);
        }
        glEnable(GL_LIGHTING);
        // With the depth buffer cleared, what was drawn earlier cannot hide the highlighted
        // entity.
        glClear(GL_DEPTH_BUFFER_BIT);
        Colour(highlightColor);
        drawEntityFaces(number);
        return;
    }
    glDisable(GL_LIGHTING);
    if (fastMoving != 0) {
        Colour(e.color);
        drawEntityEdges(number);
        return;
    }
    if (clipEnabled != 0 && sectionOnly == 1) return;
    const int32_t style = e.displayFlags;
    // Bit 1 asks for filled faces. Lines over a fill are black to stand out from it; without a
    // fill they carry the entity colour themselves.
    if (style & 1)
        glColor3ub(0, 0, 0);
    else
        Colour(e.color);
    // Bit 4 wins over bit 2, so a style with both draws the face outlines and not the edges as
    // well.
    if (style & 4)
        drawEntityFaceOutlines(number);
    else if (style & 2)
        drawEntityEdges(number);
    if (style & 8) {
        Colour(e.color);
        glPointSize(1.0f);
        drawEntityEdgePoints(number);
    }
    if ((style & 1) == 0) return;
    // Remembered because the fill below switches the offset on or off to suit this entity, and the
    // setting found here is put back at the end.
    const GLboolean offsetWasOn = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_LIGHTING);
    // Lines lie in the same planes as the filled faces; the polygon offset shifts the fill in
    // depth so that the two do not compete for the same pixels.
    if (style & (2 | 4 | 0x100000))
        glEnable(GL_POLYGON_OFFSET_FILL);
    else
        glDisable(GL_POLYGON_OFFSET_FILL);
    if (opacity >= 1 && opacity <= 99) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Alpha is twice the opacity, so 50 gives 100 out of 255 and 99 gives 198. An opacity of
        // 100 takes the opaque branch instead.
        glColor4ub(GLubyte(e.color & 0xFF), GLubyte((e.color >> 8) & 0xFF), GLubyte((e.color >> 16) & 0xFF),
                   GLubyte(2 * opacity));
    } else if (opacity == 100) {
        if (clipEnabled != 0) {
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glDisable(GL_CULL_FACE);
        } else {
            glPolygonMode(GL_BACK, GL_FILL);
            glEnable(GL_CULL_FACE);
        }
        Colour(e.color);
    }
    drawEntityFaces(number);
    if (offsetWasOn)
        glEnable(GL_POLYGON_OFFSET_FILL);
    else
        glDisable(GL_POLYGON_OFFSET_FILL);
}

void COrthoMesh::drawSegments() const {
    // Part 0 is skipped here and in both loops, so a list with a single part has nothing to draw.
    if (castParts.size() < 2) return;
    GLfloat width = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glLineWidth(4.0f);
    glColor3ub(255, 255, 153);
    for (size_t p = 1; p < castParts.size(); ++p) {
        const float* a = castParts[p].min;
        const float* b = castParts[p].max;
        // Ten points give nine of the twelve edges: the rectangle at the minimum z, one upright,
        // and the rectangle at the maximum z.
        glBegin(GL_LINE_STRIP);
        glVertex3f(a[0], a[1], a[2]);
        glVertex3f(b[0], a[1], a[2]);
        glVertex3f(b[0], b[1], a[2]);
        glVertex3f(a[0], b[1], a[2]);
        glVertex3f(a[0], a[1], a[2]);
        glVertex3f(a[0], a[1], b[2]);
        glVertex3f(b[0], a[1], b[2]);
        glVertex3f(b[0], b[1], b[2]);
        glVertex3f(a[0], b[1], b[2]);
        glVertex3f(a[0], a[1], b[2]);
        glEnd();
    }
    // Adds the three uprights that the strips leave out, in one batch for all the parts.
    glBegin(GL_LINES);
    for (size_t p = 1; p < castParts.size(); ++p) {
        const float* a = castParts[p].min;
        const float* b = castParts[p].max;
        glVertex3f(b[0], a[1], a[2]);
        glVertex3f(b[0], a[1], b[2]);
        glVertex3f(b[0], b[1], a[2]);
        glVertex3f(b[0], b[1], b[2]);
        glVertex3f(a[0], b[1], a[2]);
        glVertex3f(a[0], b[1], b[2]);
    }
    glEnd();
    glLineWidth(width);
}

// Fills sectionCells with i, j, k triples of the visible cells cut by the plane p[0]x + p[1]y +
// p[2]z + p[3] = 0. The list is kept while the same four numbers arrive, compared exactly.
void COrthoMesh::updateSectionCells(const float p[4]) {
    if (p[0] == sectionPlane[0] && p[1] == sectionPlane[1] && p[2] == sectionPlane[2] && p[3] == sectionPlane[3])
        return;
    sectionCells.clear();
    sectionCells.reserve(10000);
    for (int q = 0; q < 4; ++q)
        sectionPlane[q] = p[q];
    if (!cells.empty()) {
        for (int32_t i = 0; i < n[0]; ++i)
            for (int32_t j = 0; j < n[1]; ++j)
                for (int32_t k = 0; k < n[2]; ++k) {
                    const int32_t v = cellAt(i, j, k);
                    if (v == 0) continue;
                    const CEntity* e = entityPool != nullptr ? entityPool->findById(v) : nullptr;
                    if (e == nullptr || e->visible == 0) continue;
                    int above = 0;
                    for (int c = 0; c < 8; ++c) {
                        // The bits of c pick the corner: bit 0 steps in x, bit 1 in y, bit 2 in z.
                        // So c = 5 is the corner at i + 1, j, k + 1.
                        const float x = node[0][size_t(i + (c & 1))], y = node[1][size_t(j + ((c >> 1) & 1))],
                                    z = node[2][size_t(k + (c >> 2))];
                        above += p[0] * x + p[1] * y + p[2] * z + p[3] > 0.0f ? 1 : 0;
                    }
                    // A cut cell has corners on both sides. A corner on the plane itself does not
                    // count as above, so a plane along a shared cell wall picks one neighbour, not
                    // both: for x - 5 = 0, cell 4..5 has 0 corners above and is skipped, while
                    // cell 5..6 has 4 and is taken.
                    if (above == 0 || above == 8) continue;
                    sectionCells.push_back(int16_t(i));
                    sectionCells.push_back(int16_t(j));
                    sectionCells.push_back(int16_t(k));
                }
    }
    // Ends the list for the drawing loops, which stop at a negative i; it is added even when no
    // cell was cut.
    sectionCells.push_back(-1);
}

void COrthoMesh::drawSectionCells(const float plane[4], int outline) {
    // Must come first, since the loops below read the list it builds for this plane.
    updateSectionCells(plane);
    glEnable(GL_LIGHTING);
    // Gives the corners of the cell whose triple starts at the given position and returns the
    // cell's value, which serves as the entity number.
    auto box = [this](size_t at, float mn[3], float mx[3]) {
        const int32_t i = sectionCells[at], j = sectionCells[at + 1], k = sectionCells[at + 2];
        mn[0] = node[0][size_t(i)];
        mx[0] = node[0][size_t(i) + 1];
        mn[1] = node[1][size_t(j)];
        mx[1] = node[1][size_t(j) + 1];
        mn[2] = node[2][size_t(k)];
        mx[2] = node[2][size_t(k) + 1];
        return cellAt(i, j, k);
    };
    uint32_t current = 0;
    bool first = true;
    glBegin(GL_QUADS);
    for (size_t at = 0; at + 2 < sectionCells.size() && sectionCells[at] >= 0; at += 3) {
        float mn[3], mx[3];
        const int32_t v = box(at, mn, mx);
        const CEntity* e = entityPool != nullptr ? entityPool->findById(v) : nullptr;
        const uint32_t colour = e != nullptr ? e->color : 0;
        // The colour is sent again when it changes between cells. first is needed because black,
        // 0, is also the initial value of current.
        if (first || colour != current) {
            Colour(colour);
            current = colour;
            first = false;
        }
        for (int f = 0; f < 6; ++f) {
            glNormal3fv(kDirectionNormals[f]);
            const int axis = f / 2;
            // Same corner scheme as FaceOutline, but as four vertices of a quad inside the one
            // open glBegin.
            const float at3 = (f % 2 == 0) ? mn[axis] : mx[axis];
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            const float us[4] = {mn[u], mx[u], mx[u], mn[u]}, ws[4] = {mn[w], mn[w], mx[w], mx[w]};
            for (int q = 0; q < 4; ++q) {
                float pt[3];
                pt[axis] = at3;
                pt[u] = us[q];
                pt[w] = ws[q];
                glVertex3fv(pt);
            }
        }
    }
    glEnd();
    if (outline != 1) return;
    // Lighting goes off so that the outlines come out plain black, and it stays off on return.
    glDisable(GL_LIGHTING);
    glColor3ub(0, 0, 0);
    for (size_t at = 0; at + 2 < sectionCells.size() && sectionCells[at] >= 0; at += 3) {
        float mn[3], mx[3];
        box(at, mn, mx);
        BoxEdges(mn, mx);
    }
}

// ---- mesh settings --------------------------------------------------------------------------

void DrawMeshBoxes(const CMeshData& data) {
    const int32_t displayFlags = data.displayFlags;
    GLfloat saved[4];
    // Read with all four components, so that the restore at the end brings back the alpha as well.
    glGetFloatv(GL_CURRENT_COLOR, saved);
    const bool onWhite = CPreference::Instance().outlinesOnWhite();
    auto faces = [&](const Float3& mnV, const Float3& mxV) {
        float mn[3], mx[3];
        ToArray(mnV, mn);
        ToArray(mxV, mx);
        GLfloat width = 1.0f;
        glGetFloatv(GL_LINE_WIDTH, &width);
        glLineWidth(2.0f);
        if (onWhite)
            glColor3f(0.2f, 0.2f, 0.2f);
        else
            glColor3f(1.0f, 1.0f, 1.0f);
        for (int f = 0; f < 6; ++f)
            if (displayFlags & (256 << f)) FaceOutline(mn, mx, f);
        glLineWidth(width);
    };
    auto edges = [](const Float3& mnV, const Float3& mxV, int r, int g, int b) {
        float mn[3], mx[3];
        ToArray(mnV, mn);
        ToArray(mxV, mx);
        glColor3ub(GLubyte(r), GLubyte(g), GLubyte(b));
        BoxEdges(mn, mx);
    };
    if (displayFlags & 4) faces(data.appliedMin, data.appliedMax);
    if (displayFlags & 8) faces(data.previewDomainMin, data.previewDomainMax);
    if (displayFlags & 2) edges(data.domainMin, data.domainMax, 100, 215, 150);
    if (displayFlags & 8) edges(data.previewDomainMin, data.previewDomainMax, 180, 215, 150);
    if (displayFlags & 1) edges(data.moldMin, data.moldMax, 180, 165, 80);
    if (displayFlags & 4) edges(data.appliedMin, data.appliedMax, 180, 215, 150);
    if (displayFlags & 16) edges(data.modelMin, data.modelMax, 255, 235, 205);
    glColor4fv(saved);
}

// ---- mesh blocks ----------------------------------------------------------------------------

void CMeshBlock::draw(const float dmin[3], const float dmax[3], bool drawPicked) const {
    GLfloat width = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glLineWidth(3.0f);
    float mn[3] = {dmin[0], dmin[1], dmin[2]}, mx[3] = {dmax[0], dmax[1], dmax[2]};
    // start and end are measured from the domain minimum: with a minimum of 5, a block 2..4 is
    // drawn from 7 to 9. The other two axes keep the full domain.
    mn[axis] = dmin[axis] + start;
    mx[axis] = dmin[axis] + end;
    BoxEdges(mn, mx);
    glLineWidth(width);
    if (showCells != 0) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        // One rectangle across the whole domain per node, so n cells show n + 1 of them. The order
        // of the nodes does not matter here, so a block stored from end to start looks right too.
        for (float nd : nodes) {
            glBegin(GL_LINE_LOOP);
            const float us[4] = {dmin[u], dmax[u], dmax[u], dmin[u]}, vs[4] = {dmin[v], dmin[v], dmax[v], dmax[v]};
            for (int q = 0; q < 4; ++q) {
                float p[3];
                p[axis] = dmin[axis] + nd;
                p[u] = us[q];
                p[v] = vs[q];
                glVertex3fv(p);
            }
            glEnd();
        }
    }
    if (drawPicked && fixed != 0) {
        GLfloat size = 1.0f;
        glGetFloatv(GL_POINT_SIZE, &size);
        glPointSize(6.0f);
        // The colour stays yellow after this, so a caller that draws more has to set its own
        // colour again.
        glColor3ub(255, 255, 0);
        glBegin(GL_POINTS);
        // Picked points are used as they are, without adding the domain minimum.
        glVertex3fv(pickedPoints[0]);
        glVertex3fv(pickedPoints[1]);
        glEnd();
        glPointSize(size);
    }
}

void CTnBlock::drawCurrentBlock() const {
    // The axis is checked before it indexes currentBlock and axisBlocks.
    if (displayOn == 0 || currentAxis < 0 || currentAxis > 2) return;
    const CMeshBlock* cur = currentBlock[currentAxis];
    if (cur == nullptr) return;
    if (CPreference::Instance().outlinesOnWhite())
        glColor3f(0.2f, 0.2f, 0.2f);
    else
        glColor3f(1.0f, 1.0f, 1.0f);
    cur->draw(domainMin, domainMax, true);
    const auto& list = axisBlocks[currentAxis];
    // Set after the current block, whose picked points may have changed the colour. The other
    // blocks follow in three passes, one colour each: failed ones with state 0 in red, then the
    // remaining blocks that are not fixed, then the fixed ones.
    glColor3ub(255, 0, 0);
    for (const auto& b : list)
        if (b.get() != cur && b->fixed == 0 && b->state == 0) b->draw(domainMin, domainMax, false);
    glColor3ub(140, 176, 176);
    for (const auto& b : list)
        if (b.get() != cur && b->fixed == 0 && b->state != 0) b->draw(domainMin, domainMax, false); // red stays red
    glColor3ub(90, 120, 176);
    for (const auto& b : list)
        if (b.get() != cur && b->fixed != 0) b->draw(domainMin, domainMax, false);
}
