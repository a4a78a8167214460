// The result document run headless, for the comparisons with an independent reader:
//
//   tn_view_doc_dump <project.rltx> <out folder>
//       every final type and every progress type of frame 0 through SetCurrentResult; for
//       each loaded one the entity ranges, legend range and critical value (JSON on standard
//       output) and its display fraction and display value arrays as float32 files
//       (<kind>_<type>_<frame>_frac.f32 / _value.f32, x fastest); the progress temperature
//       stepped through every frame and the filling time through every step by their
//       animation controllers; data points at a cast cell's centre and outside the mesh.
//   tn_view_doc_dump --frx-write <path>
//       a saved filter result of a 3 x 4 x 5 grid with value 100 i + 10 j + k and state
//       (i + j + k) odd, both arrays; exit 0 when saved.
//   tn_view_doc_dump --frx-read <path> <mode> <nx> <ny> <nz>
//       loads into a record of that grid (mode 1 takes the file's); prints its header and
//       array sums as JSON; exit 1 when the load is refused.
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "view/document/anicon.h"
#include "view/document/postdoccore.h"
#include "view/document/savedresult.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace tn::view;

namespace {

std::string Num(float v) {
    return tn::FormatC("%.9g", double(v));
}

template <class T> std::string List(const std::vector<T>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? ", " : "") + Num(float(v[i]));
    return s + "]";
}

