#include "compute/input/conditionreader.h"

#include "compute/input/modulereaders.h"

#include "common/io/xmlelem.h"
#include "compute/output/projectfile.h"

#include "platform/base/fileio.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

namespace tn::compute {

float PropertyTable::At(float t) const {
    if (x.empty()) return 0.0f;
    if (count == 1) return y[1];
    const int last = count + 1;
    // First x[i] >= t over x[0..n+1].
    int lo = 0, hi = last + 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (x[mid] >= t)
            hi = mid;
        else
            lo = mid + 1;
    }
    int i = lo > last ? last : lo;
    if (i == 0) i = 1; // t at or below the low bound: the first interval
    return y[i - 1] + (t - x[i - 1]) / (x[i] - x[i - 1] + 1e-10f) * (y[i] - y[i - 1]);
}

void ReadPropertyTable(SetupReader& in, float lowBound, PropertyTable& table, const char* item) {
    table.x.clear();
    table.y.clear();
    table.count = 0;
    const int32_t dependency = in.Int(item);
    // A pair takes at least "0 0 " in text and two float32 in binary.
    const int32_t n = in.Count(item, 3, 8);
    table.x.assign(static_cast<std::size_t>(n) + 2, 0.0f);
    table.y.assign(static_cast<std::size_t>(n) + 2, 0.0f);
    for (int32_t i = 1; i <= n; ++i) {
        table.x[i] = in.Float(item);
        table.y[i] = in.Float(item);
    }
    if (dependency == 1 || dependency == 2)
        for (int32_t i = 1; i <= n; ++i)
            table.x[i] /= 100.0f;
    table.x[0] = lowBound;
    table.y[0] = n >= 1 ? table.y[1] : 0.0f;
    table.x[n + 1] = 1e10f;
    table.y[n + 1] = n >= 1 ? table.y[n] : 0.0f;
    table.dependency = dependency;
    table.count = n;
}

void EchoTableValues(InfoLog* log, const char* firstFormat, const PropertyTable& table) {
    if (log == nullptr || !log->Writes()) return;
    for (const std::vector<float>* v : {&table.x, &table.y}) {
        for (int32_t i = 1; i <= table.count; ++i)
            LogPrintf(log, i == 1 ? firstFormat : "  %14.5e", static_cast<double>((*v)[i]));
        LogPrintf(log, "\n");
    }
}

void CreateResultSideFile(ConditionContext& ctx, const char* extension, std::string_view bytes) {
    if (ctx.paths == nullptr) return;
    const std::string name = ctx.paths->resultFolder + "/" + ctx.paths->projectName + extension;
    const std::filesystem::path path = ctx.paths->Resolve(name);
    std::string why;
    for (int attempt = 0;; ++attempt) {
        if (tn::WriteFileAtomic(path, bytes.data(), bytes.size(), &why)) return;
        if (attempt >= ctx.fileRetries) throw InputError(name + ": cannot be created: " + why);
        std::this_thread::sleep_for(std::chrono::milliseconds(ctx.fileRetryDelayMs));
    }
}

namespace {

template <class T, class Convert>
bool XmlAttr(const CElem* elem, const char* name, T& out, Convert convert) {
    if (elem == nullptr) return false;
    const tn::Variant v = elem->GetAttribute(name);
    if (v.isEmpty()) return false;
    bool malformed = false;
    if (!convert(v, out, &malformed))
        throw InputError("XML companion: element " + elem->GetName() + ": attribute " + name +
                         ": the value does not convert to a number");
    return true;
}

} // namespace

bool XmlFloatAttr(const CElem* elem, const char* name, float& out) {
    return XmlAttr(elem, name, out, [](const tn::Variant& v, float& o, bool* m) { return VariantGetFloat(v, o, m); });
}

bool XmlIntAttr(const CElem* elem, const char* name, int32_t& out) {
    return XmlAttr(elem, name, out, [](const tn::Variant& v, int32_t& o, bool* m) { return VariantGetInt(v, o, m); });
}

CElem* LoadConditionXml(const ProjectPaths& paths) {
    if (paths.basePath.empty()) return nullptr;
    const std::string name = paths.basePath + ".pxm";
    std::error_code ec;
    if (!std::filesystem::exists(paths.Resolve(name), ec)) return nullptr;
    // A companion that is there but cannot be read would silently drop every setting it
    // carries: the run stops and says where the file is broken.
    std::string why;
    CElem* root = CElem::Load(paths.Resolve(name), &why);
    if (!root) throw InputError(name + ": " + why);
    return root;
}

