/*
 * Builds small casting set-ups in code and writes them out as set-up files or bytes. A model is
 * made in a fixed order: entities with their volumes, the grid and its cell numbers, the meshed
 * volumes, a sensor or plunger where there is one, and then update(), which brings `prep` in line
 * with entities and mesh. Gate, channel and feature settings come after that update. The golden
 * builders start from one of the two basic models or repeat the same steps, and WriteGoldenFiles
 * turns their `prep` into three files. The cell counts passed to Add and the boxes filled in the
 * mesh describe the same shapes and must be changed together.
 */
#include "setup/persist/testmodels.h"

#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/largecasting.h"
#include "setup/model/castproc/microstructure.h"
#include "setup/model/channels/channel.h"
#include "setup/model/entity/entity.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/model/vents/pinvent.h"
#include "setup/persist/setuppair.h"
#include "setup/process/cyclic.h"
#include "setup/process/hpdc.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Edge of a cubic cell in mm, so one cell holds 10 * 10 * 10 = 1000 mm^3.
constexpr float kCell = 10.0f;

// Creates the entity in the model's pool, which keeps ownership; the returned pointer is for
// further settings. `number` goes into `id`, and must equal the cell number given to fillBox for
// the same body. `cells` is counted by the caller, not read from the mesh: 16 cells give a volume
// of 16000.
CEntity* Add(TestModel& m, const char* name, int32_t type, int32_t part, int32_t number, int cells) {
    CEntity* e = m.entities.createEntity(name, nullptr);
    e->type = type;
    e->part = part;
    e->id = number;
    e->volume = float(cells) * kCell * kCell * kCell;
    return e;
}

// Lays a uniform grid from the origin: 6, 4, 4 cells span 60 x 40 x 40 mm. Callers fill the cells
// afterwards.
void Box(COrthoGrid& mesh, int nx, int ny, int nz) {
    mesh.setUniformAxis(0, 0.0f, kCell, nx);
    mesh.setUniformAxis(1, 0.0f, kCell, ny);
    mesh.setUniformAxis(2, 0.0f, kCell, nz);
    mesh.allocateCells();
}

// Both curves hold a single point. A `solidus` of 0 means none: the curve is then left as
// constructed, which is how the mould and die materials are made.
CMaterialInfo Material(const char* name, int32_t id, float density, float solidus) {
    CMaterialInfo m;
    m.assigned = 1;
    m.materialId = id;
    m.name = name;
    m.alloySystemName = "Test";
    m.specName = "Commercial Name";
    m.curves[CMaterialInfo::kDensityCurve] = {Float2(25.0f, density)};
    if (solidus > 0.0f) m.curves[CMaterialInfo::kSolidusCurve] = {Float2(0.0f, solidus)};
    return m;
}

// The meshed volume of every entity number, as the mesh generator and the mesh reader keep
// them: here the sums of whole cells.
void TakeVolumes(COrthoGrid& mesh) {
    // Cleared first because the loop adds to what is stored; a second call would otherwise double
    // the volumes. With 10 mm cells each step adds 1000, so the 16 cast cells of the sand model
    // come to 16000, the same figure Add computes.
    mesh.meshedVolumes.clear();
    for (int32_t i = 0; i < mesh.n[0]; ++i)
        for (int32_t j = 0; j < mesh.n[1]; ++j)
            for (int32_t k = 0; k < mesh.n[2]; ++k)
                mesh.meshedVolumes[mesh.cellAt(i, j, k)] +=
                    mesh.size[0][size_t(i)] * mesh.size[1][size_t(j)] * mesh.size[2][size_t(k)];
}

} // namespace

// Linear search by `id`; the first match wins. The pointer stays owned by the pool.
CEntity* TestModel::entity(int32_t number) const {
    for (const auto& e : entities.entities)
        if (e->id == number) return e.get();
    // An unknown number is not an error here, so a caller must either check for null or know that
    // the entity was added.
    return nullptr;
}

// Without a mesh a null pointer is passed on, although the member `mesh` still exists and keeps
// its cells.
void TestModel::update(bool withMesh) {
    prep.update(&entities, withMesh ? &mesh : nullptr, 1);
}

