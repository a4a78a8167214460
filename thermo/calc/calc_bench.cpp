// Speed of the equilibrium calculations beside the machine's limit measured in the same run:
//   - one minimisation (eqcalc from the phases' start points to convergence) of the ideal
//     Cu-Ni lens with both phases, and of four components with three of six phases present,
//     in equilibria per second with the Newton iterations each took;
//   - the start equilibrium of the four components (every primary phase alone, then the
//     passes that add and drop phases), in start equilibria per second;
//   - a whole Scheil run from the liquid to the end of cooling, of the constant-k Al-Cu
//     fixture and of AlSi7Mg0.3 on the delivered aluminium data (bin/dbs/thermo/Al.db, 1 K
//     steps), in points (listed blocks) per second;
//   - beside them memcpy of the equilibrium record, which every minimisation reads and writes
//     at least once.
// Part of tn_thermo_bench (built, not run as a test). One thread.
#include "thermo/api/settings.h"
#include "thermo/calc/benchquiet.h"
#include "thermo/calc/calcstate.h"
#include "thermo/calc/setup.h"
#include "thermo/calc/startpoint.h"
#include "thermo/calc/stepping.h"
#include "thermo/db/thermodb.h"
#include "thermo/equilibrium/constitution.h"
#include "thermo/equilibrium/eqcalc.h"
#include "thermo/equilibrium/kernels.h"
#include "thermo/equilibrium/phaseset.h"
#include "thermo/equilibrium/state.h"
#include "thermo/equilibrium/testphases.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace tn::thermo;
using tn::thermo::testkit::setUpCalculation;
using tn::thermo::testkit::QuietStdout;

