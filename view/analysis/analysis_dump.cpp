// Runs one analysis on raw arrays for the numpy/scipy comparison (analysis_scipy_test.py).
// Arrays are C order [i][j][k] (k fastest), float32 or int32, little-endian.
//   label    nx ny nz threshold direction values.f32 out.i32 [slabs]    prints the count
//   combined nx ny nz threshold a b c d K gate.f32 A B C out.f32     (an input "-" is absent)
//   qsp      nx ny nz g inverse threshold values.f32 fraction.f32 entity.i32 out.f32
//   files    2 3 4 folder         writes a.prd (value 100 i + 10 j + k), a.mch and a.mpf with
//                                 the sets listed at the end of this file
//   combined-final project.rltx A B a b   the combined defect (final type 7) of a result project
//                                 as the post-processor loads it, final types A^a B^b (c = d = K
//                                 = 1, no third result), printed as JSON at the cast cells
//   bundled-combined project.rltx list.csp   every set of a combined-defect list on a result
//                                 project: whether the project has its results (the selection
//                                 dialog's check) and, when it has, the cast cells the loaded
//                                 result gives a finite value, with their range, as JSON
// The qsp grid is graded: dx = 1 + 0.1 i, dy = 2 + 0.05 j, dz = 0.5 + 0.2 k; entities 1 and
// 3 are cast, 2 mould; entity 3 is hidden.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "view/analysis/criteria/analysisloader.h"
#include "view/analysis/criteria/processaction.h"
#include "view/analysis/criteria/qspcal.h"
#include "view/analysis/monitors/isolated.h"
#include "view/analysis/parameters/defectparams.h"
#include "view/analysis/parameters/materialparams.h"
#include "view/results/postservices.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

namespace {

template <class T> std::vector<T> Load(const char* path, std::size_t n) {
    std::vector<T> v(n);
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr || std::fread(v.data(), sizeof(T), n, f) != n) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    std::fclose(f);
    return v;
}

template <class T> void Save(const char* path, const std::vector<T>& v) {
    std::FILE* f = tn::OpenInPlace(path, "wb");
    if (f == nullptr || std::fwrite(v.data(), sizeof(T), v.size(), f) != v.size()) std::exit(2);
    std::fclose(f);
}

GridArray ToGrid(const std::vector<float>& v, int nx, int ny, int nz) {
    GridArray a = Alloc3DInt(nx, ny, nz);
    Fill3DFloat(a, 0.0f, nx, ny, nz);
    std::size_t n = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                a[i][j][k].f = v[n++];
    return a;
}

std::vector<float> FromGrid(GridArray a, int nx, int ny, int nz) {
    std::vector<float> v;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                v.push_back(a[i][j][k].f);
    return v;
}

} // namespace

// The combined defect of a result project through the loader, as the window shows it.
int CombinedFinal(int argc, char** argv) {
    if (argc != 7) return 2;
    InstallAnalysisLayer();
    tn::view::CResultDocData doc;
    tn::view::SetActivePostDoc(&doc);
    if (!CResultProject::OpenProject(argv[2])) {
        std::fprintf(stderr, "the project does not open\n");
        return 1;
    }
    CResultProject& p = *theResultProject;
    CombinedDefectArgs& a = p.combinedDefectArgs;
    a.resultA = std::atoi(argv[3]);
    a.resultB = std::atoi(argv[4]);
    a.resultC = -1;
    a.expA = std::strtof(argv[5], nullptr);
    a.expB = std::strtof(argv[6], nullptr);
    a.expC = a.expD = a.paramK = 1.0f;
    GridArray vof = nullptr, value = nullptr;
    if (p.LoadField(MainType::kFinal, FinalType::kCombinedDefect, 0, &vof, &value) != 1) {
        std::fprintf(stderr, "the combined defect does not load\n");
        return 1;
    }
    const CMesh& mesh = *p.mesh;
    GridArray field = vof ? vof : value;
    std::string out = "{\"values\": [";
    for (std::size_t c = 0; c < mesh.castCells.size(); ++c) {
        const float v = field[mesh.castCells[c].x][mesh.castCells[c].y][mesh.castCells[c].z].f;
        out += (c ? "," : "") + (std::isfinite(v) ? tn::FormatC("%.9g", double(v)) : std::string("\"NaN\""));
    }
    std::printf("%s]}\n", out.c_str());
    Free3DIntParallel(vof, mesh.nx, mesh.ny);
    Free3DIntParallel(value, mesh.nx, mesh.ny);
    CloseResultProject();
    tn::view::SetActivePostDoc(nullptr);
    return 0;
}

