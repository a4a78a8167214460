// Speed of a slide report: 100 slides on the template's content layout, each with a title and
// a 200 KB picture, saved as one .pptx. Reported as slides per second. Built, not run as a
// test: tn_pptx_bench.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pptx/pptx.h"

namespace fs = std::filesystem;

static void BM_HundredSlideReport(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("tn_pptx_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The writer embeds the bytes as they are: a JPEG start marker and filler suffice.
    const fs::path picture = dir / "view.jpg";
    std::ofstream(picture, std::ios::binary)
        << std::string("\xFF\xD8\xFF\xE0", 4) << std::string(200 << 10, 'x');
    const int slides = 100;
    for (auto _ : state) {
        tn::pptx::Presentation p;
        if (!p.open(TN_SLIDE_TEMPLATE)) {
            state.SkipWithError("template missing");
            break;
        }
        for (int i = 0; i < slides; ++i) {
            const int s = p.addSlide(p.slideCount() + 1, 2);
            p.addParagraph(s, 1, "Temperature, cycle " + std::to_string(i + 1));
            tn::pptx::Box box;
            p.shapeBox(s, 2, &box);
            p.addPicture(s, picture, tn::pptx::FitBox(box, 1280, 720));
        }
        if (!p.save(dir / "report.pptx")) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * slides);
    fs::remove_all(dir);
}
BENCHMARK(BM_HundredSlideReport)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
