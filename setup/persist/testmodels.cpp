#include "setup/persist/testmodels.h"

#include "setup/model/entity/entity.h"
#include "setup/model/gates/gate.h"
#include "setup/model/simentity/sensor.h"
#include "setup/process/hpdc.h"

namespace {

constexpr float kCell = 10.0f;

CEntity* Add(TestModel& m, const char* name, int32_t type, int32_t part, int32_t number, int cells) {
    CEntity* e = m.entities.createEntity(name, nullptr);
    e->type = type;
    e->part = part;
    e->id = number;
    e->volume = float(cells) * kCell * kCell * kCell;
    return e;
}

void Box(COrthoMesh& mesh, int nx, int ny, int nz) {
    mesh.setUniformAxis(0, 0.0f, kCell, nx);
    mesh.setUniformAxis(1, 0.0f, kCell, ny);
    mesh.setUniformAxis(2, 0.0f, kCell, nz);
    mesh.allocateCells();
}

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
void TakeVolumes(COrthoMesh& mesh) {
    mesh.meshedVolumes.clear();
    for (int32_t i = 0; i < mesh.n[0]; ++i)
        for (int32_t j = 0; j < mesh.n[1]; ++j)
            for (int32_t k = 0; k < mesh.n[2]; ++k)
                mesh.meshedVolumes[mesh.cellAt(i, j, k)] +=
                    mesh.size[0][size_t(i)] * mesh.size[1][size_t(j)] * mesh.size[2][size_t(k)];
}

} // namespace

CEntity* TestModel::entity(int32_t number) const {
    for (const auto& e : entities.entities)
        if (e->id == number) return e.get();
    return nullptr;
}

void TestModel::update(bool withMesh) {
    prep.update(&entities, withMesh ? &mesh : nullptr, 1);
}

std::unique_ptr<TestModel> MakeSandModel() {
    auto m = std::make_unique<TestModel>();
    CEntity* cast = Add(*m, "Cast", ENTITY_CAST, PART_CAVITY, 1, 16);
    CEntity* mold = Add(*m, "Mold", ENTITY_MOLD, PART_NONE, 2, 216 - 16);
    cast->material = Material("AC4CH", 195, 2700.0f, 555.0f);
    mold->material = Material("Silica sand", 12, 1600.0f, 0.0f);
    cast->initialCondition.temperature = 700.0f;
    Box(m->mesh, 6, 6, 6);
    m->mesh.fillBox(0, 0, 0, 6, 6, 6, 2);
    m->mesh.fillBox(2, 2, 2, 4, 6, 4, 1);
    TakeVolumes(m->mesh);
    auto sensor = std::make_unique<CSensor>();
    sensor->position = Float3(30.0f, 40.0f, 30.0f);
    m->prep.sensorList->addSensor(std::move(sensor), true);
    m->update();
    // Every update makes the gates anew from the mesh: the inlet is set after the last one.
    if (CGate* g = m->prep.gatePool->at(0)) {
        g->status = kGateInlet;
        g->flowSel = 3;
        g->velConst[1] = 0.5f;
    }
    m->prep.linkInlets();
    return m;
}

std::unique_ptr<TestModel> MakeDieCastingModel() {
    auto m = std::make_unique<TestModel>();
    Add(*m, "Sleeve", ENTITY_CAST, PART_SLEEVE, 1, 8)->material = Material("ADC12", 196, 2650.0f, 515.0f);
    Add(*m, "Gate", ENTITY_CAST, PART_GATE, 2, 4)->material = Material("ADC12", 196, 2650.0f, 515.0f);
    Add(*m, "Cavity", ENTITY_CAST, PART_CAVITY, 3, 12)->material = Material("ADC12", 196, 2650.0f, 515.0f);
    Add(*m, "Die", ENTITY_MOLD, PART_NONE, 4, 96 - 24)->material = Material("SKD61", 40, 7800.0f, 0.0f);
    Box(m->mesh, 6, 4, 4);
    m->mesh.fillBox(0, 0, 0, 6, 4, 4, 4);
    m->mesh.fillBox(0, 1, 1, 2, 3, 3, 1);
    m->mesh.fillBox(2, 1, 1, 3, 3, 3, 2);
    m->mesh.fillBox(3, 1, 1, 6, 3, 3, 3);
    TakeVolumes(m->mesh);
    m->prep.hpdc->plunger->enable = 1;
    m->update();
    return m;
}