// The mould's count is what the cast leaves over: 216 - 16 = 200 cells.
std::unique_ptr<TestModel> MakeSandModel() {
    auto m = std::make_unique<TestModel>();
    CEntity* cast = Add(*m, "Cast", ENTITY_CAST, PART_CAVITY, 1, 16);
    CEntity* mold = Add(*m, "Mold", ENTITY_MOLD, PART_NONE, 2, 216 - 16);
    cast->material = Material("AC4CH", 195, 2700.0f, 555.0f);
    mold->material = Material("Silica sand", 12, 1600.0f, 0.0f);
    cast->initialCondition.temperature = 700.0f;
    Box(m->mesh, 6, 6, 6);
    // The whole grid is filled with the mould first and the cast then overwrites its own block of
    // 2 * 4 * 2 = 16 cells. In the reverse order the mould would wipe out the cast.
    m->mesh.fillBox(0, 0, 0, 6, 6, 6, 2);
    m->mesh.fillBox(2, 2, 2, 4, 6, 4, 1);
    TakeVolumes(m->mesh);
    auto sensor = std::make_unique<CSensor>();
    // The point lies on cell faces (x = 30 is shared by cells 2 and 3, y = 40 by cells 3 and 4),
    // but the cells on both sides are cast, so it is inside the cast either way.
    sensor->position = Float3(30.0f, 40.0f, 30.0f);
    // Added before the update, which locates the sensor in the mesh.
    m->prep.sensorList->addSensor(std::move(sensor), true);
    m->update();
    // Every update makes the gates anew from the mesh: the inlet is set after the last one.
    if (CGate* g = m->prep.gatePool->at(0)) {
        // The cast touches the domain border only at +Y, so the gate at index 0 is the one to turn
        // into the inlet.
        g->status = kGateInlet;
        g->flowSel = 3;
        g->velConst[1] = 0.5f;
    }
    // Must follow the status change above, since the gate becomes an inlet only there.
    m->prep.linkInlets();
    return m;
}

// The three cast parts adjoin along x without overlapping: 2, 1 and 3 layers of 2 * 2 cells give
// 8, 4 and 12 cells. The die takes the remaining 96 - 24 = 72.
std::unique_ptr<TestModel> MakeDieCastingModel() {
    auto m = std::make_unique<TestModel>();
    Add(*m, "Sleeve", ENTITY_CAST, PART_SLEEVE, 1, 8)->material = Material("ADC12", 196, 2650.0f, 515.0f);
    Add(*m, "Gate", ENTITY_CAST, PART_GATE, 2, 4)->material = Material("ADC12", 196, 2650.0f, 515.0f);
    Add(*m, "Cavity", ENTITY_CAST, PART_CAVITY, 3, 12)->material = Material("ADC12", 196, 2650.0f, 515.0f);
    Add(*m, "Die", ENTITY_MOLD, PART_NONE, 4, 96 - 24)->material = Material("SKD61", 40, 7800.0f, 0.0f);
    Box(m->mesh, 6, 4, 4);
    // The die fills the grid first; the parts then replace its cells, so this call has to stay
    // ahead of the other three.
    m->mesh.fillBox(0, 0, 0, 6, 4, 4, 4);
    m->mesh.fillBox(0, 1, 1, 2, 3, 3, 1);
    m->mesh.fillBox(2, 1, 1, 3, 3, 3, 2);
    m->mesh.fillBox(3, 1, 1, 6, 3, 3, 3);
    TakeVolumes(m->mesh);
    // Switched on before the update, so that the update already sees an enabled plunger.
    m->prep.hpdc->plunger->enable = 1;
    m->update();
    return m;
}

// ---- golden models --------------------------------------------------------------------------

