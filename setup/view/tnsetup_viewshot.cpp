// The pre-processor's 3-D view as a program without a window: opens a project or imports STL
// files, draws the view into an off-screen target of the given client size, runs the view's
// commands by id, picks and measures at client points, and writes the picture as BMP or JPEG
// (by the extension). Tests drive the view through it until the program's shell hosts it.
//
//   tnsetup_viewshot -size W H [-file project.gscx] [-stl file.stl]... [-background 0xBBGGRR]
//                    [-gradient 0|1] [-inch] [-mesh] then, in order, any of
//                    [-cmd ID] [-pick X Y] [-measure MODE] [-point X Y] [-offset AXIS FRACTION]
//                    [-tool] [-click X Y] [-drag X0 Y0 X1 Y1 [shift|ctrl|none]] [-wheel DELTA]
//                    [-key CODE] [-state] [-logo] [-scale] [-info] [-out picture.bmp|.jpg]
// -tool shows the rotation tool from setupres/navigator410.tga and 411 beside the program,
// -logo the logo from setupres/logo374.tga; -scale turns the scale bar on.
// -offset puts the clip plane's axis at that fraction of the model box (after -cmd 32871).
// Prints one line per action: "PICK hits id name", "POINT 0|1 text", "CAPTURE width height",
// "KEY message step", "INFO text" (the measuring info text, line feeds as '|'), "STATE mode zoom panX panY projection m0 .. m15" (the trackball matrix).
// Exit status 0 when every step succeeded, 1 on a bad argument, a failed open, a failed
// context or a failed write (the message on stderr).
#include "common/gl/capture.h"
#include "common/gl/measure.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"
#include "setup/view/geomviewcore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class ShotView : public tn::setup::CTQGeomViewCore {
public:
    tn::gl::OffscreenContext window;
    int MakeWindowCurrent() override { return window.makeCurrent() ? 1 : 0; }
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "tnsetup_viewshot: %s\n", message.c_str());
    return 1;
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int width = 0, height = 0;
    DocServices services;
    CTQGeomDoc doc(&services);
    ShotView view;
    CMeasure measure;
    size_t i = 0;
    auto need = [&](size_t n) { return i + n < args.size(); };
    // Set-up switches first: they hold until the first action.
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-size" && need(2)) {
            width = std::atoi(args[++i].c_str());
            height = std::atoi(args[++i].c_str());
        } else if (a == "-file" && need(1)) {
            if (!doc.OnOpenDocument(args[++i])) return Fail("cannot open " + args[i]);
        } else if (a == "-stl" && need(1)) {
            if (doc.ImportGeometryFile(args[++i]) != 0) return Fail("cannot import " + args[i]);
        } else if (a == "-background" && need(1)) {
            view.prefs.backgroundColor = uint32_t(std::strtoul(args[++i].c_str(), nullptr, 0));
        } else if (a == "-gradient" && need(1)) {
            view.prefs.gradientBackground = std::atoi(args[++i].c_str());
        } else if (a == "-inch") {
            view.prefs.measureInch = 1;
        } else if (a == "-noanimate") {
            view.prefs.animateViewpointSwitch = 0;
        } else {
            break;
        }
    }
    if (width < 1 || height < 1) return Fail("-size W H is needed");
    std::string error;
    if (!view.window.create(width, height, &error)) return Fail("no GL context: " + error);
    view.InitGL();
    tn::setup::GeomViewModel model;
    model.pool = &doc.entityPool();
    model.mesh = doc.mesh();
    model.measure = &measure;
    view.SetModel(model);
    // Imports leave the numbering to the shell's model-change step; the picks need it.
    doc.entityPool().sortAndRenumber();
    doc.entityPool().updateBounds();
    view.OnSize(width, height);
    view.OnInitialUpdate();
    view.Render();
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-cmd" && need(1)) {
            const int id = std::atoi(args[++i].c_str());
            if (!view.OnCommand(id)) return Fail("unknown command " + args[i]);
        } else if (a == "-mesh") {
            if (!view.OnCommand(32800) || view.viewMode != 2) return Fail("no mesh to show");
        } else if (a == "-offset" && need(2)) {
            const int axis = std::atoi(args[++i].c_str());
            const float fraction = std::strtof(args[++i].c_str(), nullptr);
            CClipPlane* clip = view.Model().clipPlane;
            if (axis < 0 || axis > 2) return Fail("bad axis");
            clip->currentAxis = axis;
            clip->offsets[axis] = 0;
            clip->Step(fraction * (clip->boxMax[axis] - clip->boxMin[axis]));
        } else if (a == "-pick" && need(2)) {
            const int x = std::atoi(args[++i].c_str()), y = std::atoi(args[++i].c_str());
            CEntity* e = nullptr;
            const int hits = view.PickEntity(x, y, &e);
            std::printf("PICK %d %d %s\n", hits, e ? e->id : -1, e ? e->name.c_str() : "-");
        } else if (a == "-measure" && need(1)) {
            view.measuringMode = std::atoi(args[++i].c_str());
            measure.SetMode(view.measuringMode);
            view.pickMode = true;
            view.showVertexPoints = true;
        } else if (a == "-point" && need(2)) {
            const int x = std::atoi(args[++i].c_str()), y = std::atoi(args[++i].c_str());
            const bool found = view.PickPoint(x, y);
            std::printf("POINT %d %s\n", found ? 1 : 0, view.measureText.c_str());
        } else if (a == "-tool") {
            const std::filesystem::path res =
                std::filesystem::read_symlink("/proc/self/exe").parent_path() / "setupres";
            if (!view.InitRotationTool(res / "navigator410.tga", res / "navigator411.tga"))
                return Fail("no rotation tool pictures in " + res.string());
            if (!view.rotationToolShown) view.OnCommand(61634);
        } else if (a == "-logo") {
            const std::filesystem::path res =
                std::filesystem::read_symlink("/proc/self/exe").parent_path() / "setupres";
            if (!view.LoadLogo(res / "logo374.tga")) return Fail("no logo picture in " + res.string());
            view.showLogo = true;
        } else if (a == "-scale") {
            view.showScale = true;
        } else if (a == "-info") {
            std::string text = view.MeasureInfoText();
            std::replace(text.begin(), text.end(), '\n', '|');
            std::printf("INFO %s\n", text.c_str());
        } else if (a == "-click" && need(2)) {
            const int x = std::atoi(args[++i].c_str()), y = std::atoi(args[++i].c_str());
            view.Render();
            view.OnLButtonDown(x, y, false, false);
            view.OnLButtonUp(x, y);
        } else if (a == "-drag" && need(4)) {
            int p[4];
            for (int& v : p)
                v = std::atoi(args[++i].c_str());
            const std::string mod = need(1) && args[i + 1][0] != '-' ? args[++i] : "none";
            view.Render();
            view.OnLButtonDown(p[0], p[1], mod == "shift", mod == "ctrl");
            for (int s = 1; s <= 4; ++s)
                view.OnMouseMove(p[0] + (p[2] - p[0]) * s / 4, p[1] + (p[3] - p[1]) * s / 4, true, false);
            view.OnLButtonUp(p[2], p[3]);
        } else if (a == "-wheel" && need(1)) {
            view.OnMouseWheel(std::atoi(args[++i].c_str()), width / 2, height / 2, false);
        } else if (a == "-key" && need(1)) {
            view.OnKeyDown(std::atoi(args[++i].c_str()));
            std::printf("KEY %d %d\n", view.sectionMessage, view.sectionStep);
        } else if (a == "-state") {
            const auto& cam = view.camera;
            std::printf("STATE %d %g %g %g %d", view.mouseMode, double(cam.zoom), double(cam.panX),
                        double(cam.panY), cam.projection);
            for (float m : cam.trackball.rotation.m)
                std::printf(" %g", double(m));
            std::printf("\n");
        } else if (a == "-out" && need(1)) {
            const std::string path = args[++i];
            view.Render();
            const Dib dib = view.CaptureDIB();
            if (dib.size() < 40) return Fail("nothing captured");
            int32_t w = 0, h = 0;
            std::memcpy(&w, dib.data() + 4, 4);
            std::memcpy(&h, dib.data() + 8, 4);
            CTQImageConv conv;
            const int ok = EndsWith(path, ".jpg") || EndsWith(path, ".jpeg")
                               ? conv.SaveDibAsJpeg(dib, path, &error)
                               : conv.SaveDIBFile(dib, path, &error);
            if (!ok) return Fail("cannot write " + path + ": " + error);
            std::printf("CAPTURE %d %d\n", w, h);
        } else {
            return Fail("bad argument " + a);
        }
        std::fflush(stdout);
    }
    return 0;
}
