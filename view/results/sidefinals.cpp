// Final results that do not live in the final frame file: the side files beside the project
// and the analyses the post-processor runs on the spot.
//
// | type       | source                                  | first array                       |
// |------------|-----------------------------------------|-----------------------------------|
// | 25, 26, 27 | first "<name>*.rcm"                     | volume (block 0), area (block 1), |
// |            |                                         | area / volume                     |
// | 28         | first "<name>*.sfr"                     | block 0                           |
// | 37         | the cycle's ".aemx" (packed) / ".aem"   | the air pressure                  |
// | 38, 39     | the cycle's ".ptc" / ".clp"             | none: the document's particles    |
// | 7, 8, 41,  | the analysis layer's loader             | as that layer computes them       |
// | 42, 44     |                                         |                                   |
// Side-file blocks are nx * ny * nz float32, x fastest. A file shorter than its blocks fails
// the load (it no longer shows the undefined rest of a buffer).
#include "view/results/resultproject.h"

#include "common/io/zifin.h"
#include "platform/base/fileio.h"
#include "view/results/postservices.h"
#include "view/results/progress.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Reads `count` floats of block `block` of a plain side file; false when it is short.
bool ReadBlock(const std::string& path, int block, std::size_t count, std::vector<float>& out) {
    out.assign(count, 0.0f);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return false;
    const long offset = static_cast<long>(4 * count * static_cast<std::size_t>(block));
    if (std::fseek(f.get(), offset, SEEK_SET) != 0) return false;
    return std::fread(out.data(), 4, count, f.get()) == count;
}

void CopyFlat(const std::vector<float>& v, GridArray a, int nx, int ny, int nz) {
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                a[i][j][k].f = v[static_cast<std::size_t>(i) +
                                 static_cast<std::size_t>(nx) *
                                     (static_cast<std::size_t>(j) + static_cast<std::size_t>(ny) * k)];
}

} // namespace

int CResultProject::LoadSideFinal(int type, GridArray* vofOut, GridArray* valueOut) {
    const int nx = mesh->nx, ny = mesh->ny, nz = mesh->nz;
    const std::size_t n = static_cast<std::size_t>(nx) * ny * nz;
    auto hand = [&](std::vector<float>& values) {
        GridArray a = Alloc3DIntParallel(nx, ny, nz);
        if (!a) return 0;
        CopyFlat(values, a, nx, ny, nz);
        if (vofOut)
            *vofOut = a;
        else
            Free3DIntParallel(a, nx, ny);
        if (valueOut) *valueOut = nullptr;
        return 1;
    };
    switch (type) {
    case FinalType::kRetainedCavityVolume:
    case FinalType::kRetainedSurfaceArea:
    case FinalType::kRetainedCavityModulus:
    case FinalType::kSurfaceFolding: {
        const std::string path = FindSideFile(type == FinalType::kSurfaceFolding ? "sfr" : "rcm");
        if (path.empty()) return 0;
        std::vector<float> a, b;
        if (!ReadBlock(path, type == FinalType::kRetainedSurfaceArea ? 1 : 0, n, a)) return 0;
        if (type == FinalType::kRetainedCavityModulus) {
            if (!ReadBlock(path, 1, n, b)) return 0;
            for (std::size_t p = 0; p < n; ++p)
                a[p] = b[p] / a[p];
        }
        return hand(a);
    }
    case FinalType::kAirPressure: {
        const std::string path =
            tn::FindFileNoCase(MakeFramePath(m_packed ? ".aemx" : ".aem", 1, 1)).string();
        if (path.empty()) return 0;
        tn::ZifIn in(path);
        if (!in) return 0;
        tn::view::ProgressScope progress("Reading Air Pressure...", 100);
        std::vector<float> values(n);
        if (!in.Read(values.data(), 4 * n)) return 0;
        in.Close();
        progress.SetPos(50);
        const int ok = hand(values);
        progress.SetPos(100);
        return ok;
    }
    case FinalType::kParticleTracing:
    case FinalType::kColdFlake: {
        tn::view::CResultDocData* doc = tn::view::GetActivePostDoc();
        const std::string path =
            tn::FindFileNoCase(MakeFramePath(type == FinalType::kParticleTracing ? ".ptc" : ".clp", 1, 1))
                .string();
        if (!doc || path.empty()) return 0;
        const float cycleTime = properties ? properties->FloatOr("CYCLE_TIME") : 0.0f;
        doc->particles.Clear();
        if (doc->particles.Load(path, cycleTime, currentCycle) != 1 || doc->particles.records.empty())
            return 0;
        if (vofOut) *vofOut = nullptr;
        if (valueOut) *valueOut = nullptr;
        return 1;
    }
    case FinalType::kCombinedDefect:
    case FinalType::kProbabilisticDefect:
    case FinalType::kEjectPinSafety:
    case FinalType::kSoldering:
    case FinalType::kLeak: {
        const auto& loader = AnalysisHandlers().loader;
        if (!loader) return 0;
        GridArray vof = nullptr, value = nullptr;
        if (loader(*this, type, &vof, &value) != 1) return 0;
        if (vofOut)
            *vofOut = vof;
        else
            Free3DIntParallel(vof, nx, ny);
        if (valueOut)
            *valueOut = value;
        else
            Free3DIntParallel(value, nx, ny);
        return 1;
    }
    default:
        return 0;
    }
}
