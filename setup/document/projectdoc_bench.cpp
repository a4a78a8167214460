// Opening and saving a project whose mesh has about 20 million cells, in both encodings. The
// save writes the project file and its mesh companion through the container; BM_Zlib on the
// same cell array in the same run gives the container's own limit, so MB/s can be compared.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "setup/document/tqgeomdoc.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNx = 400, kNy = 250, kNz = 200; // 20 M cells

struct Folder {
    fs::path path;
    Folder() {
        char tmpl[] = "/tmp/tn_docbench_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A cast block in a mould, meshed on a uniform 1 mm grid.
void Build(CTQGeomDoc& doc) {
    CGeomEntityPool& pool = doc.entityPool();
    CEntity* cast = pool.createEntity("Cast", nullptr);
    cast->type = ENTITY_CAST;
    cast->boxMin = {100, 50, 50}, cast->boxMax = {300, 200, 150};
    CEntity* mould = pool.createEntity("Mould", nullptr);
    mould->type = ENTITY_MOLD;
    mould->boxMin = {0, 0, 0}, mould->boxMax = {float(kNx), float(kNy), float(kNz)};
    pool.sortAndRenumber();
    pool.updateBounds();
    auto mesh = std::make_unique<COrthoMesh>(&pool);
    mesh->setUniformAxis(0, 0, 1.0f, kNx);
    mesh->setUniformAxis(1, 0, 1.0f, kNy);
    mesh->setUniformAxis(2, 0, 1.0f, kNz);
    mesh->allocateCells();
    for (int32_t k = 0; k < kNz; ++k)
        for (int32_t j = 0; j < kNy; ++j)
            for (int32_t i = 0; i < kNx; ++i) {
                const bool inCast = i >= 100 && i < 300 && j >= 50 && j < 200 && k >= 50 && k < 150;
                mesh->setCell(i, j, k, inCast ? cast->id : mould->id);
            }
    doc.model.mesh = std::move(mesh);
    doc.model.meshOutdated = false;
}

double FolderBytes(const fs::path& p) {
    double bytes = 0;
    for (const auto& e : fs::directory_iterator(p))
        if (e.is_regular_file()) bytes += double(e.file_size());
    return bytes;
}

void BM_SaveProject(benchmark::State& state) {
    Folder folder;
    DocServices services;
    CTQGeomDoc doc(&services);
    Build(doc);
    doc.SetCompressedFormat(int(state.range(0)));
    const fs::path path = folder.path / (state.range(0) ? "big.gscx" : "big.gsc");
    for (auto _ : state) {
        if (!doc.SaveProject(path)) state.SkipWithError("save failed");
        doc.ReleaseLock();
    }
    // The model's cell bytes per second (compare with BM_Zlib); the files' size beside.
    state.SetBytesProcessed(int64_t(kNx) * kNy * kNz * 4 * state.iterations());
    state.counters["file_MB"] = FolderBytes(folder.path) / 1e6;
    state.counters["cells"] = double(kNx) * kNy * kNz;
}
BENCHMARK(BM_SaveProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenProject(benchmark::State& state) {
    Folder folder;
    const fs::path path = folder.path / (state.range(0) ? "big.gscx" : "big.gsc");
    {
        DocServices services;
        CTQGeomDoc doc(&services);
        Build(doc);
        doc.SetCompressedFormat(int(state.range(0)));
        if (!doc.SaveProject(path)) state.SkipWithError("save failed");
    }
    for (auto _ : state) {
        DocServices services;
        CTQGeomDoc doc(&services);
        if (!doc.OnOpenDocument(path)) state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(int64_t(kNx) * kNy * kNz * 4 * state.iterations());
    state.counters["file_MB"] = FolderBytes(folder.path) / 1e6;
}
BENCHMARK(BM_OpenProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The container's limit: zlib on the cell array of the same model.
void BM_Zlib(benchmark::State& state) {
    DocServices services;
    CTQGeomDoc doc(&services);
    Build(doc);
    const auto& cells = doc.mesh()->cells;
    const uLong n = uLong(cells.size() * sizeof(cells[0]));
    std::vector<Bytef> out(compressBound(n));
    for (auto _ : state) {
        uLongf len = uLongf(out.size());
        compress2(out.data(), &len, reinterpret_cast<const Bytef*>(cells.data()), n, Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(n) * state.iterations());
}
BENCHMARK(BM_Zlib)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
