// Writes test solids with OpenCASCADE's own writers, so the converter's tests read files that
// an independent tool produced: occtsample box|cylinder <out.step|out.iges> [a b c | r h].
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: occtsample box|cylinder out [dims]\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::string out = argv[2];
    auto arg = [&](int i, double d) { return argc > i ? std::atof(argv[i]) : d; };
    TopoDS_Shape shape = kind == "box" ? BRepPrimAPI_MakeBox(arg(3, 10), arg(4, 20), arg(5, 30)).Shape()
                                       : BRepPrimAPI_MakeCylinder(arg(3, 10), arg(4, 40)).Shape();
    const bool iges =
        out.size() > 4 && (out.substr(out.size() - 4) == ".igs" || out.substr(out.size() - 5) == ".iges");
    if (iges) {
        IGESControl_Controller::Init();
        IGESControl_Writer w("MM", 1); // BRep mode: solids as faces
        w.AddShape(shape);
        w.ComputeModel();
        return w.Write(out.c_str()) ? 0 : 1;
    }
    STEPControl_Writer w;
    if (w.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone) return 1;
    return w.Write(out.c_str()) == IFSelect_RetDone ? 0 : 1;
}
