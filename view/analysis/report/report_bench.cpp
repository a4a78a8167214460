// Speed of the report run: a 50-page report (each page a state with its 1024 x 768 snapshot,
// the titles and the picture fitted to the placeholder) written onto the report template and
// saved, in slides/s. Built, not run as a test: tn_view_report_bench.
#include "common/gl/capture.h"
#include "view/analysis/report/reportdoc.h"
#include "view/analysis/report/reportrun.h"
#include "view/document/state.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_Report50Pages(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("tn_report_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const int pages = 50;
    tn::view::CReportDoc doc;
    for (int i = 0; i < pages; ++i) {
        // Each page its own picture, as each state has its own snapshot.
        const fs::path image = dir / ("s" + std::to_string(i) + ".jpg");
        Dib dib = MakeDib(1024, 768, 24);
        for (std::size_t b = 40; b < dib.size(); ++b) // past the 40-byte header
            dib[b] = static_cast<std::uint8_t>((b * 7 + std::size_t(i) * 13) & 0xff);
        CTQImageConv().SaveDibAsJpeg(dib, image);
        tn::view::CState s;
        s.Init();
        s.m_winState.width = 1024;
        s.m_winState.height = 768;
        const std::string path = (dir / ("s" + std::to_string(i) + ".sta")).string();
        s.SetFilePath(path);
        s.SetMediaPath(image.string(), 1);
        s.SaveFile(path);
        tn::view::CLayoutPage page;
        page.SetLayoutType(3);
        page.m_title.m_text = "Page " + std::to_string(i + 1);
        page.m_subTitle1.m_text = "Temperature";
        page.m_page1.m_text = path;
        page.m_media1.m_int = 0;
        doc.Add(doc.CloneItem(page));
    }
    const fs::path out = dir / "report.pptx";
    std::string error;
    for (auto _ : state) {
        const int written = tn::view::WriteReportPresentation(
            doc, fs::path(TN_SLIDE_TEMPLATES_DIR) / "template1.potx", out, &error);
        if (written != pages) {
            state.SkipWithError(("the report was not written: " + error).c_str());
            break;
        }
    }
    state.counters["slides/s"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    fs::remove_all(dir);
}
BENCHMARK(BM_Report50Pages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
