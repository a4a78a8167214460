// makedemo's module options. Each switches one solver module on in the gravity demo, through
// the set-up data as its dialog does; the fixtures are small and short, so a whole run of each
// (and a run stopped and resumed) takes seconds at 15 mm cells.
//
//   | option                   | what the fixture has                                           |
//   |--------------------------|----------------------------------------------------------------|
//   | --exotherm               | an exothermic sleeve (x -40..-20, y 40..60, z 40..100 mm) beside |
//   |                          | the sprue, igniting at 40 C, burning 60 s                      |
//   | --shrinkage              | shrinkage on (mode 1), so the shrinkage-volume pockets run     |
//   | --back-pressure          | the air of the cavity in gas regions, 1 atm at the start       |
//   | --stopper                | a stopper (x -30..-20 mm) between runner and ingate, opened    |
//   |                          | 0.3 s into the pour                                            |
//   | --stalk                  | the sprue as a stalk: 1 s into the pour its melt below 50 %    |
//   |                          | solid drains back                                              |
//   | --centrifugal            | the mould spinning at 0.5 rad/s about an axis along x through  |
//   |                          | the plate's centre, so gravity turns with it                   |
//   | --flow-tracing           | the flow-path tracers                                          |
//   | --misrun                 | misrun prediction                                              |
//   | --core-gas               | core gas, the sand mould taken as the core                     |
//   | --thermostat-channel     | a heating channel in the sand under the plate (x 30..120,      |
//   |                          | y 40..60, z -30..-15 mm): a thermostat on a sensor in the sand |
//   |                          | between them (75, 50, -7.5) keeps it on up to 50 C, and on     |
//   |                          | again at or below 30 C                                         |
//   | --initial-distribution F | starts from the progress result F (fill and temperature of     |
//   |                          | every entity; F must come from a run of the same mesh)         |
//   | --modules                | a sand core through the plate (x 60..90, y 35..65, z 0..20) and |
//   |                          | every secondary-physics module on: core gas with blow gas      |
//   |                          | tracing, air entrapment, mould erosion with sand tracing, the  |
//   |                          | misrun check, thermal stress, particle tracing from the gate,  |
//   |                          | oxide tracking, flow tracing (chill tracing needs a plunger:   |
//   |                          | with --plunger the shot gets it)                               |
//   | --without NAME           | with --modules: that module left off (core-gas,                |
//   |                          | air-entrapment, erosion (with sand tracing), misrun, stress,   |
//   |                          | particles, oxide, flow-tracing); repeatable                    |
#include "examples/demo/demomodules.h"

#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/channels/channel.h"
#include "setup/model/conditions/coregas.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/devices/particletrace.h"
#include "setup/model/devices/sleeve.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/trimesh.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/persist/prepdata.h"

#include "common/io/xmlelem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

const float kSleeve[6] = {-40, 40, 40, -20, 60, 100};
const float kChannel[6] = {30, 40, -30, 120, 60, -15};
const Float3 kChannelSensor(75.0f, 50.0f, -7.5f);
constexpr float kStopperLength = 10.0f; // mm at the runner's ingate end
constexpr float kStopperOpens = 0.3f;   // s
constexpr float kStalkOut = 1.0f;       // s
const float kCore[6] = {60, 35, 0, 90, 65, 20};
// Thermal stress of the cast alloy: Young's modulus (dyn/cm²) and Poisson's ratio.
constexpr const char* kElasticity = "7.0e11";
constexpr const char* kPoisson = "0.33";
// Sand tracing: a grain per critical impact (the erosion's unit), 0.3 mm grains.
constexpr const char* kCriticalImpact = "2e-6";
constexpr const char* kGrainDiameter = "0.3";

std::unique_ptr<CTriMesh> Box(const float b[6]) {
    std::vector<TriVertex> verts;
    for (int i = 0; i < 8; ++i) {
        TriVertex v;
        v.p = Float3((i & 1) ? b[3] : b[0], (i & 2) ? b[4] : b[1], (i & 4) ? b[5] : b[2]);
        verts.push_back(v);
    }
    static const int quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    std::vector<TriFace> faces;
    for (const auto& q : quads) {
        TriFace a, c;
        a.v[0] = q[0], a.v[1] = q[1], a.v[2] = q[2];
        c.v[0] = q[0], c.v[1] = q[2], c.v[2] = q[3];
        faces.push_back(a);
        faces.push_back(c);
    }
    auto mesh = std::make_unique<CTriMesh>();
    if (!mesh->SetGeometry(std::move(verts), std::move(faces))) return nullptr;
    return mesh;
}

