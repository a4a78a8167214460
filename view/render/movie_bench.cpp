// Speed of the picture path: reading a 1920 x 1080 frame from the EGL context into a DIB
// (MB/s) and encoding 1280 x 720 frames with the default AVI encoder (frames/s). Built, not run
// as a test.
#include "common/gl/capture.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "view/render/moviewriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void CaptureFullHd(benchmark::State& state) {
    tn::gl::OffscreenContext context;
    if (!context.create(1920, 1080) || !context.makeCurrent()) {
        state.SkipWithError("no EGL context");
        return;
    }
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (auto _ : state) {
        Dib dib = CaptureGLPixels(1920, 1080);
        benchmark::DoNotOptimize(dib.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1920 * 1080 * 3);
}
BENCHMARK(CaptureFullHd)->Unit(benchmark::kMillisecond);

void EncodeHd(benchmark::State& state) {
    const std::vector<tn::view::VideoCodecInfo> codecs = tn::view::ListVideoCodecs(1280, 720, 1);
    if (codecs.empty()) {
        state.SkipWithError("no encoder");
        return;
    }
    Dib frame = MakeDib(1280, 720, 24);
    for (std::size_t i = 40; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 31);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tn_movie_bench.avi";
    tn::view::CMakeVideoInfo movie;
    movie.SetTarget(file.string(), false, false);
    if (movie.Open({1280, 720, 1280 * 720 * 3}, codecs.front().handler) != 1) {
        state.SkipWithError("the encoder does not open");
        return;
    }
    int64_t position = 0;
    for (auto _ : state)
        movie.WriteFrame(frame, position++);
    movie.Close();
    std::filesystem::remove(file);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(EncodeHd)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
