// The solver's set-up file readers from arbitrary bytes. The first byte picks the encoding
// (bit 0) and whether the bytes start with a set-up header (bit 1); anything from
// "<TARNOVALIS" on is the XML companion. Every fault must end as an InputError.
#include "common/io/xmlelem.h"
#include "compute/input/conditionreader.h"
#include "compute/input/solverinput.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tn::compute;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int mode = data[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string xml;
    const std::size_t at = bytes.find("<TARNOVALIS");
    if (at != std::string::npos) {
        xml = bytes.substr(at);
        bytes.resize(at);
    }
    InputState s;
    SetSolverDefaults(s);
    s.Mesh.EntityCount = 3;
    s.Mesh.EntityMaterial = {0, 1, 2, 5};
    s.Mesh.EntityType = {0, 1, 4, 0};
    s.Mesh.IMAX = 3;
    s.Mesh.JMAX = s.Mesh.KMAX = 1;
    s.Mesh.Dx = {0, 1, 1, 1};
    s.Mesh.Dy = s.Mesh.Dz = {0, 1};
    s.Mesh.EntityOfNode = {0, 2, 1, 2};
    BuildCastEntityList(s);
    CSafePtr<CElem> root(xml.empty() ? nullptr : CElem::LoadFromString(xml));
    try {
        int encoding = mode & 1;
        std::size_t offset = 0;
        if (mode & 2) {
            ParseProjectHeader(bytes, "fuzz.prp", s.Header, nullptr);
            encoding = s.Header.Encoding;
            offset = s.Header.SectionsOffset;
        } else if (encoding == 0) {
            DropCarriageReturns(bytes);
        }
        SetupReader in(bytes, encoding, "fuzz.prp");
        in.seek(offset);
        ConditionContext ctx;
        ctx.in = &in;
        ctx.state = &s;
        ctx.xml = root.get();
        ctx.fileRetries = 0;
        ctx.fileRetryDelayMs = 0;
        static void (*const kReaders[])(ConditionContext&) = {
            ReadSolverControl, ReadEndCondition, ReadOutputConditions, ReadMaterials, ReadDomainBoundaryConditions,
            ReadGates, ReadParticleTracing, ReadPouringBasin, ReadViscosityModel, ReadTurbulenceModel,
            ReadSurfaceTension, ReadShrinkageModel, ReadMicrostructureModel, ReadSensors, ReadGravityForce,
            ReadRotationalForce, ReadElectroMagneticForce, ReadCyclicCasting, ReadChannels, ReadOutlets, ReadPlunger,
            ReadBiscuitGravity, ReadRolls, ReadStalks, ReadVolumeGates, ReadSpeciesTransfer, ReadBackFlow,
            ReadBackPressure, ReadInductionHeating, ReadOxideInclusionTracking, ReadFastHeatSolver,
            ReadAdditionalPouring, ReadVariableAirTemperature, ReadFillingEndCriterion, ReadOxideInclusionAux,
            ReadFilters, ReadCentrifugalCasting, ReadFastFlow, ReadFloatingExotherm,
        };
        for (auto f : kReaders)
            f(ctx);
        DeriveRunSwitches(s);
    } catch (const InputError&) {
    }
    return 0;
}