bool Add(CGeomEntityPool& pool, const char* name, EntityType type, int part, const float box[6]) {
    std::unique_ptr<CTriMesh> shape = Box(box);
    if (!shape) return false;
    CEntity* e = pool.createEntity(name, std::move(shape));
    if (e == nullptr) return false;
    e->type = type;
    e->part = part;
    return true;
}

CPrepEntity* OnlyOfKind(const CPrepData& setup, int type, int part, const char* what) {
    const std::vector<CPrepEntity*> list = setup.simEntityPool->getEntitiesOfKind(type, part);
    if (list.size() != 1) {
        std::fprintf(stderr, "makedemo: the model has %zu %s entities, not one\n", list.size(), what);
        return nullptr;
    }
    return list.front();
}

} // namespace

const char* const kModuleUsage =
    "                [--exotherm] [--shrinkage] [--back-pressure] [--stopper] [--stalk] [--centrifugal]\n"
    "                [--flow-tracing] [--misrun] [--core-gas] [--thermostat-channel]\n"
    "                [--initial-distribution <progress result>] [--modules [--without NAME ...]]\n";

namespace {

const char* const kSecondaryNames[] = {"core-gas", "air-entrapment", "erosion", "misrun",
                                       "stress",   "particles",      "oxide",   "flow-tracing"};

} // namespace

bool DemoModules::Without(const char* name) const {
    return std::find(without.begin(), without.end(), name) != without.end();
}

int ParseModuleOption(int argc, char** argv, int& i, DemoModules& m) {
    const std::string a = argv[i];
    bool* flags[] = {&m.exotherm, &m.shrinkage, &m.backPressure, &m.stopper, &m.stalk,
                     &m.centrifugal, &m.flowTracing, &m.misrun, &m.coreGas, &m.thermostat, &m.secondary};
    const char* names[] = {"--exotherm", "--shrinkage", "--back-pressure", "--stopper", "--stalk",
                           "--centrifugal", "--flow-tracing", "--misrun", "--core-gas", "--thermostat-channel",
                           "--modules"};
    for (std::size_t k = 0; k < sizeof names / sizeof names[0]; ++k)
        if (a == names[k]) {
            *flags[k] = true;
            return 1;
        }
    if (a == "--without") {
        const std::string name = i + 1 < argc ? argv[i + 1] : "";
        if (std::find(std::begin(kSecondaryNames), std::end(kSecondaryNames), name) == std::end(kSecondaryNames)) {
            std::fprintf(stderr, "makedemo: --without takes one of core-gas, air-entrapment, erosion, misrun, stress, "
                                 "particles, oxide, flow-tracing\n");
            return -1;
        }
        m.without.push_back(name);
        ++i;
        return 1;
    }
    if (a == "--initial-distribution") {
        if (i + 1 >= argc || !std::filesystem::is_regular_file(argv[i + 1])) {
            std::fprintf(stderr, "makedemo: --initial-distribution needs a progress result file of a run of the same mesh\n");
            return -1;
        }
        m.initialDistribution = std::filesystem::absolute(argv[++i]).string();
        return 1;
    }
    return 0;
}

int SpruePart(const DemoModules& m) {
    return m.stalk ? PART_STALK : PART_RUNNER;
}

void AdjustRunner(const DemoModules& m, float runner[6]) {
    if (m.stopper) runner[3] -= kStopperLength;
}

bool AddModuleEntities(CGeomEntityPool& pool, const DemoModules& m, const float runner[6]) {
    if (m.exotherm && !Add(pool, "Exothermic sleeve", ENTITY_EXOTHERMIC, PART_NONE, kSleeve)) return false;
    if (m.stopper) {
        const float box[6] = {runner[3], runner[1], runner[2], runner[3] + kStopperLength, runner[4], runner[5]};
        if (!Add(pool, "Stopper", ENTITY_CAST, PART_STOPPER, box)) return false;
    }
    if (m.thermostat && !Add(pool, "Cooling", ENTITY_CHANNEL, PART_NONE, kChannel)) return false;
    // An attached part: painted after the casting, so the core keeps its cells; sand.
    if (m.secondary && !Add(pool, "Core", ENTITY_ATTACHED, PART_NONE, kCore)) return false;
    return true;
}

