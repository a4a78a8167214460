#include "grid/core/sectionscene.h"

#include "common/gl/axistriad.h"
#include "common/gl/overlaytext.h"
#include "grid/core/meshdoc.h"
#include "grid/core/sectioncamera.h"
#include "grid/core/sectionstate.h"
#include "libs/tnshapes/tnshapes.h"
#include "platform/gl/glapi.h"

#include <algorithm>
#include <cstdio>

namespace tn::grid {

namespace {

void Colour(uint32_t c) {
    glColor3ub(GLubyte(c & 0xFF), GLubyte((c >> 8) & 0xFF), GLubyte((c >> 16) & 0xFF));
}

// The section's nodes along its two in-plane axes, less the centre offset.
struct Frame {
    const COrtho& g;
    const C2DStatus& s;
    int ah, av;
    float H(int32_t h) const { return g.node[ah][size_t(h)] - s.centre[ah]; }
    float V(int32_t v) const { return g.node[av][size_t(v)] - s.centre[av]; }
    void Quad(int32_t h, int32_t v) const {
        glVertex2f(H(h), V(v));
        glVertex2f(H(h + 1), V(v));
        glVertex2f(H(h + 1), V(v + 1));
        glVertex2f(H(h), V(v + 1));
    }
};

void DrawFaces(const Frame& f, const std::vector<MeshEntityRecord>& table) {
    const int32_t nh = f.s.GetCount(0), nv = f.s.GetCount(1);
    glBegin(GL_QUADS);
    for (int32_t h = 0; h < nh; ++h)
        for (int32_t v = 0; v < nv; ++v) {
            const int32_t value = f.s.GetValueAt(h, v);
            if (value < 0 || size_t(value) >= table.size()) continue;
            const MeshEntityRecord& e = table[size_t(value)];
            if (!e.visible) continue;
            Colour(e.locked ? 0xC0C0C0 : e.colour);
            f.Quad(h, v);
        }
    glEnd();
}

void DrawMaterialEdges(const Frame& f) {
    const int32_t nh = f.s.GetCount(0), nv = f.s.GetCount(1);
    glBegin(GL_LINES);
    // The border of the section.
    glVertex2f(f.H(0), f.V(0)), glVertex2f(f.H(nh), f.V(0));
    glVertex2f(f.H(nh), f.V(0)), glVertex2f(f.H(nh), f.V(nv));
    glVertex2f(f.H(nh), f.V(nv)), glVertex2f(f.H(0), f.V(nv));
    glVertex2f(f.H(0), f.V(nv)), glVertex2f(f.H(0), f.V(0));
    for (int32_t h = 0; h < nh; ++h)
        for (int32_t v = 0; v < nv; ++v) {
            const int32_t value = f.s.GetValueAt(h, v);
            if (h + 1 < nh && f.s.GetValueAt(h + 1, v) != value)
                glVertex2f(f.H(h + 1), f.V(v)), glVertex2f(f.H(h + 1), f.V(v + 1));
            if (v + 1 < nv && f.s.GetValueAt(h, v + 1) != value)
                glVertex2f(f.H(h), f.V(v + 1)), glVertex2f(f.H(h + 1), f.V(v + 1));
        }
    glEnd();
}

void DrawGridLines(const Frame& f) {
    const int32_t nh = f.s.GetCount(0), nv = f.s.GetCount(1);
    glBegin(GL_LINES);
    for (int32_t h = 0; h <= nh; ++h)
        glVertex2f(f.H(h), f.V(0)), glVertex2f(f.H(h), f.V(nv));
    for (int32_t v = 0; v <= nv; ++v)
        glVertex2f(f.H(0), f.V(v)), glVertex2f(f.H(nh), f.V(v));
    glEnd();
}

void DrawCrossHair(const Frame& f, const CSectionCamera& camera) {
    const int32_t h = f.s.GetIndex(0), v = f.s.GetIndex(1);
    const float mh = (f.H(h) + f.H(h + 1)) / 2, mv = (f.V(v) + f.V(v + 1)) / 2;
    // The window's corners in section coordinates: the lines span whatever the view shows.
    float h0, v0, h1, v1;
    camera.WindowToSection(0, 0, h0, v0);
    camera.WindowToSection(float(camera.width), float(camera.height), h1, v1);
    float a, b;
    camera.WindowToSection(0, float(camera.height), a, b);
    const float loH = std::min({h0, h1, a}), hiH = std::max({h0, h1, a});
    const float loV = std::min({v0, v1, b}), hiV = std::max({v0, v1, b});
    glColor3ub(128, 128, 128);
    glBegin(GL_LINES);
    glVertex2f(mh, loV), glVertex2f(mh, hiV);
    glVertex2f(loH, mv), glVertex2f(hiH, mv);
    glEnd();
}

// The triad's turn for the view direction (the section's own turn is in the camera).
void AxisRotation(int direction, int rotation) {
    const float theta = 90.0f * float(rotation);
    switch (direction) {
    case 0: glRotatef(90, 0, 1, 0), glRotatef(-theta, 1, 0, 0); break;
    case 1: glRotatef(-90, 0, 1, 0), glRotatef(theta, 1, 0, 0); break;
    case 2: glRotatef(-90, 1, 0, 0), glRotatef(-theta, 0, 1, 0); break;
    case 3: glRotatef(90, 1, 0, 0), glRotatef(theta, 0, 1, 0); break;
    case 4: glRotatef(180, 0, 1, 0), glRotatef(-theta, 0, 0, 1); break;
    default: glRotatef(theta, 0, 0, 1); break;
    }
}

} // namespace

bool DarkTextOn(uint32_t c) {
    const double r = (c & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = ((c >> 16) & 0xFF) / 255.0;
    return 0.299 * r + 0.587 * g + 0.114 * b > 0.5;
}

std::string BuildStatusText(const CMEDocCore& doc, const C2DStatus& s) {
    if (!s.grid) return {};
    std::string text;
    const int32_t value = s.GetCurrentValue();
    if (value >= 0 && size_t(value) < doc.entities.size()) {
        const MeshEntityRecord& e = doc.entities[size_t(value)];
        text += e.name + " (" + MainTypeName(e.mainType) + "-" + SubTypeName(e.subType) + ")  ";
    }
    char line[160];
    std::snprintf(line, sizeof line, "x =%3d (%3d), y =%3d (%3d), z =%3d (%3d)  ", s.current[0] + 1, s.count[0],
                  s.current[1] + 1, s.count[1], s.current[2] + 1, s.count[2]);
    text += line;
    std::snprintf(line, sizeof line, "(%g, %g, %g)  ", double(s.grid->node[0][size_t(s.current[0])]),
                  double(s.grid->node[1][size_t(s.current[1])]), double(s.grid->node[2][size_t(s.current[2])]));
    text += line;
    return text;
}

void DrawScene(const SectionScene& scene) {
    const CSectionCamera& camera = *scene.camera;
    glClearColor((scene.background & 0xFF) / 255.0f, ((scene.background >> 8) & 0xFF) / 255.0f,
                 ((scene.background >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, camera.width, camera.height);

    double projection[16], modelView[16];
    camera.Matrices(projection, modelView);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelView);
    if (!scene.doc) return;

    const COrtho* grid = scene.section ? scene.section->grid : nullptr;
    if (grid) {
        const Frame f{*grid, *scene.section, scene.section->Axis(0), scene.section->Axis(1)};
        if (scene.renderFlags & 0x1) DrawFaces(f, scene.doc->entities);
        const bool none = !scene.selection || scene.selection->empty();
        Colour(scene.pickColour);
        glBegin(GL_QUADS);
        if (!none)
            for (const auto& [h, v] : *scene.selection)
                f.Quad(h, v);
        else
            f.Quad(scene.section->GetIndex(0), scene.section->GetIndex(1));
        glEnd();
        Colour(scene.lineColour);
        if (scene.renderFlags & 0x4)
            DrawGridLines(f);
        else if (scene.renderFlags & 0x2)
            DrawMaterialEdges(f);
    }
    if (scene.doc->entityPool && (scene.renderFlags & 0x20) && scene.section) {
        glPushMatrix();
        glTranslatef(-scene.section->centre[scene.section->Axis(0)], -scene.section->centre[scene.section->Axis(1)], 0);
        scene.doc->entityPool->drawSection();
        glPopMatrix();
    }
    if (grid && scene.crossHair) {
        const Frame f{*grid, *scene.section, scene.section->Axis(0), scene.section->Axis(1)};
        DrawCrossHair(f, camera);
    }

    // The overlay: 0 .. 1 by 0 .. aspect.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 0, camera.aspect, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const bool dark = DarkTextOn(scene.background);
    if (scene.doc->showAxis && scene.axis) {
        glPushMatrix();
        glTranslatef(0.9f, 0.08f, 0);
        AxisRotation(camera.direction, camera.rotation);
        scene.axis->Draw(1.5f, dark ? 0x000000 : 0xFFFFFF);
        glPopMatrix();
    }
    if (scene.doc->showLogo && scene.logo && scene.logoWidth > 0) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, camera.width, 0, camera.height, -1, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glRasterPos2i(10, 10);
        glDrawPixels(scene.logoWidth, scene.logoHeight, GL_RGBA, GL_UNSIGNED_BYTE, scene.logo);
        glDisable(GL_BLEND);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    if (grid && scene.text && (scene.texText || scene.textListBase >= 0)) {
        const std::string status = BuildStatusText(*scene.doc, *scene.section);
        COglDT panel;
        panel.SetViewSize(camera.width, camera.height);
        const int h = scene.textHeight;
        panel.SetLineHeight(h);
        panel.SetMargin(int(0.3 * h));
        panel.SetColumnWidth(10 * h);
        panel.SetTabWidth(5 * h);
        panel.SetBackground(0);
        panel.SetTextColor(dark ? 0x000000 : 0xFFFFFF);
        panel.SetTexText(scene.texText, scene.fontId);
        if (!scene.texText) glListBase(GLuint(scene.textListBase));
        panel.Begin();
        panel.DrawViewportText(status, 0);
        panel.End();
    }
    // The section's matrices stay loaded for the window conversions of the caller.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelView);
}

} // namespace tn::grid
