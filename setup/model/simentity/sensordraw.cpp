// The sensor list's OpenGL drawing, kept apart so the model library needs no GL.
#include "setup/model/simentity/sensor.h"

#include "platform/gl/glapi.h"

void CSensorList::draw(GLUquadric* quadric, float radius) const {
    if (quadric == nullptr) return;
    glPushAttrib(GL_CURRENT_BIT | GL_TRANSFORM_BIT); // colour and matrix mode
    glMatrixMode(GL_MODELVIEW);
    for (const auto& s : sensors_) {
        if (s->visible == 0) continue;
        if (s->current != 0)
            glColor3ub(247, 240, 90);
        else
            glColor3ub(255, 153, 51);
        glPushMatrix();
        glTranslatef(s->position.x, s->position.y, s->position.z);
        gluSphere(quadric, radius, 6, 6);
        glPopMatrix();
    }
    glPopAttrib();
}