bool WriteArray(const std::string& path, GridArray a, int nx, int ny, int nz) {
    std::FILE* f = tn::OpenInPlace(path, "wb");
    if (!f) return false;
    std::vector<float> out(size_t(nx) * size_t(ny) * size_t(nz), 0.0f);
    if (a)
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    out[size_t(i) + size_t(nx) * (size_t(j) + size_t(ny) * size_t(k))] = a[i][j][k].f;
    const bool ok = std::fwrite(out.data(), 4, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

std::string PointJson(const tagDATAPOINT& p) {
    return tn::FormatC("{\"ijk\": [%d, %d, %d], \"xyz\": [%s, %s, %s], \"value\": %s, \"fill\": %s}", p.i,
                       p.j, p.k, Num(p.x).c_str(), Num(p.y).c_str(), Num(p.z).c_str(), Num(p.value).c_str(),
                       Num(p.fill).c_str());
}

int FrxWrite(const std::string& path) {
    const int nx = 3, ny = 4, nz = 5;
    CSavedResult r;
    r.SetName(u"Filling Time");
    r.nx = nx;
    r.ny = ny;
    r.nz = nz;
    r.threshold = 0.5f;
    r.upper = 234.0f;
    r.lower = 0.0f;
    r.flags = 17;
    r.array1 = Alloc3DIntParallel(nx, ny, nz);
    r.array2 = Alloc3DIntParallel(nx, ny, nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                r.array1[i][j][k].f = (i + j + k) % 2 ? 1.0f : 0.0f;
                r.array2[i][j][k].f = float(100 * i + 10 * j + k);
            }
    return r.Save(path) == 1 ? 0 : 1;
}

int FrxRead(const std::string& path, int mode, int nx, int ny, int nz) {
    CSavedResult r;
    if (mode != 1) {
        r.nx = nx;
        r.ny = ny;
        r.nz = nz;
        r.array1 = Alloc3DIntParallel(nx, ny, nz);
        r.array2 = Alloc3DIntParallel(nx, ny, nz);
    }
    if (r.Load(path, mode, 0) != 1) return 1;
    double sum1 = 0, sum2 = 0, weighted2 = 0;
    for (int i = 0; i < r.nx; ++i)
        for (int j = 0; j < r.ny; ++j)
            for (int k = 0; k < r.nz; ++k) {
                if (r.array1 && (r.flags & 1)) sum1 += r.array1[i][j][k].f;
                if (r.array2 && (r.flags & 16)) {
                    sum2 += r.array2[i][j][k].f;
                    weighted2 += r.array2[i][j][k].f * double(1 + i + 2 * j + 3 * k);
                }
            }
    std::string name;
    for (char16_t c : std::u16string(r.name))
        name += c < 128 ? char(c) : '?';
    std::printf("{\"grid\": [%d, %d, %d], \"name\": \"%s\", \"threshold\": %s, \"upper\": %s, \"lower\": %s, "
                "\"flags\": %d, \"sum1\": %.17g, \"sum2\": %.17g, \"weighted2\": %.17g}\n",
                r.nx, r.ny, r.nz, name.c_str(), Num(r.threshold).c_str(), Num(r.upper).c_str(),
                Num(r.lower).c_str(), r.flags, sum1, sum2, weighted2);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--frx-write") return FrxWrite(argv[2]);
    if (argc >= 7 && std::string(argv[1]) == "--frx-read")
        return FrxRead(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                       std::atoi(argv[6]));
    if (argc < 3) {
        std::fprintf(stderr, "usage: tn_view_doc_dump <project> <out folder>\n");
        return 2;
    }
    const std::string out = std::string(argv[2]) + "/";
    CResultTypeHelper::GetInstance().Initialize();
    if (CResultProject::OpenProject(argv[1]) != 1) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    CResultProject* p = theResultProject;
    const int nx = p->mesh->nx, ny = p->mesh->ny, nz = p->mesh->nz;
    CPostDocCore doc;
    SetActivePostDoc(&doc);
    std::printf("{\"grid\": [%d, %d, %d], \"frames\": %d, \"steps\": %d, \"results\": [", nx, ny, nz,
                int(p->cycleFrames.size()), p->animationStep);
    bool first = true;
    auto one = [&](int kind, int type, int frame) {
        if (!p->IsResultAvailable(type, kind, frame)) return;
        const int ok = doc.SetCurrentResult(type, kind, frame, -1);
        std::printf("%s\n{\"kind\": %d, \"type\": %d, \"frame\": %d, \"ok\": %d", first ? "" : ",", kind,
                    type, frame, ok);
        first = false;
        if (ok) {
            const std::string stem = out + tn::FormatC("%d_%d_%d", kind, type, frame);
            WriteArray(stem + "_frac.f32", doc.m_pDisplayFraction, nx, ny, nz);
            WriteArray(stem + "_value.f32", doc.m_pDisplayValue, nx, ny, nz);
            std::printf(
                ", \"max\": %s, \"min\": %s, \"legend\": [%s, %s], \"critical\": %s, \"visible\": %s, "
                "\"display\": %s",
                List(doc.m_pEntityMax).c_str(), List(doc.m_pEntityMin).c_str(),
                Num(doc.m_legend.m_fMaximum).c_str(), Num(doc.m_legend.m_fMinimum).c_str(),
                Num(doc.m_fCriticalValue).c_str(), List(doc.m_pEntityVisible).c_str(),
                List(doc.m_pEntityDisplay).c_str());
            // A sequence moved back from its end to the middle of its range replays backward.
            if (kind == 0 && !doc.events.empty() && doc.m_pAniController) {
                doc.m_pAniController->SetPercent(50.0f);
                WriteArray(stem + "_midfrac.f32", doc.m_pDisplayFraction, nx, ny, nz);
                std::printf(", \"events\": %d, \"mid\": %s", doc.EventCount(), Num(doc.m_fCriticalValue).c_str());
            }
        }
        std::printf("}");
    };
    for (int type = 0; type <= 64; ++type)
        one(0, type, -1);
    for (int type = 0; type < 100; ++type)
        one(1, type, 0);
    std::printf("],\n");

    // The progress temperature stepped frame by frame, the filling time step by step.
    std::vector<int> frames;
    std::vector<float> times, values;
    if (doc.SetCurrentResult(0, 1, 0, -1) && doc.m_pAniController) {
        CAniCon& c = *doc.m_pAniController;
        do {
            frames.push_back(doc.m_nFrame);
            times.push_back(c.GetValue());
        } while (c.Next() == 1);
    }
    int steps = 0;
    if (doc.SetCurrentResult(0, 0, -1, -1) && doc.m_pAniController) {
        CAniCon& c = *doc.m_pAniController;
        steps = c.GetCount();
        for (int i = 0; i < steps; ++i) {
            c.SetCurrent(i);
            values.push_back(doc.m_fCriticalValue);
        }
    }
    std::printf(
        "\"walk\": {\"frames\": %s, \"times\": %s, \"count\": %d, \"values\": %s, \"legend\": [%s, %s]},\n",
        List(frames).c_str(), List(times).c_str(), steps, List(values).c_str(),
        Num(doc.m_legend.m_fMaximum).c_str(), Num(doc.m_legend.m_fMinimum).c_str());

    // Data points of the filling time: the first cast cell's centre and beyond the mesh.
    tagDATAPOINT in, outside;
    const MeshCastCell c0 = p->mesh->castCells.front();
    const float centre[3] = {p->mesh->GetCellCenter(c0.x, 0), p->mesh->GetCellCenter(c0.y, 1),
                             p->mesh->GetCellCenter(c0.z, 2)};
    doc.GetDataPoint(centre, &in);
    const float beyond[3] = {p->mesh->bounds.upper[0] + 10.0f, centre[1], centre[2]};
    doc.GetDataPoint(beyond, &outside);
    std::printf("\"point\": %s, \"outside\": %s}\n", PointJson(in).c_str(), PointJson(outside).c_str());
    SetActivePostDoc(nullptr);
    return 0;
}
