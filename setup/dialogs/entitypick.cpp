/*
 * Gives pickable points of an entity their own OpenGL selection names and later turns a name that
 * was hit back into its point. drawPointsForPicking stores the name ranges in the entity and its
 * shapes; getPickedPoint subtracts a range's first name to get an index, so both depend on the
 * same order of corners and vertices. drawPoints emits the points without names.
 */
#include "setup/dialogs/entitypick.h"

#include "platform/gl/glapi.h"
#include "setup/model/entity/entity.h"

namespace entitypick {

namespace {

void namedPoint(int32_t& nameCounter, const Float3& p) {
    // glLoadName is an error between glBegin and glEnd, so a point with its own name needs a batch
    // of its own.
    glLoadName(static_cast<GLuint>(nameCounter++));
    glBegin(GL_POINTS);
    glVertex3f(p.x, p.y, p.z);
    glEnd();
}

} // namespace

void drawPointsForPicking(CEntity& entity, int32_t& nameCounter) {
    entity.firstCornerName = nameCounter;
    for (const BoxCorner& c : entity.boxCorners)
        namedPoint(nameCounter, c.p);
    entity.lastCornerName = nameCounter - 1;
    entity.firstPointName = nameCounter;
    for (auto& s : entity.shapes) {
        if (!s) continue;
        s->firstName = nameCounter;
        if (const auto* tri = dynamic_cast<const CTriMesh*>(s.get()))
            for (const TriVertex& v : tri->vertices)
                namedPoint(nameCounter, v.p);
        // A shape that is not a CTriMesh used up no names: with the counter at 20, firstName is 20
        // and lastName 19, and no name can match.
        s->lastName = nameCounter - 1;
    }
    entity.lastPointName = nameCounter - 1;
}

void drawPoints(const CEntity& entity) {
    if (!entity.visible) return;
    for (const BoxCorner& c : entity.boxCorners)
        glVertex3f(c.p.x, c.p.y, c.p.z);
    for (const auto& s : entity.shapes)
        if (const auto* tri = dynamic_cast<const CTriMesh*>(s.get()))
            for (const TriVertex& v : tri->vertices)
                glVertex3f(v.p.x, v.p.y, v.p.z);
}

bool getPickedPoint(const CEntity& entity, int32_t name, PickedPoint& point) {
    if (!entity.visible) return false;
    if (name >= entity.firstCornerName && name <= entity.lastCornerName) {
        // The corners may have been rebuilt since the names were handed out.
        const auto i = static_cast<std::size_t>(name - entity.firstCornerName);
        if (i >= entity.boxCorners.size()) return false;
        point.p = entity.boxCorners[i].p;
        point.value = entity.boxCorners[i].corner;
        return true;
    }
    for (const auto& s : entity.shapes) {
        if (!s || name < s->firstName || name > s->lastName) continue;
        const auto* tri = dynamic_cast<const CTriMesh*>(s.get());
        // With firstName 20, name 23 is vertex 3.
        const auto i = static_cast<std::size_t>(name - s->firstName);
        if (!tri || i >= tri->vertices.size()) return false;
        point.p = tri->vertices[i].p;
        point.value = tri->vertices[i].tag;
        return true;
    }
    return false;
}

} // namespace entitypick
