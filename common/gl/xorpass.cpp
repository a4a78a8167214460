#include "common/gl/xorpass.h"

#include "platform/gl/glapi.h"

void PushWindowSpace(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void PopWindowSpace() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void BeginXorPass(int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    PushWindowSpace(width, height);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

void EndXorPass() {
    glFlush();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    PopWindowSpace();
}
