// Drawing of boundary gates into the current GL context (Qt-free).
#include "setup/model/gates/gate.h"

#include "common/gl/axistriad.h"
#include "platform/gl/glapi.h"

namespace {

void statusColour(int32_t status) {
    switch (status) {
    case kGateUnused:
        glColor3ub(178, 128, 128);
        break;
    case kGateInletPicked:
    case kGateOutletPicked:
        glColor3ub(255, 255, 0);
        break;
    default:
        glColor3ub(255, 255, 255);
        break;
    }
}

} // namespace

// Red quads for the faces near the pour point go out before the whole patch, so those faces are
// issued twice at the same depth. With depth testing on and GL's default GL_LESS, the first colour
// drawn stays visible; swapping the two loops would hide the red.
void CGate::draw(CAxis& axis, float size) const {
    if (!hasMesh() || attached != 0) return;
    if (status != kGateUnused) {
        glPushMatrix();
        glTranslatef(pourPoint.x, pourPoint.y, pourPoint.z);
        // The triad belongs to the caller, so its colour mode is put back after the draw.
        const int32_t previous = axis.colorMode;
        axis.SetColorMode(1);
        axis.Draw(size, 0);
        axis.SetColorMode(previous);
        glPopMatrix();
    }
    const auto nv = static_cast<int32_t>(vertices->size());
    auto quad = [&](const COrthoFace& face) {
        // All four indices are checked before the first glVertex3f, because GL_QUADS groups
        // vertices by four and a partly emitted face would shift every later quad.
        for (int32_t v : face.v)
            if (v < 0 || v >= nv) return;
        const Float3 n = GateDirectionNormal(face.dir);
        glNormal3f(n.x, n.y, n.z);
        for (int32_t v : face.v) {
            const Float3& p = (*vertices)[size_t(v)];
            glVertex3f(p.x, p.y, p.z);
        }
    };
    glBegin(GL_QUADS);
    if (directPour != 0 && status != kGateUnused) {
        glColor3f(1.0f, 0.0f, 0.0f);
        for (int32_t fi : *faceList)
            if (fi >= 0 && size_t(fi) < faces->size()) {
                const COrthoFace& face = (*faces)[size_t(fi)];
                const Float3 c = faceCentre(face);
                // Squared lengths are compared, which spares a root: offsets 3, 4, 0 give 25,
                // inside a radius of 5 since the limit counts as inside.
                const float dx = c.x - pourPoint.x, dy = c.y - pourPoint.y, dz = c.z - pourPoint.z;
                if (dx * dx + dy * dy + dz * dz <= pourRadius * pourRadius) quad(face);
            }
    }
    statusColour(status);
    for (int32_t fi : *faceList)
        if (fi >= 0 && size_t(fi) < faces->size()) quad((*faces)[size_t(fi)]);
    glEnd();
}

void CGate::drawForPicking() const {
    if (!hasMesh() || attached != 0) return;
    const auto nv = static_cast<int32_t>(vertices->size());
    // The name must be loaded before glBegin, as GL rejects glLoadName inside a begin/end pair. It
    // also needs a name already on the stack, which the caller has to push.
    glLoadName(static_cast<GLuint>(number));
    glBegin(GL_QUADS);
    for (int32_t fi : *faceList) {
        if (fi < 0 || size_t(fi) >= faces->size()) continue;
        const COrthoFace& face = (*faces)[size_t(fi)];
        bool ok = true;
        for (int32_t v : face.v)
            ok = ok && v >= 0 && v < nv;
        if (!ok) continue;
        for (int32_t v : face.v) {
            const Float3& p = (*vertices)[size_t(v)];
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();
}