namespace {

// Every secondary-physics module of the set-up on (but those of --without), as their dialogs
// switch them on.
bool ApplySecondaryModules(CPrepData& setup, const DemoModules& m) {
    CPrepEntity* core = nullptr;
    for (const auto& e : setup.simEntityPool->entities)
        if (e->name == "Core") core = e.get();
    if (core != nullptr && !m.Without("core-gas")) {
        setup.coreGas->enable = 1;
        setup.coreGas->clearCoreEntities();
        setup.coreGas->coreEntities.push_back(core->number);
        // A binder that gives its gas off from about 400 K: in a fixture of a few cells the
        // core's gas then reaches the melt before the casting has frozen round it.
        setup.coreGas->bindingEnergy = 20000.0f;
        setup.coreGas->weightFraction = 0.05f;
    }
    setup.gasEntrapment->enable = m.Without("air-entrapment") ? 0 : 1;
    setup.moldErosion->enable = !m.Without("erosion");
    setup.misrun->enable = !m.Without("misrun");
    setup.flowTracing->enable = !m.Without("flow-tracing");
    setup.oxideInclusion->enable = m.Without("oxide") ? 0 : 1;
    setup.chillTracing->enable = 1;
    CParticleTrace& p = *setup.particleTracing;
    p.enable = m.Without("particles") ? 0 : 1;
    p.sourceDensity = 3;
    p.writePeriod = 2;
    p.totalGenerationStep = 20;
    p.setRange(1, 0.0f, 0.6f); // by the filled fraction, from 0 to 60 %
    return true;
}

} // namespace

