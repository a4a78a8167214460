#include "common/gl/overlaytext.h"

#include <string>

#include "common/gl/texfont.h"
#include "platform/base/text.h"
#include "platform/gl/glapi.h"

void COglDT::Begin() {
    leftX = 0;
    leftY = viewHeight - 1;
    rightX = viewWidth;
    rightY = viewHeight;
}

int COglDT::End() {
    leftX = leftY = rightX = rightY = 0;
    return 0;
}

void COglDT::DrawString(int x, int y, std::u16string_view text) {
    if (texText) {
        texText->DrawText(float(x), float(y), -0.98f, text, fontId);
        return;
    }
    if (text.empty()) return;
    glRasterPos2i(x, y);
    glCallLists(GLsizei(text.size()), GL_UNSIGNED_SHORT, text.data());
}

int COglDT::DrawViewportText(std::string_view utf8, int type) {
    const std::u16string text = tn::Utf8ToUtf16(utf8);
    const int m = margin, L = lineHeight, step = L + m, first = 2 * m + L;

    // The block restores everything it changes, the depth test included, whatever state
    // the caller had.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewWidth, 0, viewHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Window coordinates: independent of the scene's model-view matrix.
    glLoadIdentity();

    const int boxWidth = type == 0 ? rightX - 2 * m : columnWidth;
    const int x = type == 3 ? leftX + rightX - columnWidth - m : leftX + m;
    glTranslatef(float(x), float(leftY - first - m), 0.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);

    int tabOffset = 0;
    int localLeftY = leftY, localRightY = rightY;
    bool firstPiece = true;
    size_t pos = 0;
    for (;;) {
        const size_t lf = text.find(u'\n', pos);
        const size_t tab = text.find(u'\t', pos);
        const bool last = lf == std::u16string::npos && tab == std::u16string::npos;
        const bool tabPiece = !last && tab < lf;
        const size_t end = last ? text.size() : (tabPiece ? tab : lf);

        if (background) {
            if (tabOffset == 0) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glColor4f(0, 0, 0, 0.5f);
                glBegin(GL_QUADS);
                const float top = float(firstPiece ? first : step);
                glVertex2f(0, 0);
                glVertex2f(float(boxWidth), 0);
                glVertex2f(float(boxWidth), top);
                glVertex2f(0, top);
                glEnd();
                glDisable(GL_BLEND);
            }
            glColor3ub(255, 255, 255);
        } else {
            glColor3ub(uint8_t(textColor), uint8_t(textColor >> 8), uint8_t(textColor >> 16));
        }
        DrawString(m + tabOffset, m, std::u16string_view(text).substr(pos, end - pos));

        if (tabPiece) {
            tabOffset += tabWidth;
        } else {
            tabOffset = 0;
            glTranslatef(0.0f, float(-step), 0.0f);
            localLeftY -= step;
            localRightY -= step;
        }
        if (firstPiece) {
            localLeftY -= 3 * m;
            localRightY -= 3 * m;
            firstPiece = false;
        }
        if (last) break;
        pos = end + 1;
    }

    switch (type) {
    case 0:
        leftY = localLeftY + m;
        rightY = localRightY + m;
        break;
    case 2:
        leftX += columnWidth + m;
        rightX -= columnWidth + m;
        break;
    case 3:
        rightX -= columnWidth + m;
        break;
    default:
        break;
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib(); // enables, blend, colour and the caller's matrix mode
    return 0;
}