namespace {

bool loadFixture(const char* name) {
    std::ifstream in(std::string(TN_THERMO_DB_TESTDATA) + "/" + name + ".txt", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    DatabaseError error;
    std::string console;
    return parseThermoDatabase(text.data(), text.size(), std::string("/bench/") + name + ".db", thermoTables, error,
                               console);
}

// One minimisation of the given calculation phases from their start points per iteration.
void minimiseFromStart(benchmark::State& state, std::initializer_list<int> present, const double* x) {
    EquilibriumState& st = equilibriumState;
    std::unique_ptr<double[][maxSelected + 1]> start(new double[NPD + 1][maxSelected + 1]());
    copySiteFractions(start.get(), 0);
    long iterations = 0;
    for (auto _ : state) {
        copySiteFractions(start.get(), 1);
        for (int p = 1; p <= st.calcPhaseCount; ++p)
            st.phaseStatus[p] = statusAbsent;
        for (int p : present)
            st.phaseStatus[p] = statusPresent;
        listPresentPhases();
        packSiteFractions();
        st.equilibriumMode = modeEquilibrium;
        int32_t count = 0;
        eqcalc(&count, x);
        iterations += count;
        if (!minimiserConverged()) {
            state.SkipWithError("the minimisation did not converge");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["Newton iterations"] = double(iterations) / double(state.iterations());
}

void MemcpyEquilibriumRecord(benchmark::State& state) {
    std::unique_ptr<EquilibriumState> copy(new EquilibriumState());
    for (auto _ : state) {
        std::memcpy(copy.get(), &equilibriumState, sizeof(EquilibriumState));
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof(EquilibriumState)));
}
BENCHMARK(MemcpyEquilibriumRecord)->Unit(benchmark::kMicrosecond);

void EquilibriumIdealBinary(benchmark::State& state) {
    if (!loadFixture("CUNI")) return state.SkipWithError("CUNI did not load");
    setUpCalculation({1, 2}, {1, 2}, 1510.0);
    const double x[3] = {0, 0.6, 0.4};
    minimiseFromStart(state, {1, 2}, x);
}
BENCHMARK(EquilibriumIdealBinary)->Unit(benchmark::kMicrosecond);

void EquilibriumFourComponentsSixPhases(benchmark::State& state) {
    if (!loadFixture("QUAT")) return state.SkipWithError("QUAT did not load");
    setUpCalculation({1, 2, 3, 4}, {1, 2, 3, 4, 5, 6}, 700.0);
    const double x[5] = {0, 0.935, 0.04, 0.015, 0.01};
    minimiseFromStart(state, {2, 4, 6}, x);
}
BENCHMARK(EquilibriumFourComponentsSixPhases)->Unit(benchmark::kMicrosecond);

void StartEquilibriumFourComponents(benchmark::State& state) {
    if (!loadFixture("QUAT")) return state.SkipWithError("QUAT did not load");
    // Type 8 lists nothing and prints nothing; only the search runs.
    engineSettings.calcType = 8;
    setUpCalculation({1, 2, 3, 4}, {1, 2, 3, 4, 5, 6}, 700.0);
    for (int p = 1; p <= equilibriumState.calcPhaseCount; ++p)
        calculation.phasePrimary[p] = equilibriumState.primaryFlag[p];
    std::unique_ptr<double[][maxSelected + 1]> start(new double[NPD + 1][maxSelected + 1]());
    copySiteFractions(start.get(), 0);
    double x[5] = {0, 0.935, 0.04, 0.015, 0.01};
    QuietStdout quiet;
    for (auto _ : state) {
        copySiteFractions(start.get(), 1);
        for (int p = 1; p <= equilibriumState.calcPhaseCount; ++p)
            equilibriumState.phaseStatus[p] = statusAbsent;
        firstEquilibrium = true;
        findLowestGibbsPhase(x);
    }
    int present = 0;
    for (int p = 1; p <= equilibriumState.calcPhaseCount; ++p)
        present += equilibriumState.phaseStatus[p] == statusPresent;
    state.SetItemsProcessed(state.iterations());
    state.counters["phases present"] = present;
}
BENCHMARK(StartEquilibriumFourComponents)->Unit(benchmark::kMicrosecond);

// A Scheil run through the set-up and the dispatcher, as the run's stage 2 does it, on a
// fixture (amounts in atomic per cent) or, without one, on the delivered aluminium data
// (weight per cent); standard output goes to /dev/null meanwhile.
void ScheilRun(benchmark::State& state, const char* fixture, std::initializer_list<const char*> elements,
               std::initializer_list<double> composition, double start, double end, double step) {
    const fs::path result = fs::temp_directory_path() / ("tn_thermo_bench_scheil_" + std::to_string(::getpid()));
    fs::create_directories(result);
    QuietStdout quiet;
    setDefaults();
    if (fixture) {
        if (!loadFixture(fixture)) return state.SkipWithError("the fixture did not load");
    } else {
        setDataPath(TN_THERMO_DELIVERED_DATA "/");
        setMatType("Aluminium Alloy");
        if (readThermoDatabase() != 0) return state.SkipWithError("the delivered aluminium data did not load");
    }
    setResultPath((result.string() + "/").c_str());
    setCalcType(3);
    setAllPhases();
    std::vector<const char*> names(elements);
    setElements(names.data(), int32_t(names.size()));
    std::vector<double> amounts(composition);
    setInputCompo(amounts.data(), int32_t(amounts.size()), fixture ? 0 : 1);
    setTemperatureBoundsInK(start, end, step);
    long points = 0;
    for (auto _ : state) {
        prepareEquilibrium();
        if (dispatchCalculation() != 0) {
            state.SkipWithError("the Scheil run failed");
            break;
        }
        std::ifstream in(result / "scheil.out");
        for (std::string line; std::getline(in, line);)
            points += line == "[START]";
    }
    fs::remove_all(result);
    state.SetItemsProcessed(points);
    state.counters["points per run"] = double(points) / double(state.iterations());
}
BENCHMARK_CAPTURE(ScheilRun, ConstantK, "KSCHEIL", {"Al", "Cu"}, {0.0, 2.0}, 940.0, 800.0, -0.5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScheilRun, AlSi7Mg03DeliveredData, nullptr, {"Al", "Si", "Mg"}, {0.0, 7.0, 0.3}, 973.15, 773.15, -1.0)
    ->Unit(benchmark::kMillisecond);

} // namespace