bool ApplyModules(CPrepData& setup, const DemoModules& m) {
    if (m.exotherm) {
        CPrepEntity* sleeve = OnlyOfKind(setup, ENTITY_EXOTHERMIC, PART_NONE, "exothermic");
        if (sleeve == nullptr) return false;
        const int at = setup.exotherm->findOrAddDef(sleeve->number);
        CExothermDef& d = setup.exotherm->definitions[static_cast<std::size_t>(at)];
        d.ignitionTemperature = 40.0f;
        d.burnTime = 60.0f;
        d.heatRate = 0.5f;
        d.dependency = 0;
        setup.exotherm->enable = 1;
    }
    if (m.shrinkage) setup.shrinkage->mode = 1;
    if (m.backPressure) {
        setup.fluid->backPressure.enable = 1;
        setup.fluid->backPressure.initialPressure = CBackPressure::kAtmosphere;
    }
    if (m.stopper) {
        CPrepEntity* stopper = OnlyOfKind(setup, ENTITY_CAST, PART_STOPPER, "stopper");
        if (stopper == nullptr || !stopper->devices.stopper) return false;
        CStopper& s = *stopper->devices.stopper;
        s.mode = 1; // open after the holding time
        s.holdingTime = kStopperOpens;
    }
    if (m.stalk) {
        CPrepEntity* stalk = OnlyOfKind(setup, ENTITY_CAST, PART_STALK, "stalk");
        if (stalk == nullptr || !stalk->devices.stalk) return false;
        CFeeder& s = *stalk->devices.stalk;
        s.stalkOutTime = kStalkOut;
        s.solidFraction = 0.5f;
        s.airTemperature = 25.0f;
    }
    if (m.centrifugal) {
        CCentrifugal& c = *setup.centrifugal;
        c.rotation.enable = 1;
        c.rotation.origin = Float3(75.0f, 50.0f, 10.0f);
        c.rotation.axis = Float3(1.0f, 0.0f, 0.0f);
        c.rotation.angleInput.setConstant(0.5f);
        c.rotation.syncAngleTable();
        c.entities.clear();
        for (const CPrepEntity* e : setup.simEntityPool->getEntitiesOfKind(ENTITY_CAST, PART_CAVITY))
            if (e->entity) c.entities.push_back(e->entity->stamp);
        for (const CPrepEntity* e : setup.simEntityPool->getEntitiesOfKind(ENTITY_MOLD, PART_NONE))
            if (e->entity) c.entities.push_back(e->entity->stamp);
    }
    if (m.thermostat) {
        // The reference sensor, then the channel's switch on it.
        CSensorList& sensors = *setup.sensorList;
        int32_t i = -1, j = -1, k = -1;
        if (sensors.addSensorAtPoint(kChannelSensor, i, j, k, true).first != 0) {
            std::fprintf(stderr, "makedemo: the channel's sensor finds no free cell of the model\n");
            return false;
        }
        auto sensor = std::make_unique<CSensor>();
        sensor->position = kChannelSensor;
        sensor->cell[0] = i, sensor->cell[1] = j, sensor->cell[2] = k;
        sensors.assignParent(*sensor);
        const CSensor* placed = sensors.addSensor(std::move(sensor), true);
        CPrepEntity* channel = OnlyOfKind(setup, ENTITY_CHANNEL, PART_NONE, "channel");
        if (channel == nullptr || !channel->channel || placed == nullptr) return false;
        CChannel& c = *channel->channel;
        c.enabled = 1;
        c.controlType = 1; // by the reference sensor's temperature
        c.refSensorId = placed->ID;
        auto sw = std::make_unique<CChlSwitchSensor>();
        sw->workingTemperature = 30.0f;
        sw->workingRange = -20.0f; // heating: on at or below 30 C, off from 50 C
        sw->flux = 1e-5f;
        sw->inletTemperature = 20.0f;
        sw->outletTemperature = 25.0f;
        sw->medium.setType(CChlMedia::kTypeConstantHtc);
        c.controller.addSwitch(std::move(sw));
    }
    if (m.secondary && !ApplySecondaryModules(setup, m)) return false;
    if (m.flowTracing) setup.flowTracing->enable = true;
    if (m.misrun) setup.misrun->enable = true;
    if (m.coreGas) {
        // The sand around the casting is the core whose binder gives off gas.
        CPrepEntity* sand = OnlyOfKind(setup, ENTITY_MOLD, PART_NONE, "mould");
        if (sand == nullptr) return false;
        setup.coreGas->enable = 1;
        setup.coreGas->clearCoreEntities();
        setup.coreGas->coreEntities.push_back(sand->number);
    }
    if (!m.initialDistribution.empty()) {
        setup.icDistribution->enable = true;
        setup.icDistribution->type = 1; // every entity
        setup.icDistribution->inputRef = m.initialDistribution;
    }
    return true;
}

bool CompleteCompanion(const std::string& companion, const DemoModules& m) {
    if (!m.secondary) return true;
    std::unique_ptr<CElem> root(CElem::Load(companion));
    if (!root) {
        std::fprintf(stderr, "makedemo: the XML companion %s cannot be read\n", companion.c_str());
        return false;
    }
    // The pre-processor writes neither element; the solver reads both from the companion.
    const auto attr = [](CElem* e, const char* name, const char* text) {
        e->AddAttribute(new CElemAttr(e, name, tn::Variant::fromText(text), XmlValueType::Text));
    };
    if (!m.Without("stress")) {
        auto* stress = new CElem("THERMAL_STRESS");
        attr(stress, "ENABLE", "TRUE");
        for (const auto& [name, value] : {std::pair{"ELASTICITY", kElasticity}, std::pair{"POISSON_RATIO", kPoisson}}) {
            auto* prop = new CElem("PROPERTY");
            attr(prop, "NAME", name);
            attr(prop, "VALUE", value);
            stress->AddChild(prop);
        }
        root->AddChild(stress);
    }
    if (!m.Without("erosion")) {
        auto* sand = new CElem("SAND_TRACING");
        attr(sand, "ENABLE", "1");
        attr(sand, "CRITICAL_IMPACT", kCriticalImpact);
        attr(sand, "STANDARD_DIAMETER", kGrainDiameter);
        root->AddChild(sand);
    }
    if (!root->Save(companion)) {
        std::fprintf(stderr, "makedemo: the XML companion %s cannot be written\n", companion.c_str());
        return false;
    }
    return true;
}
