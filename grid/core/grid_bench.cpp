// The mesh editor's heavy paths: one section of 512 x 512 cells drawn, a polygon selection
// over such a section, and an 8 M-cell mesh read and written (bytes per second, beside zlib's
// own speed on the same bytes). Built as tn_grid_bench, not run as a test.
#include "grid/core/meshdoc.h"
#include "grid/core/sectioncamera.h"
#include "grid/core/sectionscene.h"
#include "grid/core/sectionstate.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace tn::grid;
namespace fs = std::filesystem;

// A document over nx x ny x nz cells of 1 mm holding entities 1 .. 5 in stripes.
void Fill(CMEDocCore& doc, int32_t nx, int32_t ny, int32_t nz) {
    doc.grid = std::make_unique<COrtho>();
    doc.grid->Allocate(nx, ny, nz);
    for (int a = 0; a < 3; ++a)
        for (float& s : doc.grid->size[a])
            s = 1;
    doc.grid->AccumulateNodes();
    for (size_t c = 0; c < doc.grid->Cells().size(); ++c)
        doc.grid->Cells()[c] = int32_t(1 + (c / 7) % 5);
    doc.entities = {AirRecord()};
    for (int e = 1; e <= 5; ++e) {
        MeshEntityRecord r;
        r.number = e;
        r.colour = uint32_t(0x203040 * e) & 0xFFFFFF;
        doc.entities.push_back(r);
    }
}

// The 512 x 512 section seen from the front through a window of `pixels` square.
void Forward(const CMEDocCore& doc, C2DStatus& s, CSectionCamera& camera, int pixels) {
    s.Attach(doc.grid.get());
    s.SetDirection(5);
    camera.direction = 5;
    camera.Resize(pixels, pixels);
    camera.FitToWindow(doc.grid.get());
}

void DrawSection512(benchmark::State& state) {
    tn::gl::OffscreenContext gl;
    if (!gl.create(800, 800)) {
        state.SkipWithError("no off-screen context");
        return;
    }
    CMEDocCore doc;
    Fill(doc, 512, 512, 2); // the section's work is its 512 x 512 cells, whatever the depth
    C2DStatus s;
    CSectionCamera camera;
    Forward(doc, s, camera, 800);
    SectionScene scene;
    scene.doc = &doc;
    scene.section = &s;
    scene.camera = &camera;
    for (auto _ : state) {
        DrawScene(scene);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(DrawSection512)->Unit(benchmark::kMillisecond);

void PolygonSelection512(benchmark::State& state) {
    CMEDocCore doc;
    Fill(doc, 512, 512, 1);
    C2DStatus s;
    CSectionCamera camera;
    Forward(doc, s, camera, 1024);
    const WindowPoint c = camera.SectionToWindow(0, 0);
    std::vector<WindowPoint> star;
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * M_PI * i / 24, r = i % 2 ? 200 : 330;
        star.push_back({c.x + int(r * std::cos(a)), c.y + int(r * std::sin(a))});
    }
    const SelectionRegion region = SelectionRegion::Polygon(star);
    const WindowToCell toCell = [&](WindowPoint p, int32_t& h, int32_t& v) {
        float x, y;
        camera.WindowToSection(float(p.x), float(p.y), x, y);
        return s.PointToCell(x, y, h, v);
    };
    const SectionToWindow toWindow = camera.Map();
    CellList selection;
    for (auto _ : state) {
        SelectByRegion(s, region, toCell, toWindow, selection);
        benchmark::DoNotOptimize(selection.data());
    }
    state.counters["cells"] = double(selection.size());
}
BENCHMARK(PolygonSelection512)->Unit(benchmark::kMillisecond);

struct MeshFiles {
    fs::path dir = fs::temp_directory_path() / ("tn_grid_bench_" + std::to_string(::getpid()));
    MeshFiles() { fs::create_directories(dir); }
    ~MeshFiles() { fs::remove_all(dir); }
};

void WriteMesh8M(benchmark::State& state) {
    MeshFiles files;
    CMEDocCore doc;
    Fill(doc, 256, 256, 128);
    doc.compressedFormat = int32_t(state.range(0));
    for (auto _ : state)
        doc.Save(files.dir / "m.mshx", nullptr);
    // One byte and one int32 per cell: the stream's size.
    state.SetBytesProcessed(state.iterations() * int64_t(doc.grid->CellCount()) * 5);
}
BENCHMARK(WriteMesh8M)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void ReadMesh8M(benchmark::State& state) {
    MeshFiles files;
    CMEDocCore doc;
    Fill(doc, 256, 256, 128);
    doc.compressedFormat = int32_t(state.range(0));
    doc.Save(files.dir / "m.mshx", nullptr);
    for (auto _ : state) {
        CMEDocCore back;
        benchmark::DoNotOptimize(back.Open(files.dir / "m.mshx").opened);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(doc.grid->CellCount()) * 5);
}
BENCHMARK(ReadMesh8M)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// zlib alone on 4 MiB blocks of the same stream: the ceiling of the compressed form.
void ZlibRaw(benchmark::State& state) {
    CMEDocCore doc;
    Fill(doc, 256, 256, 128);
    std::vector<uint8_t> block(4u << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(doc.grid->Cells()[i % doc.grid->Cells().size()]);
    std::vector<uint8_t> packed(compressBound(uLong(block.size())));
    const bool inflate = state.range(0) == 1;
    uLongf size = uLongf(packed.size());
    compress(packed.data(), &size, block.data(), uLong(block.size()));
    for (auto _ : state) {
        if (inflate) {
            uLongf out = uLongf(block.size());
            uncompress(block.data(), &out, packed.data(), size);
        } else {
            uLongf out = uLongf(packed.size());
            compress(packed.data(), &out, block.data(), uLong(block.size()));
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(block.size()));
}
BENCHMARK(ZlibRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