namespace {

using SectionReader = void (*)(ConditionContext&);

struct SectionEntry {
    const char* label;
    SectionReader reader; // null: not handled by this solver build
};

// The sections after the scheme line, in file order.
const SectionEntry kSections[] = {
    {"[DOMAIN_BOUNDARY_CONDITION]", ReadDomainBoundaryConditions},
    {"[GATE]", ReadGates},
    {"[PARTICLE_TRACING]", ReadParticleTracing},
    {"[POURING_BASIN]", ReadPouringBasin},
    {"[VISCOSITY]", ReadViscosityModel},
    {"[TURBULENCE]", ReadTurbulenceModel},
    {"[SURFACE_TENSION]", ReadSurfaceTension},
    {"[SHRINKAGE_MODEL]", ReadShrinkageModel},
    {"[MICROSTRUCTURE_MODEL]", ReadMicrostructureModel},
    {"[SENSOR]", ReadSensors},
    {"[GRAVITY_FORCE]", ReadGravityForce},
    {"[ROTATIONAL_FORCE]", ReadRotationalForce},
    {"electro-magnetic force", ReadElectroMagneticForce},
    {"[CYCLIC_CASTING]", ReadCyclicCasting},
    {"[CHANNEL]", ReadChannels},
    {"[OUTLET]", ReadOutlets},
    {"[PLUNGER]", ReadPlunger},
    {"[HPDC_BISCUIT_GRAVITY]", ReadBiscuitGravity},
    {"[STOPPER]", ReadStopperSection},
    {"[ROLL]", ReadRolls},
    {"[STALK]", ReadStalks},
    {"[VOLUME_GATE]", ReadVolumeGates},
    {"[SPECIES_TRANSFER]", ReadSpeciesTransfer},
    {"[BACK_FLOW]", ReadBackFlow},
    {"[BACK_PRESSURE]", ReadBackPressure},
    {"induction heating", ReadInductionHeating},
    {"[OXIDE_INCLUSION_TRACKING]", ReadOxideInclusionTracking},
    {"[FAST_HEAT_SOLVER]", ReadFastHeatSolver},
    {"[ADDITIONAL_POURING]", ReadAdditionalPouring},
    {"[VARIABLE_AIR_TEMPERATURE]", ReadVariableAirTemperature},
    {"[FILLING_END_CRITERION]", ReadFillingEndCriterion},
    {"[OXIDE_INCLUSION_TRACKING_AUX]", ReadOxideInclusionAux},
    {"[FILTER]", ReadFilters},
    {"[CENTRIFUGAL_CASTING]", ReadCentrifugalCasting},
    {"[FAST_FLOW]", ReadFastFlow},
    {"[FLOATING EXOTHERMIC]", ReadFloatingExotherm},
    {"[SEGREGATION_MODEL]", ReadSegregationModel},
    {"[INIT_DISTRIBUTION]", ReadInitialDistribution},
    {"[MOLD_EROSION]", ReadMoldErosionAndSandTracing},
    {"[PARTING_GAP_THICKNESS]", ReadPartingGapThickness},
    {"[FLOW_TRACING]", ReadFlowTracing},
    {"[PIN_VENT]", ReadPinVents},
};

// Step 5: which initial temperature a solidification-only run starts from.
void DecideInitialTemperatureScheme(ConditionContext& ctx) {
    if (ctx.xml == nullptr) return;
    const CElem* root = ctx.xml;
    if (root->GetName() == "TARNOVALIS" && root->FindChild("ENTITY_INITIAL_CONDITION") != nullptr)
        ctx.state->Run.InitialTemperatureScheme = 1;
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Solidification Only Initial Tempterature Scheme]\n");
    LogPrintfW(&log, "\t%s\n",
               ctx.state->Run.InitialTemperatureScheme == 1 ? "IC Temperature of Cast Entities"
                                                           : "Max Temperature of All Melt Temperatures");
}

} // namespace

namespace {

void ReadConditionsAndModules(ConditionContext& ctx);

} // namespace

void ReadSimulationConditions(ConditionContext& ctx) {
    // A companion value that does not convert is reported by element and attribute; the run
    // log and the user also need the file that holds it.
    try {
        ReadConditionsAndModules(ctx);
    } catch (const InputError& e) {
        static constexpr std::string_view kCompanion = "XML companion: ";
        const std::string_view what = e.what();
        if (what.substr(0, kCompanion.size()) != kCompanion || ctx.paths == nullptr) throw;
        throw InputError(ctx.paths->basePath + ".pxm: " + std::string(what.substr(kCompanion.size())));
    }
}

namespace {

void ReadConditionsAndModules(ConditionContext& ctx) {
    {
        InfoLog log = ctx.Log();
        LogPartBanner(&log, 2, "Program Control Part");
    }
    // The tree lives until the readers are done; the context never keeps a stale root.
    struct XmlScope {
        ConditionContext& ctx;
        CSafePtr<CElem> owned;
        ~XmlScope() {
            if (owned) ctx.xml = nullptr;
        }
    } xml{ctx, {}};
    if (ctx.xml == nullptr && ctx.paths != nullptr && !ctx.companionChecked) {
        xml.owned.reset(LoadConditionXml(*ctx.paths));
        ctx.xml = xml.owned.get();
    }
    ReadSolverControl(ctx);
    ReadEndCondition(ctx);
    ReadOutputConditions(ctx);
    ReadMaterials(ctx);
    {
        InfoLog log = ctx.Log();
        LogPartBanner(&log, 4, "Special Module Part");
    }
    DecideInitialTemperatureScheme(ctx);
    for (const SectionEntry& s : kSections) {
        ctx.in->SetSection(s.label);
        if (s.reader == nullptr) ctx.in->Fail("section", "this solver build cannot read this section yet");
        s.reader(ctx);
    }
    ctx.in->SetSection("end of file");
    if (!ctx.in->AtEnd()) ctx.in->Fail("trailing data", "bytes are left after the last section");
    if (ctx.xml != nullptr) ReadXmlModules(ctx, ctx.xml);
    ReadSideFileModules(ctx);
}

} // namespace

}  // namespace tn::compute
