// The result view's screen overlays and markers: the information text, the logo, the scale
// bar, labels and measured distances in window pixels (y up, origin at the lower left), the
// sensor spheres and isolated-volume markers in model space; and the section widget's and
// the picker's share of the mouse, drawn through the overlay pass over the finished frame.
//
// Units on screen: lengths in millimetres (the mesh's unit); the plunger log stores the tip
// position in centimetres and both titles convert it to millimetres once.
#include <algorithm>
#include <cmath>

#include "common/gl/overlaytext.h"
#include "common/gl/scalelabel.h"
#include "common/gl/xorpass.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "platform/gl/glapi.h"
#include "view/document/postdoccore.h"
#include "view/document/preference.h"
#include "view/document/realshapeif.h"
#include "view/render/postviewcore.h"
#include "view/results/mesh.h"
#include "view/results/property.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

namespace tn::view {

namespace {

bool RealShapeOn() {
    const CResultProject* p = theResultProject;
    return p && p->realShape.enabled && GetRealShapeFactory();
}

void Color(uint32_t c) {
    glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
}

// What the value of final result `type` is, in words: the event each time result marks (the
// solidification time is not the time to the solidus), and what the shrinkage results hold.
// Empty for the results whose name says it.
std::string FinalDefinition(int type, const CResultProject* p) {
    const float critical = p && p->properties
                               ? p->properties->FloatOr("CRITICAL_SOLID_FRACTION_FOR_PARAMETRIC_MODEL", 0.0f)
                               : 0.0f;
    const float liquidus = p && p->properties ? p->properties->FloatOr("LIQUIDUS_TEMPERATURE", 0.0f) : 0.0f;
    const float solidus = p && p->properties ? p->properties->FloatOr("SOLIDUS_TEMPERATURE", 0.0f) : 0.0f;
    const std::string range =
        liquidus > solidus ? FormatC(" (liquidus %g C, solidus %g C)", double(liquidus), double(solidus))
                           : "";
    const std::string fraction = critical > 0.0f ? FormatC(" %.2f", double(critical)) : "";
    switch (type) {
    case FinalType::kFillingTime:
        return "Time the melt filled half of the cell";
    case FinalType::kSolidificationTime:
        return "Time to the critical solid fraction" + fraction + ", not to the solidus" + range;
    case FinalType::kEmptyingTime:
        return "Time the feeding drew the cell's melt below half: the shrinkage pipe (no value where it "
               "stayed "
               "full)";
    case FinalType::kLocalSolidificationTime:
        return "Time from the liquidus to the solidus" + range;
    case FinalType::kCoolingRate:
        return "Freezing range over the time from the liquidus to the solidus" + range;
    case FinalType::kFillingSequence:
        return "The cells in the order the melt filled them";
    case FinalType::kSolidificationSequence:
        return "The cells in the order they passed the critical solid fraction" + fraction;
    case FinalType::kShrinkageVolume:
        return "Unfed shrinkage of the closed liquid pocket the cell froze in, the pocket's whole volume on "
               "its "
               "cells";
    default:
        if (type >= FinalType::kCsfTimeFirst && type <= FinalType::kCsfTimeLast) {
            const size_t n = size_t(type - FinalType::kCsfTimeFirst);
            if (p && n < p->criticalSolidFractions.size())
                return FormatC("Time to the solid fraction %g", double(p->criticalSolidFractions[n]));
            return "Time to a solid fraction of the list";
        }
        return {};
    }
}

} // namespace

// ---- information text ---------------------------------------------------------------------

std::string CPostViewCore::EjectPinText() {
    const CResultProject* p = theResultProject;
    if (!p || !p->ejectPins) return {};
    const CEjectPinSet& pins = *p->ejectPins;
    static const char* const kDirections[6] = {"-X", "+X", "-Y", "+Y", "-Z", "+Z"};
    const int d = pins.m_ejectDirection;
    const char* direction = d >= 0 && d < 6 ? kDirections[d] : "";
    const std::string force = FormatC("Ejecting Force : %g kg", double(pins.m_ejectForce));
    const std::string dir = FormatC("Ejecting Direction: %s", direction);
    const std::string centre = FormatC("Center of Cylinder: %g,%g,%g", double(pins.m_ejectCenter[0]),
                                       double(pins.m_ejectCenter[1]), double(pins.m_ejectCenter[2]));
    return force + "\n" + dir + "\n" + centre;
}

CPostViewCore::InfoText CPostViewCore::BuildInfoText() const {
    InfoText r;
    const CPostDocCore* d = m_pDoc;
    if (!d) return r;
    const CResultProject* p = theResultProject;
    const CResultTypeHelper& types = CResultTypeHelper::GetInstance();
    if (d->m_nMainType == MainType::kFinal) {
        const int c = d->m_nResultType;
        r.title = FormatC(" %s ", types.GetFinalResultName(c).c_str());
        r.definition = FinalDefinition(c, p);
        const double critical = d->m_fCriticalValue;
        if (c == FinalType::kCombinedDefect || c == FinalType::kProbabilisticDefect) {
            r.value = d->GetProcessOutputPath(c);
        } else if (c == FinalType::kEjectPinSafety) {
            r.ejectBox = 1;
        } else if (c >= FinalType::kCsfTimeFirst && c <= FinalType::kCsfTimeLast) {
            const size_t n = size_t(c - FinalType::kCsfTimeFirst);
            const double csf = p && n < p->criticalSolidFractions.size() ? p->criticalSolidFractions[n] : 0.0;
            r.value = FormatC("CSF=%g,    %.4f", csf, critical);
        } else if (c >= FinalType::kGraphite && c <= FinalType::kPearlite) {
            r.value = FormatC("%.4f,    Total=%.4f%% ", critical, double(d->m_fPhaseRatio) * 100.0);
        } else {
            r.value = FormatC("%.4f ", critical);
        }
        const std::string unit = types.GetFinalResultUnit(c);
        if (!unit.empty()) {
            r.value += "(" + unit + ")";
            if (p && !p->plungerLog.empty() &&
                (c == FinalType::kFillingTime || c == FinalType::kFillingSequence ||
                 c == FinalType::kAirEntrapmentSequence || c == FinalType::kParticleTracing)) {
                // A result shown without a cycle is the project's current cycle (1 outside
                // cyclic runs), the key the log's records carry. PlungerTipPosition gives mm.
                const int cycle = d->m_nCycle > 0 ? d->m_nCycle : p->currentCycle;
                r.value += FormatC(" - Plunger Tip Position: %5.2f(mm)",
                                   double(p->PlungerTipPosition(cycle, d->m_fCriticalValue)));
            }
        }
        if (p && p->tiltSeries.angleVaries) {
            const float cycleTime = p->properties ? p->properties->FloatOr("CYCLE_TIME", 0.0f) : 0.0f;
            DirectionRecord rec;
            const float start = float(p->currentCycle - 1) * cycleTime;
            const double angle =
                p->tiltSeries.GetAt(d->m_fCriticalValue, start, rec) ? rec.angle * 180.0 / 3.14159265 : 0.0;
            r.value += FormatC(", %.4f degree rotated", angle);
        }
    } else if (d->m_nMainType == MainType::kProgress) {
        const CResFile* f = nullptr;
        if (p && d->m_nFrame >= 0 && size_t(d->m_nFrame) < p->cycleFrames.size())
            f = p->cycleFrames[size_t(d->m_nFrame)];
        if (!f) {
            r.title = "Result is not Loaded";
        } else {
            const int c = d->m_nResultType;
            // The result's unit goes with its name: after the percentages it read as theirs.
            const std::string unit = types.GetProgressResultUnit(c);
            r.title = FormatC(" %s%s ", types.GetProgressResultName(c).c_str(),
                              unit.empty() ? "" : ("(" + unit + ")").c_str());
            r.value = FormatC("Time: %g(sec)  Filling: %5.2f(%%)  Solidification: %5.2f(%%)", double(f->time),
                              double(f->filledFraction) * 100.0, double(f->solidifiedFraction) * 100.0);
            // A frame's time is the total simulation time, the log record's third field.
            for (const PlungerLogRecord& rec : p->plungerLog)
                if (rec.total == f->time) {
                    r.value += FormatC(" - Plunger Tip Position: %5.2f(mm)", double(rec.position) * 10.0);
                    break;
                }
            if (p->tiltSeries.angleVaries)
                r.value +=
                    FormatC(", %.4f degree rotated", double(p->tiltSeries.GetAngleDegrees(f->time, 0.0f)));
        }
    }
    // The range as the legend prints it: a minimum above the maximum after "%f" is reversed.
    double maxBack = 0, minBack = 0;
    const bool read = ParseDouble(FormatC("%f", double(d->m_legend.m_fMaximum)), maxBack) &&
                      ParseDouble(FormatC("%f", double(d->m_legend.m_fMinimum)), minBack);
    r.invalidRange =
        read && minBack > maxBack && (!r.value.empty() || d->m_nMainType != MainType::kFinal) ? 1 : 0;
    return r;
}

void CPostViewCore::DrawInfoText() {
    CTexText* text = TextEngine();
    if (!text || !m_pDoc) return;
    const InfoText info = BuildInfoText();
    const int w = m_nWidth, h = m_nHeight;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    if (info.ejectBox) {
        const std::string lines = EjectPinText();
        COglDT* box = TextRenderer();
        if (box && !lines.empty()) {
            const int fh = std::max(1, text->GetFontHeight(FontId(2)));
            const double lum = 0.299 * GetRValue(CPreference::Instance().m_colBackground) / 255.0 +
                               0.587 * GetGValue(CPreference::Instance().m_colBackground) / 255.0 +
                               0.114 * GetBValue(CPreference::Instance().m_colBackground) / 255.0;
            box->SetViewSize(w, h);
            box->SetTexText(text, FontId(2));
            // Lines in the colour that reads on the background, without the renderer's dark
            // strip behind them.
            box->SetBackground(0);
            box->SetTextColor(lum > 0.5 ? 0x000000 : 0xFFFFFF);
            box->SetLineHeight(fh);
            box->SetMargin(int(0.3 * fh));
            box->SetColumnWidth(12 * fh);
            box->SetTabWidth(8 * fh);
            box->Begin();
            box->DrawViewportText("", 0);
            box->DrawViewportText(lines, 3);
            box->End();
        }
    }
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    const uint32_t textColor = CPreference::Instance().m_colText;
    Color(textColor);
    PushWindowSpace(w, h);
    if (m_pDoc->m_nMainType >= 0) {
        const std::u16string title = Utf8ToUtf16(info.title);
        text->DrawText(20, h - 25, title, FontId(0));
        float tw = 0;
        if (!title.empty()) text->GetTextExtent(&tw, nullptr, title, FontId(0));
        // A value that would run off the right edge goes to the second line, before the
        // definition; what still does not fit there is cut with "...".
        std::u16string second;
        const std::u16string value = Utf8ToUtf16(info.value);
        float vw = 0;
        if (!value.empty()) text->GetTextExtent(&vw, nullptr, value, FontId(2));
        const bool wrap = !info.invalidRange && !value.empty() && tw + 40 + vw > float(w - 10);
        if (info.invalidRange) {
            glColor3ub(255, 0, 0);
            text->DrawText(int(tw) + 40, h - 25, u"Invalid Range", FontId(2));
            Color(textColor);
        } else if (!value.empty() && !wrap) {
            text->DrawText(int(tw) + 40, h - 25, value, FontId(2));
        }
        if (wrap) second = value;
        if (!info.definition.empty())
            second += (second.empty() ? u"" : u"   ") + Utf8ToUtf16(info.definition);
        if (!second.empty()) {
            float sw = 0;
            text->GetTextExtent(&sw, nullptr, second, FontId(2));
            const float room = float(w - 30);
            if (sw > room) {
                while (!second.empty()) {
                    second.pop_back();
                    text->GetTextExtent(&sw, nullptr, second + u"...", FontId(2));
                    if (sw <= room) break;
                }
                second += u"...";
            }
            const int fh = std::max(1, text->GetFontHeight(FontId(2)));
            text->DrawText(20, h - 25 - fh - 6, second, FontId(2));
        }
    }
    if (m_nTimerFlags & kTimerResize) {
        const std::u16string size = Utf8ToUtf16(FormatC("Width(%4d) Height(%4d)", w, h));
        float sw = 0, sh = 0;
        text->GetTextExtent(&sw, &sh, size, FontId(1));
        Color(textColor);
        text->DrawText(int(w - sw - 10), int(h - sh - 10), size, FontId(1));
    }
    PopWindowSpace();
    glPopAttrib();
}

// ---- logo, labels, scale bar, measurement --------------------------------------------------

void CPostViewCore::DrawLogo() {
    int lw = 0, lh = 0;
    const uint8_t* pixels = GetLogo(lw, lh);
    if (!pixels || lw <= 0 || lh <= 0) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_1D);
    PushWindowSpace(m_nWidth, m_nHeight);
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glRasterPos2i(10, 10);
    glDrawPixels(lw, lh, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    PopWindowSpace();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void CPostViewCore::DrawLabel(int x, int y, const std::string& label, int font, int textGrey, int boxGrey,
                              int flags, float boxAlpha) {
    CTexText* text = TextEngine();
    if (!text) return;
    const std::u16string s = Utf8ToUtf16(label);
    float tw = 0, th = 0;
    if (!s.empty()) text->GetTextExtent(&tw, &th, s, FontId(font));
    float fx = float(x), fy = float(y);
    if (flags & 2)
        fx -= tw;
    else if (flags & 1)
        fx -= tw * 0.5f;
    if (!(flags & 8)) fy -= (flags & 4) ? th * 0.5f : th;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const uint8_t box = uint8_t(std::clamp(boxGrey, 0, 255));
    glColor4ub(box, box, box, uint8_t(std::lround(std::clamp(boxAlpha, 0.0f, 1.0f) * 255.0f)));
    glBegin(GL_QUADS);
    glVertex2f(fx - 2, fy);
    glVertex2f(fx + tw + 2, fy);
    glVertex2f(fx + tw + 2, fy + th);
    glVertex2f(fx - 2, fy + th);
    glEnd();
    glDisable(GL_BLEND);
    const uint8_t grey = uint8_t(std::clamp(textGrey, 0, 255));
    glColor3ub(grey, grey, grey);
    text->DrawText(fx, fy + 2.0f, 0.0f, s, FontId(font));
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CPostViewCore::DrawPointLabel(const float point[3], const std::string& text) {
    double x = 0, y = 0, z = 0;
    if (!gluProject(point[0], point[1], point[2], m_dModelview, m_dProjection, m_nViewport, &x, &y, &z))
        return;
    DrawLabel(int(x), int(y), text, 2, GetRValue(ContrastColor()), 255, 8, 0.0f);
}

void CPostViewCore::DrawScaleBar(uint32_t color) {
    if (m_nHeight < 70) return;
    const double xl = (m_nWidth - 80) * 0.5;
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    double d = 0.0;
    if (gluUnProject(xl, 14, 0, m_dModelview, m_dProjection, m_nViewport, &a[0], &a[1], &a[2]) &&
        gluUnProject(xl + 80, 14, 0, m_dModelview, m_dProjection, m_nViewport, &b[0], &b[1], &b[2]))
        d = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                      (b[2] - a[2]) * (b[2] - a[2]));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_1D);
    PushWindowSpace(m_nViewport[2], m_nViewport[3]);
    glPolygonMode(GL_FRONT, GL_FILL);
    DrawScaleBarBox(float(xl));
    const std::string label = FormatScaleLength(float(d)).substr(0, 127);
    glColor4ub(GetRValue(color), GetGValue(color), GetBValue(color), 128);
    float lw = 0;
    if (CTexText* text = TextEngine()) text->GetTextExtent(&lw, nullptr, Utf8ToUtf16(label), FontId(2));
    const int red = GetRValue(color);
    DrawLabel(int(xl), 20, "0", 2, red, 255, 2 | 8, 0.0f);
    DrawLabel(int(xl + 80 - lw), 20, label, 2, red, 255, 8, 0.0f);
    PopWindowSpace();
}

void CPostViewCore::DrawMeasurement(const MeasureSegment& segment) {
    double p[2][3];
    const float* ends[2] = {segment.a, segment.b};
    for (int n = 0; n < 2; ++n)
        if (!gluProject(ends[n][0], ends[n][1], ends[n][2], m_dModelview, m_dProjection, m_nViewport,
                        &p[n][0], &p[n][1], &p[n][2]))
            return;
    const double dx = double(segment.b[0]) - segment.a[0], dy = double(segment.b[1]) - segment.a[1],
                 dz = double(segment.b[2]) - segment.a[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    PushWindowSpace(m_nWidth, m_nHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_1D);
    glColor3f(1, 1, 0);
    glBegin(GL_LINES);
    glVertex3d(p[0][0], p[0][1], -p[0][2]);
    glVertex3d(p[1][0], p[1][1], -p[1][2]);
    glEnd();
    DrawLabel(int((p[0][0] + p[1][0]) * 0.5), int((p[0][1] + p[1][1]) * 0.5), FormatC("%3.4f mm", d), 2, 255,
              0, 1 | 4, 0.5f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    PopWindowSpace();
}

// ---- markers in model space ----------------------------------------------------------------

void CPostViewCore::DrawSensorMarkers() {
    const CResultProject* p = theResultProject;
    if (!p || p->sensors.empty() || !m_pDoc) return;
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    for (size_t i = 0; i < p->sensors.size(); ++i) {
        if (i >= m_pDoc->m_pSensorShown.size() || m_pDoc->m_pSensorShown[i] != 1) continue;
        if (IsSensorSelected(int(i)))
            glColor3ub(247, 240, 90);
        else
            glColor3ub(255, 153, 51);
        const ProjectSensorRecord& s = p->sensors[i];
        glPushMatrix();
        glTranslatef(s.x, s.y, s.z);
        gluSphere(m_pQuadric, m_transform.m_scaleFactor * 0.012, 6, 6);
        glPopMatrix();
    }
}

void CPostViewCore::DrawIsolatedVolumes(int pass1, int pass2) {
    if (!m_pDoc || m_pDoc->m_isolatedVolumes.empty()) return;
    GLfloat factor = 0, units = 0;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(0, 0);
    if (RealShapeOn() && m_pDoc->IsResultDrawable() && pass1 != 1 && pass2 != 1 && m_showState.showRender)
        DrawIsolatedVolumePoints(0);
    glPolygonOffset(factor, units);
    glDisable(GL_POLYGON_OFFSET_LINE);
}

void CPostViewCore::DrawIsolatedVolumePoints(int highlight) {
    if (!m_pDoc) return;
    const CPostDocCore& d = *m_pDoc;
    const bool porosity = d.m_nMainType == MainType::kFinal && d.m_nResultType == FinalType::kShrinkageVolume;
    if (!(porosity || d.HasIsolatedVolumeTab()) || d.m_isolatedVolumes.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_1D);
    glDepthMask(GL_FALSE);
    if (RealShapeOn()) {
        const uint32_t contrast = ContrastColor();
        glPointSize(3);
        for (const IsolatedVolume& v : d.m_isolatedVolumes) {
            if (v.label == d.m_nSelectedRegion) {
                if (highlight != 1) continue;
                glPointSize(5);
                glColor3ub(0, 0, 0);
                glBegin(GL_POINTS);
                glVertex3fv(v.centroid);
                glEnd();
                glPointSize(3);
                Color(contrast);
                glBegin(GL_POINTS);
                glVertex3fv(v.centroid);
                glEnd();
            } else if (highlight == 0) {
                Color(d.m_legend.ColorOfValue(v.volume));
                glBegin(GL_POINTS);
                glVertex3fv(v.centroid);
                glEnd();
            }
        }
        glPointSize(1);
    }
    if (m_showState.showShrinkageVolumeText == 1 && highlight == 1) {
        PushWindowSpace(m_nWidth, m_nHeight);
        for (const IsolatedVolume& v : d.m_isolatedVolumes)
            if (v.label == d.m_nSelectedRegion) DrawPointLabel(v.centroid, FormatC("%d", v.label + 1));
        PopWindowSpace();
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

// ---- the section widget and the picker under the mouse --------------------------------------

void CPostViewCore::OverlayPass(const std::function<void(int width, int height)>& draw) {
    if (MakeCurrent(1) != 1) return;
    draw(m_nWidth, m_nHeight);
    glFlush();
}

namespace {

bool PickMode(int mode) {
    return mode >= kModeMeasure && mode <= kModeSeeds;
}

} // namespace

int CPostViewCore::SectionButtonDown(int x, int y) {
    if (!m_pDoc) return 0;
    CVXSection& s = m_pDoc->m_section;
    if (!s.IsActive() || m_showState.sectionDetail || PickMode(m_nMouseMode)) return 0;
    if (!s.Pick(0, x, y, 1, nullptr, m_dProjection, m_dModelview, m_nViewport, 0)) return 0;
    m_bSectionDrag = 1;
    return 1;
}

int CPostViewCore::SectionMouseMove(int x, int y) {
    if (!m_pDoc) return 0;
    CVXSection& s = m_pDoc->m_section;
    if (!s.IsActive() || !s.IsPlaneVisible() || m_showState.sectionDetail || PickMode(m_nMouseMode)) return 0;
    const int dragging = s.m_nDragPart != 0;
    if (s.OnMouseMove(x, y, m_dProjection, m_dModelview, m_nViewport)) {
        double projection[16], modelview[16];
        std::copy(m_dProjection, m_dProjection + 16, projection);
        std::copy(m_dModelview, m_dModelview + 16, modelview);
        OverlayPass([&](int, int) { s.DrawHover(projection, modelview); });
    }
    if (!dragging) return 0;
    if (!s.IsFreeMode()) s.UpdateCutFromMatrix();
    m_pDoc->NotifyMainFrame(2);
    Invalidate(false);
    return 1;
}

int CPostViewCore::SectionButtonUp() {
    if (!m_bSectionDrag || !m_pDoc) return 0;
    m_bSectionDrag = 0;
    m_pDoc->m_section.m_nDragPart = 0;
    m_pDoc->NotifyMainFrame(2);
    Invalidate(false);
    return 1;
}

int CPostViewCore::PickOnSection(int x, int y, float out[3]) {
    if (!m_pDoc || !m_pDoc->m_section.IsActive()) return 0;
    float point[3];
    if (m_pDoc->m_section.Pick(1, x, y, 0, point, m_dProjection, m_dModelview, m_nViewport, 1) != 5) return 0;
    // The face was hit, so the plane meets the ray; the point is where.
    std::copy(point, point + 3, out);
    return 1;
}

void CPostViewCore::UpdatePickerBand(const float point[3], int finish) {
    double projection[16], modelview[16];
    int viewport[4];
    std::copy(m_dProjection, m_dProjection + 16, projection);
    std::copy(m_dModelview, m_dModelview + 16, modelview);
    std::copy(m_nViewport, m_nViewport + 4, viewport);
    m_picker.TrackRubberBand(point[0], point[1], point[2], projection, modelview, viewport, m_nWidth,
                             m_nHeight, finish, [this](const XorSegment* lines, int count, int, int) {
                                 std::vector<XorSegment> copy(lines, lines + count);
                                 OverlayPass([&copy](int w, int h) {
                                     glColor3ub(255, 255, 255);
                                     for (const XorSegment& s : copy)
                                         XorLine(&s, 0, w, h);
                                 });
                             });
}

float CPostViewCore::FrameDepthAt(int x, int y) const {
    const int row = m_nDepthHeight - 1 - y;
    if (x < 0 || row < 0 || x >= m_nDepthWidth || row >= m_nDepthHeight) return -1.0f;
    const size_t at = size_t(row) * size_t(m_nDepthWidth) + size_t(x);
    return at < m_frameDepth.size() ? m_frameDepth[at] : -1.0f;
}

int CPostViewCore::PickModelPoint(int x, int y, float out[3]) {
    float depth = FrameDepthAt(x, y);
    if (depth < 0.0f || m_nDepthWidth != m_nWidth || m_nDepthHeight != m_nHeight) {
        // No kept depth of this size: the retained frame's own depth buffer.
        if (MakeCurrent(1) != 1) return 0;
        GLfloat z = -1.0f;
        glReadPixels(x, m_nHeight - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &z);
        depth = z;
    }
    if (!(depth > 0.1f && depth < 0.9f)) return 0;
    // The depth belongs to the pixel's centre.
    double p[3];
    if (!gluUnProject(x + 0.5, m_nHeight - 1 - y + 0.5, depth, m_dModelview, m_dProjection, m_nViewport,
                      &p[0], &p[1], &p[2]))
        return 0;
    for (int r = 0; r < 3; ++r)
        out[r] = float(p[r]);
    return 1;
}

} // namespace tn::view
