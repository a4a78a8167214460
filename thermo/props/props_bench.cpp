// Speed of the property stages beside the machine's limit measured in the same run:
//   - the property job over the property input of a whole Scheil run of AlSi7Mg0.3 from the
//     delivered aluminium data at 1 K steps (every code of the property input, all phases),
//     in table lines per second;
//   - a whole run in the driver's order, from the settings through the Scheil calculation,
//     the property input and the job to zidoduzu.out, in seconds per run (the property
//     databases are read by the first run of the process only, as in the client);
//   - beside them memcpy of the property input, which the job reads once per run.
// Part of tn_thermo_bench (built, not run as a test). One thread.
#include "thermo/api/calcrun.h"
#include "thermo/api/settings.h"
#include "thermo/calc/benchquiet.h"
#include "thermo/db/elements.h"
#include "thermo/props/job.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace tn::thermo;
using tn::thermo::testkit::QuietStdout;

namespace {

// The delivered data as the build leaves them in bin/, and a result folder of the process.
struct BenchFolders {
    fs::path root = fs::temp_directory_path() / ("tn_props_bench_" + std::to_string(::getpid()));
    std::string data = std::string(TN_THERMO_DELIVERED_DATA) + "/";
    std::string result = (root / "result").string() + "/";
    BenchFolders() { fs::create_directories(root / "result"); }
    ~BenchFolders() { fs::remove_all(root); }
};

const BenchFolders& folders() {
    static BenchFolders f;
    return f;
}

// The driver's order of calls for AlSi7Mg0.3 (weight percent) from 973.15 K down by 1 K.
int wholeRun() {
    const BenchFolders& f = folders();
    setDefaults();
    setDataPath(f.data.c_str());
    setResultPath(f.result.c_str());
    setCalcType(3);
    setMatType("Aluminium Alloy");
    if (readThermoDatabase() != 0) return 1;
    setPBSearchOn();
    setTemperatureBoundsInK(973.15, 573.15, -1.0);
    setScheilFractionLimit(0.01);
    setAllPhases();
    const char* elements[] = {"Al", "Si", "Mg"};
    const double amounts[] = {0.0, 7.0, 0.3};
    setElements(elements, 3);
    setInputCompo(amounts, 3, 1);
    return runTmxCalc();
}

std::size_t tableLines() {
    std::ifstream in(folders().result + "zidoduzu.out");
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n > 0 ? n - 1 : 0;
}

void BM_PropertyJob(benchmark::State& state) {
    {
        QuietStdout quiet;
        if (wholeRun() != 0) {
            state.SkipWithError("the Scheil run failed");
            return;
        }
    }
    buildAtomicMassTable();
    const std::size_t lines = tableLines();
    for (auto _ : state) {
        QuietStdout quiet;
        benchmark::DoNotOptimize(runPropertyJob());
    }
    state.counters["table lines/s"] =
        benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_PropertyJob)->Unit(benchmark::kMillisecond);

void BM_WholeRunToPropertyTable(benchmark::State& state) {
    for (auto _ : state) {
        QuietStdout quiet;
        if (wholeRun() != 0) {
            state.SkipWithError("the run failed");
            return;
        }
    }
    state.counters["s/run"] = benchmark::Counter(double(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeRunToPropertyTable)->Unit(benchmark::kMillisecond);

// The machine's limit beside them: memcpy of the property input.
void BM_MemcpyPropertyInput(benchmark::State& state) {
    std::ifstream in(folders().result + "zidoduzu.in", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<char> from(std::max<std::size_t>(text.size(), 1 << 20)), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_MemcpyPropertyInput);

} // namespace