int BundledCombined(int argc, char** argv) {
    if (argc != 4) return 2;
    InstallAnalysisLayer();
    tn::view::CResultDocData doc;
    tn::view::SetActivePostDoc(&doc);
    if (!CResultProject::OpenProject(argv[2])) {
        std::fprintf(stderr, "the project does not open\n");
        return 1;
    }
    int32_t n = 0;
    if (ReadCombinedDefectParamsText(argv[3], nullptr, n) == 0 || n <= 0) {
        std::fprintf(stderr, "the list does not read\n");
        return 1;
    }
    std::vector<CombinedDefectParamSet> sets(static_cast<std::size_t>(n));
    if (ReadCombinedDefectParamsText(argv[3], sets.data(), n) == 0) return 1;
    CResultProject& p = *theResultProject;
    const CMesh& mesh = *p.mesh;
    auto has = [&p](int32_t id) { return id >= 0 && p.IsResultAvailable(id, MainType::kFinal, 0) == 1; };
    std::string out = "{\"sets\": [";
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const CombinedDefectParamSet& set = sets[s];
        const bool available = has(set.resultA) && has(set.resultB);
        int finite = 0;
        double lo = 0.0, hi = 0.0;
        if (available) {
            CombinedDefectArgs& a = p.combinedDefectArgs;
            a.resultA = set.resultA, a.resultB = set.resultB, a.resultC = set.resultC;
            a.expA = set.expA, a.expB = set.expB, a.expC = set.expC, a.expD = set.expD;
            a.maxFactor = set.maxFactor, a.minFactor = set.minFactor, a.paramK = set.paramK;
            GridArray vof = nullptr, value = nullptr;
            if (p.LoadField(MainType::kFinal, FinalType::kCombinedDefect, 0, &vof, &value) == 1) {
                GridArray field = vof ? vof : value;
                for (const auto& c : mesh.castCells) {
                    const double v = field[c.x][c.y][c.z].f;
                    if (!std::isfinite(v) || v < 0.0) continue;
                    lo = finite ? std::min(lo, v) : v;
                    hi = finite ? std::max(hi, v) : v;
                    ++finite;
                }
            }
            Free3DIntParallel(vof, mesh.nx, mesh.ny);
            Free3DIntParallel(value, mesh.nx, mesh.ny);
        }
        std::string name(set.name, strnlen(set.name, sizeof set.name));
        out += tn::FormatC(
            "%s{\"name\": \"%s\", \"available\": %s, \"finite\": %d, \"min\": %.9g, \"max\": %.9g}",
            s ? ", " : "", name.c_str(), available ? "true" : "false", finite, lo, hi);
    }
    std::printf("%s], \"cast_cells\": %zu}\n", out.c_str(), mesh.castCells.size());
    CloseResultProject();
    tn::view::SetActivePostDoc(nullptr);
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "combined-final") return CombinedFinal(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "bundled-combined") return BundledCombined(argc, argv);
    if (argc < 5) return 2;
    const std::string mode = argv[1];
    const int nx = std::atoi(argv[2]), ny = std::atoi(argv[3]), nz = std::atoi(argv[4]);
    const std::size_t n = static_cast<std::size_t>(nx) * ny * nz;
    if (mode == "label" && argc >= 9) {
        GridArray values = ToGrid(Load<float>(argv[7], n), nx, ny, nz);
        CellLinkArray cells = Alloc3DCellLinks(nx, ny, nz);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    cells[i][j][k].eligible = 1;
        int32_t count = 0;
        LabelIsolatedVolumes(cells, count, values, nullptr, nullptr, 0, nx, ny, nz,
                             std::strtof(argv[5], nullptr), std::atoi(argv[6]),
                             argc > 9 ? std::atoi(argv[9]) : 0);
        std::vector<int32_t> out;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    out.push_back(cells[i][j][k].label);
        Save(argv[8], out);
        std::printf("%d\n", count);
        Free3DCellLinks(cells, nx, ny);
        Release3DInt(values, nx, ny);
        return 0;
    }
    if (mode == "combined" && argc >= 16) {
        CombinedDefectArgs args;
        args.expA = std::strtof(argv[6], nullptr);
        args.expB = std::strtof(argv[7], nullptr);
        args.expC = std::strtof(argv[8], nullptr);
        args.expD = std::strtof(argv[9], nullptr);
        args.paramK = std::strtof(argv[10], nullptr);
        // The gate is flat with x fastest, as the project keeps it.
        const std::vector<float> c = Load<float>(argv[11], n);
        std::vector<float> gate(n);
        std::size_t m = 0;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    gate[i + static_cast<std::size_t>(nx) * (j + static_cast<std::size_t>(ny) * k)] = c[m++];
        CProcessActionCombinedDefect action;
        action.SetGridSize(nx, ny, nz);
        action.SetThreshold(std::strtof(argv[5], nullptr));
        action.SetGateData(gate.data());
        GridArray in[3] = {nullptr, nullptr, nullptr};
        for (int t = 0; t < 3; ++t) {
            if (std::strcmp(argv[12 + t], "-") != 0) in[t] = ToGrid(Load<float>(argv[12 + t], n), nx, ny, nz);
            action.AddInput(in[t]);
        }
        GridArray out = Alloc3DInt(nx, ny, nz);
        if (!action.RunOnField(out, args)) return 1;
        Save(argv[15], FromGrid(out, nx, ny, nz));
        for (GridArray& a : in)
            Release3DInt(a, nx, ny);
        Release3DInt(out, nx, ny);
        return 0;
    }
    if (mode == "qsp" && argc >= 12) {
        std::vector<float> x(1, 0.0f), y(1, 0.0f), z(1, 0.0f);
        for (int i = 0; i < nx; ++i)
            x.push_back(x.back() + 1.0f + 0.1f * i);
        for (int j = 0; j < ny; ++j)
            y.push_back(y.back() + 2.0f + 0.05f * j);
        for (int k = 0; k < nz; ++k)
            z.push_back(z.back() + 0.5f + 0.2f * k);
        AnalysisGrid grid = AnalysisGrid::FromNodes(x, y, z);
        grid.kind = {0, 1, 2, 1};
        const std::vector<int32_t> ent = Load<int32_t>(argv[10], n);
        std::size_t m = 0;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    grid.entity[grid.Flat(i, j, k)] = ent[m++];
        GridArray values = ToGrid(Load<float>(argv[8], n), nx, ny, nz);
        GridArray fraction = ToGrid(Load<float>(argv[9], n), nx, ny, nz);
        GridArray out = Alloc3DInt(nx, ny, nz);
        CQSPCal cal(values, fraction, std::strtof(argv[5], nullptr), std::atoi(argv[6]),
                    std::strtof(argv[7], nullptr));
        cal.Run(out, grid, {0, 1, 1, 0});
        Save(argv[11], FromGrid(out, nx, ny, nz));
        std::printf("%.9g %.9g\n", cal.TotalVolume(), cal.ExcludedVolume());
        Release3DInt(values, nx, ny);
        Release3DInt(fraction, nx, ny);
        Release3DInt(out, nx, ny);
        return 0;
    }
    if (mode == "files" && argc >= 6) {
        const std::string dir = argv[5];
        GridArray v = Alloc3DInt(nx, ny, nz);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    v[i][j][k].f = 100.0f * i + 10.0f * j + k;
        QspSettings s;
        s.qspCriterion = 7;
        s.defectPotential = 0.25f;
        s.qspInverse = 1;
        s.criticalVolumeFraction = 0.4f;
        s.volumeShrinkage = 0.06f;
        s.feedingRatio = 0.7f;
        s.squeezingRatio = 0.9f;
        const bool prd = WriteSavedQspResult(dir + "/a.prd", nx, ny, nz, s, v);
        Release3DInt(v, nx, ny);
        MechanicalParamLists mech;
        CParamVickers hv;
        hv.title = std::string(100, 'h'); // cut to 79 bytes
        hv.a = 1.0f, hv.b = 2.0f, hv.c = 3.0f;
        mech.vickers.push_back(hv);
        CParamElongation el;
        el.title = "elong\xC3\xA9";
        el.a = 4.0f, el.b = 5.0f, el.c = 6.0f;
        mech.elongation = {el, el};
        MicrostructureParamLists micro;
        CParamMLS mls;
        mls.title = "mls";
        mls.m = 2.0f, mls.a = 0.2f, mls.b = 0.3f, mls.c = 0.5f, mls.maxFactor = 0.8f, mls.minFactor = 0.1f;
        micro.lengthScale.push_back(mls);
        CParamSDAS sdas;
        sdas.title = "sdas";
        sdas.b = 2.0f;
        sdas.n = 0.5f;
        micro.sdas.push_back(sdas);
        const bool ok = prd && WriteMechanicalParamFile(dir + "/a.mch", mech) &&
                        WriteMicrostructureParamFile(dir + "/a.mpf", micro);
        return ok ? 0 : 1;
    }
    std::fprintf(stderr, "usage: see the head of analysis_dump.cpp\n");
    return 2;
}
