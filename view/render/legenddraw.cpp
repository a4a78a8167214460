#include "view/render/legenddraw.h"

#include "common/gl/texfont.h"
#include "platform/base/text.h"
#include "platform/gl/glapi.h"
#include "view/document/legend.h"
#include "view/document/preference.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tn::view {

void LoadColorTexture(const CLegend& legend) {
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, CLegend::kTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 legend.ColorTable());
}

void DrawLegend(const CLegend& legend, int width, int height, CTexText* text, int font) {
    GLint viewport[4] = {0, 0, width, height};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int H = viewport[3];
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // Filled on both sides: the bar's quad faces away in window space and culling is off.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(width), 0.0, double(height), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    const CRect r = legend.LegendRect(H);
    const float z = -0.98f;
    const float yTop = float(H - r.top), yBottom = float(H - r.bottom);
    glEnable(GL_TEXTURE_1D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord1f(legend.m_fTexUpper * 0.999f);
    glVertex3f(float(r.left), yTop, z);
    glTexCoord1f(legend.m_fTexUpper * 0.999f);
    glVertex3f(float(r.right), yTop, z);
    glTexCoord1f(legend.m_fTexLower * 1.001f);
    glVertex3f(float(r.right), yBottom, z);
    glTexCoord1f(legend.m_fTexLower * 1.001f);
    glVertex3f(float(r.left), yBottom, z);
    glEnd();
    glDisable(GL_TEXTURE_1D);

    if (legend.m_bBanded == 1) {
        glColor3f(0.0f, 0.0f, 0.0f);
        const int h = r.bottom - r.top;
        glBegin(GL_LINES);
        float previous = 0.0f;
        for (int i = 0; i < h; ++i) {
            const float band = legend.BandedPosition(float(i + 1) / float(h));
            if (i == 0 || band != previous) {
                glVertex3f(float(r.left), yTop - float(i), z);
                glVertex3f(float(r.right), yTop - float(i), z);
            }
            previous = band;
        }
        glEnd();
        glBegin(GL_LINE_STRIP);
        glVertex3f(float(r.left + 1), yTop, z);
        glVertex3f(float(r.left + 1), yBottom, z);
        glVertex3f(float(r.right), yBottom, z);
        glVertex3f(float(r.right), yTop, z);
        glVertex3f(float(r.left + 1), yTop, z);
        glEnd();
    }

    if (text && font != 0) {
        const COLORREF c = CPreference::Instance().m_colText;
        glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
        for (const LegendLabel& l : PlacedLegendLabels(legend, H, text, font))
            text->DrawText(int(l.x), int(l.y), tn::Utf8ToUtf16(l.text), font);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

std::vector<LegendLabel> PlacedLegendLabels(const CLegend& legend, int height, CTexText* text, int font) {
    if (!text || font == 0) return {};
    const std::vector<std::string> texts = legend.LabelTexts();
    std::vector<float> widths(texts.size(), 0.0f);
    for (size_t i = 0; i < texts.size(); ++i) {
        float w = 0.0f;
        if (text->GetTextExtent(&w, nullptr, tn::Utf8ToUtf16(texts[i]), font)) widths[i] = w;
    }
    const float th = float(std::max(0, text->GetFontHeight(font)));
    std::vector<LegendLabel> labels = legend.LayoutLabels(height, widths, th);
    for (LegendLabel& l : labels)
        l.width = size_t(l.index) < widths.size() ? widths[size_t(l.index)] : 0.0f;
    return labels;
}

int LegendRightEdge(const CLegend& legend, int height, CTexText* text, int font) {
    float right = float(legend.LegendRect(height).right);
    for (const LegendLabel& l : PlacedLegendLabels(legend, height, text, font))
        right = std::max(right, l.x + l.width);
    return int(std::ceil(right));
}

} // namespace tn::view