namespace {

std::unique_ptr<TestModel> GoldenOff() {
    auto m = MakeSandModel();
    m->prep.meshFileName = "off.mshx";
    return m;
}

// Uses the sand model's grid but builds it anew, because the channels must be in the pool and in
// the mesh before the update. They take 12 cells from the mould: 216 - 16 - 12 = 188.
std::unique_ptr<TestModel> GoldenCyclic() {
    auto m = std::make_unique<TestModel>();
    CEntity* cast = Add(*m, "Cast", ENTITY_CAST, PART_CAVITY, 1, 16);
    CEntity* mold = Add(*m, "Mold", ENTITY_MOLD, PART_NONE, 2, 216 - 16 - 12);
    Add(*m, "Cool1", ENTITY_CHANNEL, PART_NONE, 3, 6);
    Add(*m, "Cool2", ENTITY_CHANNEL, PART_NONE, 4, 6);
    cast->material = Material("AC4CH", 195, 2700.0f, 555.0f);
    mold->material = Material("SKD61", 40, 7800.0f, 0.0f);
    cast->initialCondition.temperature = 680.0f;
    Box(m->mesh, 6, 6, 6);
    m->mesh.fillBox(0, 0, 0, 6, 6, 6, 2);
    m->mesh.fillBox(2, 2, 2, 4, 6, 4, 1);
    // The channels are two rows of 6 cells along x at j = 0, with k = 0 and k = 5. The cast starts
    // at j = 2, so they replace mould cells only.
    m->mesh.fillBox(0, 0, 0, 6, 1, 1, 3);
    m->mesh.fillBox(0, 0, 5, 6, 1, 6, 4);
    TakeVolumes(m->mesh);
    auto sensor = std::make_unique<CSensor>();
    sensor->position = Float3(30.0f, 40.0f, 30.0f);
    m->prep.sensorList->addSensor(std::move(sensor), true);
    m->update();
    if (CGate* g = m->prep.gatePool->at(0)) {
        g->status = kGateInlet;
        g->flowSel = 3;
        g->velConst[1] = 0.5f;
    }
    m->prep.linkInlets();
    // front() is valid because a sensor was added above; its ID ties channel 4 to that sensor
    // below.
    const int32_t sensorId = m->prep.sensorList->sensors().front()->ID;
    for (auto& e : m->prep.simEntityPool->entities) {
        // The pool also holds other kinds of entity, and `channel` may be null, so both are tested
        // before the dereference.
        if (e->kind != ENTITY_CHANNEL || !e->channel) continue;
        CChannel& c = *e->channel;
        c.enabled = 1;
        // These match the 60 x 10 x 10 mm row of cells: volume 6 * 1000 = 6000, side surface 4 *
        // 60 * 10 = 2400 without the two ends, section 10 * 10 = 100.
        c.volume = 6000.0f;
        c.surfaceArea = 2400.0f;
        c.sectionArea = 100.0f;
        // Channel 3 gets a time switch and channel 4 a sensor switch; `controlType` has to agree
        // with the class of switch added.
        if (e->number == 3) {
            c.controlType = 0;
            auto sw = std::make_unique<CChlSwitchTime>();
            sw->timeOn = 12.0f;
            sw->timeOff = 30.0f;
            sw->flux = 1e-4f;
            sw->inletTemperature = 20.0f;
            sw->outletTemperature = 25.0f;
            c.controller.addSwitch(std::move(sw));
        } else {
            c.controlType = 1;
            c.refSensorId = sensorId;
            auto sw = std::make_unique<CChlSwitchSensor>();
            sw->workingTemperature = 300.0f;
            sw->workingRange = 50.0f;
            sw->flux = 2e-4f;
            sw->inletTemperature = 15.0f;
            sw->outletTemperature = 30.0f;
            c.controller.addSwitch(std::move(sw));
        }
    }
    CCycle& cycle = *m->prep.cycle;
    cycle.enable = 1;
    cycle.runModes.resize(2);
    for (auto& r : cycle.runModes) {
        r.solidification = 1;
        r.flow = 1;
    }
    // The event is moved into the cycle, so its targets are set through what addEvent returns.
    cycle.addEvent(std::make_unique<CCycEvt>(CYCEVT_DIE_OPEN, 10.0f, 5.0f))->targets = {2};
    cycle.addEvent(std::make_unique<CCycEvt>(CYCEVT_DIE_CLOSE, 40.0f, 0.0f))->targets = {2};
    cycle.addEvent(std::make_unique<CCycEvt>(CYCEVT_LEAD_TIME, CCycle::kUnsetTime, 15.0f));
    // Ids are handed out in one pass once the list is complete, so each event gets a fresh one in
    // list order.
    for (auto& ev : cycle.events)
        ev->id = cycle.takeFreshId();
    m->prep.cloneChannelsForCycles = 1;
    m->prep.meshFileName = "cyclic.mshx";
    return m;
}

std::unique_ptr<TestModel> GoldenDieCasting() {
    auto m = MakeDieCastingModel();
    CHPDC& h = *m->prep.hpdc;
    h.sleeve->length = 300.0f;
    h.sleeve->diameter = 50.0f;
    h.sleeve->biscuitLength = 20.0f;
    h.shot->meltWeight = 0.6f;
    h.shot->holdTime = 5.0f;
    std::vector<std::pair<float, float>> steps = {{0.05f, 0.2f}, {0.15f, 0.4f}, {0.25f, 3.5f}};
    h.setShotSpeedPoints(1, steps);
    h.plunger->movingDirection = 1;
    // Semi-solid metal: the two records whose text and binary forms order their values apart.
    CViscoMdl& v = m->prep.fluid->viscosity;
    // The two Carreau values differ (1.5 and 2.5), so exchanging them in either encoding changes
    // what is written.
    v.nonNewtonian = 1;
    v.model = 3;
    v.carreauLow = 1.5f;
    v.carreauHigh = 2.5f;
    CMicParam& p = m->prep.microstructure->param;
    p.enable = 1;
    p.useDefaults = 0;
    // All seven values differ, so a wrong order shows up in the output.
    p.current = {2.4e-7f, 7.0f, 3e-9f, -6.5f, 0.13f, 4e-10f, 5.5f};
    m->prep.microstructure->determin.enable = 1;
    m->prep.meshFileName = "diecast.mshx";
    return m;
}

// Everything here is set after MakeSandModel has run its last update. Another update at this point
// would make the gates anew and lose the inlet.
std::unique_ptr<TestModel> GoldenSegregation() {
    auto m = MakeSandModel();
    CPrepData& d = m->prep;
    CMassTransfer& seg = *d.segregation;
    seg.enable = 1;
    seg.SDAS = 5e-5f;
    const struct {
        const char* name;
        float c0, k, ds, dl, beta, pour2;
    } species[] = {{"Cu", 4.5f, 0.17f, 3e-13f, 3e-9f, 1.1e-4f, 3.25f}, {"Si", 7.0f, 0.12f, 1e10f, 2e-9f, 2e-3f, 6.5f}};
    for (const auto& s : species) {
        auto sp = std::make_unique<CSpecies>();
        sp->name = s.name;
        sp->setValues(s.c0, s.k, s.ds, s.dl);
        sp->solutalExpansion = s.beta;
        // The time 25 is that of the second additional pouring entered below; the two must stay
        // equal.
        sp->setPouringConcentration(2, 25.0f, s.pour2);
        seg.addSpecies(std::move(sp));
    }
    CAdvPouring& pouring = *d.additionalPouring;
    pouring.enable = 1;
    pouring.addPouringTime(10.0f);
    pouring.addPouringTime(25.0f);
    // Index 1 is the pouring at 25 s, the later of the two times just added.
    pouring.pouringTimes[1].soluteChange = 1;
    d.fluid->backPressure.enable = 1;
    d.fluid->backPressure.initialPressure = 121325.0f;
    for (int v = 0; v < 2; ++v) {
        auto vent = CreatePinVent();
        // The vents sit on the +Y domain face (y = 6 * 10 = 60): the first at x = 30 with radius
        // 0.5, the second at x = 40 with radius 0.75.
        vent->coordinate = Float3(30.0f + 10.0f * float(v), 60.0f, 30.0f);
        vent->setRadius(0.5f + 0.25f * float(v));
        d.pinVents->addPinVent(std::move(vent));
    }
    CCentrifugal& c = *d.centrifugal;
    c.rotation.enable = 1;
    // With the Y direction as axis, this origin puts the rotation through the middle of the grid
    // in x and z (60 / 2 = 30).
    c.rotation.origin = Float3(30.0f, 0.0f, 30.0f);
    c.rotation.axis = Float3(0.0f, 1.0f, 0.0f);
    c.rotation.angleInput.setConstant(600.0f);
    // Entities are listed by `stamp`, not by number. The result of entity(1) needs no null check,
    // as MakeSandModel adds number 1.
    c.entities = {m->entity(1)->stamp, 987654};
    // Exothermic heat of 41870 W/m^2 from 5 s: 1 cal/(cm^2 s) once the solver converts it.
    CLargeCasting& large = *d.largeCasting;
    large.exothermicEnable = true;
    // The value is held in a boost::any, so it must be read back as exactly PropertyPair; any_cast
    // to another type fails.
    large.heatFlux.values = {boost::any(PropertyPair(0.0f, 41870.0f))};
    large.startTime = 5.0f;
    d.meshFileName = "segregation.mshx";
    return m;
}

} // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. It holds builder functions, not models: each make() returns a new model that a caller can
// change freely.
const std::vector<GoldenModel>& GoldenModels() {
    static const std::vector<GoldenModel> models = {
        {"off", GoldenOff}, {"cyclic", GoldenCyclic}, {"diecast", GoldenDieCasting}, {"segregation", GoldenSegregation}};
    return models;
}

