// tnsolid2tri <input> <output.stl>: reads a STEP or IGES file with OpenCASCADE, triangulates
// every face and writes the triangles as binary STL in millimetres.
//
// Progress goes to stdout as lines "PROGRESS <0..100>"; a failure prints "ERROR: <text>" to
// stderr and exits non-zero. An existing output path is refused, never overwritten: the STL
// is written beside it under a temporary name and linked into place only if the name is free.
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include "platform/base/fileio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& text, int code = 1) {
    std::fprintf(stderr, "ERROR: %s\n", text.c_str());
    return code;
}

void progress(int percent) {
    std::printf("PROGRESS %d\n", percent);
    std::fflush(stdout);
}

std::string lowerExtension(const fs::path& p) {
    std::string e = p.extension().string();
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

bool readShape(const fs::path& input, TopoDS_Shape& shape, std::string& error) {
    // Coordinates in millimetres whatever unit the file was written in.
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    const std::string ext = lowerExtension(input);
    const bool iges = ext == ".igs" || ext == ".iges";
    if (iges) {
        IGESControl_Reader reader;
        if (reader.ReadFile(input.c_str()) != IFSelect_RetDone) {
            error = "cannot read the IGES file " + input.string();
            return false;
        }
        progress(20);
        reader.TransferRoots();
        shape = reader.OneShape();
    } else {
        STEPControl_Reader reader;
        if (reader.ReadFile(input.c_str()) != IFSelect_RetDone) {
            error = "cannot read the STEP file " + input.string();
            return false;
        }
        progress(20);
        reader.TransferRoots();
        shape = reader.OneShape();
    }
    if (shape.IsNull()) {
        error = "the file holds no shape";
        return false;
    }
    return true;
}

void putF32(std::vector<unsigned char>& out, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

// Binary STL facets of every face's triangulation, wound so that normals point out of the solid.
std::size_t collectFacets(const TopoDS_Shape& shape, std::vector<unsigned char>& out) {
    std::size_t count = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
        if (tri.IsNull()) continue;
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        const gp_Trsf trsf = loc.Transformation();
        for (Standard_Integer i = 1; i <= tri->NbTriangles(); ++i) {
            Standard_Integer n[3];
            tri->Triangle(i).Get(n[0], n[1], n[2]);
            if (reversed) std::swap(n[1], n[2]);
            gp_Pnt p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = tri->Node(n[k]).Transformed(trsf);
            const double ux = p[1].X() - p[0].X(), uy = p[1].Y() - p[0].Y(), uz = p[1].Z() - p[0].Z();
            const double vx = p[2].X() - p[0].X(), vy = p[2].Y() - p[0].Y(), vz = p[2].Z() - p[0].Z();
            double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (len > 0) {
                nx /= len;
                ny /= len;
                nz /= len;
            }
            putF32(out, float(nx));
            putF32(out, float(ny));
            putF32(out, float(nz));
            for (const gp_Pnt& q : p) {
                putF32(out, float(q.X()));
                putF32(out, float(q.Y()));
                putF32(out, float(q.Z()));
            }
            out.push_back(0);
            out.push_back(0);
            ++count;
        }
    }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: tnsolid2tri <input.stp|.step|.igs|.iges> <output.stl>", 2);
    const fs::path input = argv[1];
    const fs::path output = argv[2];
    std::error_code ec;
    if (!fs::is_regular_file(input, ec)) return fail("no such file: " + input.string());
    if (fs::exists(fs::symlink_status(output, ec)))
        return fail("the output already exists: " + output.string());
    progress(0);
    try {
        TopoDS_Shape shape;
        std::string error;
        if (!readShape(input, shape, error)) return fail(error);
        progress(40);
        Bnd_Box box;
        BRepBndLib::Add(shape, box);
        if (box.IsVoid()) return fail("the shape has no extent");
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        const double diagonal =
            std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
        // The chord error follows the model's size: a thousandth of its diagonal.
        const double deflection = std::max(diagonal * 1e-3, 1e-6);
        BRepMesh_IncrementalMesh mesher(shape, deflection, Standard_False, 0.5, Standard_True);
        if (!mesher.IsDone()) return fail("triangulation failed");
        progress(80);
        std::vector<unsigned char> stl(80, 0);
        const char header[] = "binary STL written by tnsolid2tri";
        std::memcpy(stl.data(), header, sizeof header - 1);
        stl.resize(84);
        std::vector<unsigned char> facets;
        const std::size_t count = collectFacets(shape, facets);
        if (count == 0) return fail("the shape has no surface to triangulate");
        if (count > 0xFFFFFFFFu) return fail("too many triangles for one STL file");
        for (int i = 0; i < 4; ++i)
            stl[80 + i] = static_cast<unsigned char>(count >> (8 * i));
        stl.insert(stl.end(), facets.begin(), facets.end());

        const fs::path temp =
            output.parent_path() / (output.filename().string() + ".tnpart" + std::to_string(getpid()));
        std::FILE* f = tn::OpenInPlace(temp, "wbx");
        if (!f) return fail("cannot create " + temp.string());
        const bool written = std::fwrite(stl.data(), 1, stl.size(), f) == stl.size();
        const bool flushed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
        const bool closed = std::fclose(f) == 0;
        // The temporary's folder, walked as the open above walked it: link and removal in it.
        const int folder = tn::OpenSaveFolder(output.parent_path(), tn::FileAccess::Shared);
        if (!written || !flushed || !closed || folder < 0) {
            if (folder >= 0) ::unlinkat(folder, temp.filename().c_str(), 0), ::close(folder);
            return fail("cannot write " + temp.string());
        }
        // link() never replaces: a name that appeared meanwhile is refused, not overwritten.
        const int linked = ::linkat(folder, temp.filename().c_str(), folder, output.filename().c_str(), 0);
        ::unlinkat(folder, temp.filename().c_str(), 0);
        ::close(folder);
        if (linked != 0) return fail("cannot create the output " + output.string());
        progress(100);
        std::printf("%zu triangles\n", count);
        return 0;
    } catch (const Standard_Failure& e) {
        return fail(std::string("OpenCASCADE: ") + e.GetMessageString());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
