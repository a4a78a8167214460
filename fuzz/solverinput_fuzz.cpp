// The solver's condition readers on arbitrary bytes: each section reader of the optional
// modules in both encodings, and the side-file scanner. Only a clean InputError may leave.
#include "compute/input/modulereaders.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tn::compute;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    using Reader = void (*)(ConditionContext&);
    static const Reader kReaders[] = {ReadSegregationModel,  ReadInitialDistribution, ReadMoldErosionAndSandTracing,
                                      ReadPartingGapThickness, ReadFlowTracing,       ReadPinVents,
                                      ReadStopperSection};
    const uint8_t pick = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    InputState st;
    st.Mesh.EntityCount = 3;
    st.Mesh.EntityMaterial = {0, 1, 2, 1};
    st.Mesh.EntityType = {0, 0, 4, 0};
    GridGeometry& g = st.Optional.Grid;
    g.IMAX = g.JMAX = g.KMAX = 4;
    for (auto* c : {&g.CellCentreX, &g.CellCentreY, &g.CellCentreZ}) c->assign(5, 0.5f);
    g.NodeEntity.assign(65, 1);
    st.Cyclic.CycleCount = 2;
    st.Cyclic.CycleRunMode.assign(3, 4);
    st.Process.PourCount = int32_t(pick >> 4) % 3;
    SetupReader in(bytes, (pick & 1) ? kEncodingBinary : kEncodingText, "fuzz.prp");
    ConditionContext ctx;
    ctx.in = &in;
    ctx.state = &st;
    try {
        kReaders[(pick >> 1) % 7](ctx);
    } catch (const InputError&) {
    }
    SideScanner scan(bytes);
    int32_t i = 0;
    float f = 0.0f;
    while (scan.Word() && scan.Int(i) && scan.Float(f)) {
    }
    return 0;
}
