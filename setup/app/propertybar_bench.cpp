// The property bar's refills on a large model: the entity list with 5 000 entities and the
// contact list with 50 000 contacts (each entity touching the next ten; CAST and MOLD entities
// alternate, so the quarter between two CAST entities is left out of the list), printed beside
// the STREAM triad of the same run. Built, not run as a test:
//   tn_setup_propertybar_bench [--benchmark_filter=...] (offscreen unless QT_QPA_PLATFORM is set)
#include "platform/ui/listctrl.h"
#include "setup/app/propertybar.h"
#include "setup/app/propertybar_model.h"

#include "platform/base/benchtriad.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using tn::bench::Triad;
BENCHMARK(Triad)->Unit(benchmark::kMillisecond)->UseRealTime();

// A project of `entities` entities, CAST and MOLD in turn, each touching its `perEntity`
// followers.
struct Model {
    tn::setup::CGeomDocument doc;
    tn::setup::CPropertyBar bar;
    Model(int entities, int perEntity) {
        using namespace tn::setup::testmodel;
        AddEntities(doc, entities, {ENTITY_CAST, ENTITY_MOLD});
        for (int i = 0; i < entities; ++i)
            for (int k = 1; k <= perEntity; ++k)
                AddContact(doc, i, (i + k) % entities, float(k));
        bar.SetDocument(&doc);
    }
};

void UpdateEntityList(benchmark::State& state) {
    Model m(static_cast<int>(state.range(0)), 0);
    for (auto _ : state)
        m.bar.UpdateEntityList(0);
    state.counters["rows/s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(UpdateEntityList)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void UpdateHtcList(benchmark::State& state) {
    Model m(5000, static_cast<int>(state.range(0)) / 5000);
    const CContactPool* contacts = m.doc.Doc().prepData().contactPool.get();
    for (auto _ : state)
        m.bar.UpdateHtcList(contacts);
    state.counters["contacts/s"] = benchmark::Counter(double(contacts->size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rows"] = double(m.bar.ListAt(tn::setup::CPropertyBar::kContact)->GetItemCount());
}
BENCHMARK(UpdateHtcList)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
