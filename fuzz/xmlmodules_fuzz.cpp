// The solver's readers of the XML companion's modules (ReadXmlModules: cast iron, core gas,
// air entrapment, solid fraction, shrinkage, air in cast, exotherm, chill and directional
// solidification, cycle presets, thermal stress, misrun) over any text. The first byte picks
// the run mode, a plunger and the cycle count; the model has four entities (cast, mould and two
// channels). Only a clean InputError may leave a reader.
#include "common/io/xmlelem.h"
#include "compute/input/conditionreader.h"
#include "compute/input/modulereaders.h"
#include "compute/input/solverinput.h"

#include <string_view>

using namespace tn::compute;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    CSafePtr<CElem> root(CElem::LoadFromString(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)));
    if (!root) return 0;
    InputState s;
    SetSolverDefaults(s);
    s.Mesh.EntityCount = 4;
    s.Mesh.EntityMaterial = {0, 1, 2, 3, 3};
    s.Mesh.EntityType = {0, 1, 2, 5, 5};
    s.Materials.Entities.resize(5);
    s.Control.AnalysisRunMode = 1 + data[0] % 5;
    s.Modules.PlungerCount = (data[0] >> 3) & 1;
    s.Cyclic.CycleCount = (data[0] >> 4) % 4;
    BuildCastEntityList(s);
    ConditionContext ctx;
    ctx.state = &s;
    ctx.xml = root.get();
    try {
        ReadXmlModules(ctx, root.get());
    } catch (const InputError&) {
    }
    return 0;
}