// For "off" this gives off.prpx, off.pxm and off.prp. The pair is written first; if that fails the
// text file is not attempted, and if the text file fails the pair stays in the folder.
bool WriteGoldenFiles(const GoldenModel& model, const std::filesystem::path& folder, std::string* error) {
    const std::string name = model.name;
    auto m = model.make();
    if (!WriteSetupFilePair(m->prep, folder / (name + ".prpx"), folder / (name + ".pxm"), Float3(), error))
        return false;
    return WriteSetupTextFile(m->prep, folder / (name + ".prp"), Float3(), error);
}

// Goes through a temporary file, as the writer works on a FILE. The name holds the process id,
// which keeps parallel test processes apart; calls within one process share the name and must not
// overlap.
std::string WriteSetupBytes(CPrepData& data, bool binary, bool* ok) {
    const auto path = std::filesystem::temp_directory_path() / ("tn_setupwriter_" + std::to_string(::getpid()));
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    if (fp == nullptr) {
        if (ok) *ok = false;
        return {};
    }
    CSetupFile f(fp);
    // The writers report differently: writeBinary gives a bool, writeText gives 1 for success.
    const bool written = binary ? data.writeBinary(f, Float3(), nullptr) : data.writeText(f, Float3()) == 1;
    // Closed before reading, because buffered output reaches the file only then.
    std::fclose(fp);
    // The bytes are returned even if the writer failed, so `ok` is what tells a partial result
    // from a full one.
    if (ok) *ok = written;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::remove(path);
    return ss.str();
}
