/*
 * Builds the solver set-up of a casting project and keeps it in step with the model and its mesh.
 * The constructor creates the conditions and pools and ties them together with raw pointers and
 * callbacks, so the destructor takes them apart in a chosen order. After a change, update first
 * brings the simulation entities in line with the model, then passes cast material, volume and
 * inlets to the conditions that depend on them and rebuilds contacts and gates from the mesh. The
 * inlet queries read those pools, and their flow rate together with castVolume gives the filling
 * time. Pointers to boundary gates must not be kept across update, which clears their pool.
 */
#include "setup/persist/prepdata.h"

#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/variant.h"
#include "setup/grid/orthogrid.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/largecasting.h"
#include "setup/model/castproc/lowpressure.h"
#include "setup/model/castproc/microstructure.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/channels/chmedium.h"
#include "setup/model/conditions/coregas.h"
#include "setup/model/conditions/dirsolid.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/contacts/heattrans.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/devices/particletrace.h"
#include "setup/model/devices/sleeve.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/gates/gate.h"
#include "setup/model/gates/gatefinder.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/castiron.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/floatexo.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/pinvent.h"
#include "setup/model/vents/tilting.h"
#include "setup/persist/entitypresets.h"
#include "setup/persist/meshquery.h"
#include "setup/process/cyclic.h"
#include "setup/process/hpdc.h"

#include <algorithm>
#include <cmath>

namespace {

// Flow-input selections of a boundary gate that the filling estimate knows.
constexpr int32_t kFlowConstantVelocity = 3;
constexpr int32_t kFlowConstantHeight = 9;

// Both inlet statuses count alike, whether or not the gate was picked. The single-inlet search,
// the largest input value and the low-pressure gate list share this test, so a new inlet status
// has to be added here to reach all three.
bool IsInletStatus(int32_t status) {
    return status == kGateInlet || status == kGateInletPicked;
}

// The mean of the y values of a gate's current (flow) input; 0 without one.
float MeanInputValue(CGateObj& gate) {
    const CInput* in = gate.getInput(1);
    // Besides covering a gate without input, this keeps the division below from running with a
    // count of zero.
    if (in == nullptr || in->points.empty()) return 0.0f;
    double sum = 0.0;
    // Each point weighs the same whatever its x spacing: y values 0.4 and 0.6 give 0.5 even if one
    // of them holds for much longer.
    for (const Float2& p : in->points)
        sum += p.y;
    return float(sum / double(in->points.size()));
}

// The first model entity of that type and part, or null.
const CEntity* FirstModelEntity(const CGeomEntityPool& pool, int32_t type, int32_t part) {
    // Pool order decides when several entities match, and the pointer stays owned by the pool.
    for (const auto& e : pool.entities)
        if (e->type == type && e->part == part) return e.get();
    return nullptr;
}

} // namespace

// Every condition is made here, so the other methods dereference the members without a null test.
// Only the wiring in the body needs objects that already exist.
CPrepData::CPrepData()
    : additionalPouring(std::make_unique<CAdvPouring>()),
      oxideInclusion(std::make_unique<CSurfaceDefect>()),
      inductionHeating(std::make_unique<CIHMng>()),
      lowPressure(std::make_unique<CLPDC>()),
      hpdc(std::make_unique<CHPDC>()),
      segregation(std::make_unique<CMassTransfer>()),
      gravityTilting(std::make_unique<CRotateForce>()),
      gravity(std::make_unique<CGravityForce>()),
      cycle(std::make_unique<CCycle>()),
      surfaceParticles(std::make_unique<CParticleSurf>()),
      shrinkage(std::make_unique<CShrinkageMdl>()),
      outputLists(std::make_unique<COutputCond>(0)),
      outputXml(std::make_unique<COutputCond>(1)),
      solverConfig(std::make_unique<CSolvCond>()),
      ending(std::make_unique<CEndCond>()),
      microstructure(std::make_unique<CMicroStructure>()),
      task(std::make_unique<CTask>()),
      fluid(std::make_unique<CFluid>()),
      domainFaces(std::make_unique<std::array<CPlaneBC, kFaceCount>>()),
      centrifugal(std::make_unique<CCentrifugal>()),
      largeCasting(std::make_unique<CLargeCasting>()),
      floatExotherm(std::make_unique<CFloatExothermCondition>()),
      icDistribution(std::make_unique<CICDistribution>()),
      moldErosion(std::make_unique<CMoldErosion>()),
      particleTracing(std::make_unique<CParticleTrace>()),
      flowTracing(std::make_unique<CFlowTracing>()),
      pinVents(std::make_unique<CPinVentPool>()),
      castIron(std::make_unique<CCastIron>()),
      coreGas(std::make_unique<CCoreGas>()),
      gasEntrapment(std::make_unique<CGasEntrapment>()),
      airInCast(std::make_unique<CAirCondition>()),
      exotherm(std::make_unique<CExothermicCondition>()),
      chillTracing(std::make_unique<CChillTracingCondition>()),
      directionalSolidification(std::make_unique<CDirSolidCond>()),
      misrun(std::make_unique<CMisrun>()),
      contactPool(std::make_unique<CContactPool>()),
      gatePool(std::make_unique<CGatePool>()),
      simEntityPool(std::make_unique<CSimEntityPool>()),
      sensorList(std::make_unique<CSensorList>()),
      entityPresets(std::make_unique<CEntityPresetCondition>()) {
    simEntityPool->meshFlag = 1;
    contactPool->meshFlag = 1;
    // The sensor list works on the entity pool through this raw pointer, so the pool object must
    // stay the same one for as long as the sensors are used.
    sensorList->setSimEntities(simEntityPool.get());
    links.exothermic = exotherm.get();
    // Presets name entities by number, so they follow a renumbering as the riser powder does.
    links.renumbered = [this](const std::map<int32_t, int32_t>& oldToNew) {
        // The callback captures this, which ties it to the address of this object; the class
        // cannot be copied, and the destructor empties links.
        floatExotherm->renumber(oldToNew);
        entityPresets->renumber(oldToNew);
    };
    // The predefined channel media come from the materials database, as every material does.
    SetChlMediaMaterialLoader([](CMaterialInfo& out, int32_t id, std::string_view spec) {
        // The lambda captures nothing, so it stays callable after this object is gone. The loader
        // is installed through a free function rather than on a member, and each new set-up data
        // installs it again.
        return out.MIAI_GetConnection(id, spec, {});
    });
    // Sleeve definitions are pruned against this project's own EXOTHERMIC entities.
    exotherm->setExothermicSource([this] { return simEntityPool->numbersOfType(ENTITY_EXOTHERMIC); });
}

// Left to themselves, the members would be destroyed in reverse order of declaration, which would
// delete simEntityPool before cycle. The explicit resets turn that round. entityPresets is not
// reset here and goes with the remaining members after the body.
CPrepData::~CPrepData() {
    // The cyclic events refer to the simulation entities: they go first.
    cycle.reset();
    simEntityPool.reset();
    contactPool.reset();
    gatePool.reset();
    sensorList.reset();
    additionalPouring.reset();
    oxideInclusion.reset();
    inductionHeating.reset();
    lowPressure.reset();
    hpdc.reset();
    segregation.reset();
    gravityTilting.reset();
    gravity.reset();
    surfaceParticles.reset();
    shrinkage.reset();
    outputLists.reset();
    outputXml.reset();
    solverConfig.reset();
    ending.reset();
    microstructure.reset();
    task.reset();
    fluid.reset();
    domainFaces.reset();
    centrifugal.reset();
    largeCasting.reset();
    floatExotherm.reset();
    icDistribution.reset();
    moldErosion.reset();
    particleTracing.reset();
    flowTracing.reset();
    pinVents.reset();
    castIron.reset();
    coreGas.reset();
    gasEntrapment.reset();
    airInCast.reset();
    // links.exothermic points at the object that exotherm owns, so the links are emptied before
    // that object is deleted.
    links = {};
    exotherm.reset();
    chillTracing.reset();
    directionalSolidification.reset();
    misrun.reset();
    meshFileName.clear();
}

// Searches a fixed list in order and returns the first exact match, still owned by this object. A
// condition can be found by key only if it is listed here, so a new keyed member needs an entry as
// well as a declaration.
pre::ICondition* CPrepData::findCondition(std::string_view key) const {
    pre::ICondition* const keyed[] = {
        additionalPouring.get(), oxideInclusion.get(), segregation.get(),   gravityTilting.get(),
        gravity.get(),           surfaceParticles.get(), solverConfig.get(), ending.get(),
        microstructure.get(),    task.get(),           centrifugal.get(),   largeCasting.get(),
        floatExotherm.get(),     icDistribution.get(), moldErosion.get(),   particleTracing.get(),
        flowTracing.get(),       pinVents.get(),       castIron.get(),      coreGas.get(),
        airInCast.get(),         exotherm.get(),       chillTracing.get(),  misrun.get(),
        outputLists.get(),
    };
    for (pre::ICondition* c : keyed)
        if (c != nullptr && c->getName() == key) return c;
    return nullptr;
}

// ---- queries --------------------------------------------------------------------------------

double CPrepData::inletFlowRate() const {
    // Summed in double, since areas in mm^2 times speeds in mm/s soon grow large; the only
    // rounding to float comes later, in the filling time.
    double sum = 0.0;
    for (int i = 0; i < gatePool->size(); ++i) {
        const CGate* g = gatePool->at(i);
        if (!g->isInlet()) continue;
        double v = 0.0;
        if (g->flowSel == kFlowConstantHeight) {
            // sqrt(2 g h) in mm/s with h in metres and g = 9800 mm/s^2.
            const double h = g->heightConst;
            // A height of 0.1 m gives sqrt(0.1 * 1000 * 19600) = sqrt(1960000) = 1400 mm/s. A zero
            // or negative height pours nothing, which also keeps a negative number out of the
            // square root.
            v = h > 0.0 ? std::sqrt(h * 1000.0 * 19600.0) : 0.0;
        } else if (g->flowSel == kFlowConstantVelocity) {
            // Two direction codes share one axis: 0 and 1 use velConst[0], 2 and 3 use
            // velConst[1], 4 and 5 use velConst[2]. The range test keeps other codes from indexing
            // outside the array; such a gate adds 0. The factor 1000 turns m/s into mm/s.
            v = g->dirCode >= 0 && g->dirCode <= 5 ? 1000.0 * g->velConst[g->dirCode / 2] : 0.0;
        }
        // The sign of a velocity only tells its direction along the axis, so the absolute value is
        // added; otherwise two inlets facing each other would cancel. An area of 500 mm^2 at 1400
        // mm/s adds 700000 mm^3/s.
        sum += std::fabs(double(g->getFlowArea()) * v);
    }
    return sum;
}

// Unsuitable entities are skipped rather than ending the search, so a later CAST entity can still
// supply the value. The output argument is left untouched when the result is false.
bool CPrepData::castLiquidus(float& liquidus) const {
    for (const auto& s : simEntityPool->entities) {
        if (s->kind != ENTITY_CAST) continue;
        const CMaterialInfo& m = s->getMaterialInfo();
        if (m.assigned == 0) continue;
        const std::vector<Float2>& curve = m.curves[CMaterialInfo::kLiquidusCurve];
        // Only a constant, stored as a single point, is taken. The range is written as a negated
        // test so that NaN, for which both comparisons are false, is rejected along with values at
        // or below absolute zero.
        if (curve.size() != 1 || !(curve.front().y > -273.15f && curve.front().y < 1e9f)) continue;
        liquidus = curve.front().y;
        return true;
    }
    return false;
}

bool CPrepData::applyInletDefaults(CGate& gate) const {
    // Defaults are meant only for an inlet still in its initial state. A gate with another thermal
    // or flow selection, or with either value already non-zero, is left as it is, so values
    // entered by the user are not overwritten.
    if (!gate.isInlet() || gate.thermalSel != 0 || gate.flowSel != kFlowConstantVelocity) return false;
    if (gate.tempConst != 0.0f || gate.getConstantInput() != 0.0f) return false;
    float liquidus = 0.0f;
    // Without a known liquidus the temperature stays 0 and only the velocity is filled in, yet the
    // result is still true. With a liquidus of 1450 the gate gets 1450 + 100 = 1550.
    if (castLiquidus(liquidus)) {
        gate.constTempFlag = 1;
        gate.tempConst = liquidus + kDefaultSuperheat;
    }
    gate.setConstantInput(kDefaultInletVelocity);
    gate.applyInputType(true);
    return true;
}

float CPrepData::estimateFillingTime() {
    const double sum = inletFlowRate();
    // A volume of 2000000 mm^3 at 500000 mm^3/s gives 4 s. The test for a positive rate prevents a
    // division by zero when no inlet pours; the 0 is stored as well, so an old estimate does not
    // linger in the end condition.
    const float estimate = sum > 0.0 ? float(castVolume / sum) : 0.0f;
    ending->estimatedFillingTime = estimate;
    return estimate;
}

std::string CPrepData::getCastMaterialName() const {
    for (const auto& s : simEntityPool->entities)
        if (s->kind == ENTITY_CAST && s->getMaterialInfo().assigned != 0) return s->getMaterialInfo().name;
    return {};
}

std::string CPrepData::getCastAlloySystemName() const {
    for (const auto& s : simEntityPool->entities)
        if (s->kind == ENTITY_CAST && s->getMaterialInfo().assigned != 0)
            return s->getMaterialInfo().alloySystemName;
    return {};
}

bool CPrepData::allMaterialsAssigned() const {
    // An entity of any kind can make this fail, not just the CAST ones.
    for (const auto& s : simEntityPool->entities)
        if (s->getMaterialInfo().assigned == 0) return false;
    return true;
}

CPrepEntity* CPrepData::findPrepEntity(int32_t type, int32_t part) const {
    for (const auto& s : simEntityPool->entities)
        if (s->kind == type && s->part == part) return s.get();
    return nullptr;
}

// Candidates come from two places: the gate object inside a CAST entity of part GATE, and the
// boundary gates with an inlet status. Both add to one count, so a gate entity with its object
// plus one boundary inlet makes 2 and gives null.
CGateObj* CPrepData::getUniqueGate() const {
    const std::vector<CPrepEntity*> gates = simEntityPool->getEntitiesOfKind(ENTITY_CAST, PART_GATE);
    // Several gate entities rule out a single inlet at once, even if some of them carry no gate
    // object.
    if (gates.size() > 1) return nullptr;
    CGateObj* candidate = nullptr;
    int count = 0;
    if (gates.size() == 1) {
        candidate = gates.front()->devices.insideGate.get();
        count = candidate != nullptr ? 1 : 0;
    }
    for (int i = 0; i < gatePool->size(); ++i) {
        CGate* g = gatePool->at(i);
        if (IsInletStatus(g->getStatus())) {
            ++count;
            candidate = g;
        }
    }
    return count == 1 ? candidate : nullptr;
}

float CPrepData::getMaxInletValue(int32_t& found) const {
    float value = 0.0f;
    // The flag is needed beside the value, because inlets whose mean input is 0 or negative return
    // 0 just as a model without inlets does.
    found = 0;
    for (int i = 0; i < gatePool->size(); ++i) {
        CGate* g = gatePool->at(i);
        if (!IsInletStatus(g->getStatus())) continue;
        found = 1;
        value = std::max(value, MeanInputValue(*g));
    }
    for (const auto& s : simEntityPool->entities) {
        CXGate* g = s->devices.insideGate.get();
        if (g == nullptr || !IsInletStatus(g->getStatus())) continue;
        found = 1;
        value = std::max(value, MeanInputValue(*g));
    }
    return value;
}

float CPrepData::getAmbientTemperature() const {
    // The air is the entity stored with no type and no part.
    const CPrepEntity* air = findPrepEntity(ENTITY_NOTYPE, PART_NONE);
    return air != nullptr ? air->getInit().temperature : 0.0f;
}

void CPrepData::setAmbientTemperature(float temperature) {
    CPrepEntity* air = findPrepEntity(ENTITY_NOTYPE, PART_NONE);
    if (air == nullptr) return;
    air->getInit().temperature = temperature;
    air->getInit().temperatureConstant = 1;
}

// ---- setters used by the dialogs ------------------------------------------------------------

void CPrepData::applyCastMaterial(const CMaterialInfo* material) {
    if (material == nullptr) return;
    // An unassigned material leaves the solidus values as they were, but is still handed to the
    // shot and the low-pressure model below.
    if (material->assigned != 0) {
        const std::vector<Float2>& solidus = material->curves[CMaterialInfo::kSolidusCurve];
        // A solidus curve with several points has no single value to pass on, so it gives 0, as an
        // empty one does.
        const float s = solidus.size() == 1 ? solidus.front().y : 0.0f;
        for (const auto& b : contactPool->contacts)
            if (b->airGap) b->airGap->solidusTemperature = s;
        ending->solidusTemperature = s;
    }
    const float t = hpdc->getPouringTemperature();
    hpdc->shot->setMaterial(material, t);
    // The pointer itself is kept, not a copy of the material, so the material must outlive this
    // use or be replaced by a further call. In update it points into a model entity.
    lowPressure->meltMaterial = material;
}

void CPrepData::applyCastProperty(const CMaterialInfo& source, int index) {
    if (index < 0 || index >= CMaterialInfo::kCurveCount) return;
    const CPrepEntity* first = nullptr;
    for (const auto& s : simEntityPool->entities)
        if (s->kind == ENTITY_CAST) {
            first = s.get();
            break;
        }
    if (first == nullptr) return;
    // This has to be a copy. The loop below writes to the first CAST entity on its first pass;
    // with a reference, the comparison would then find no difference and the remaining entities
    // would keep their old curve.
    const CMaterialInfo reference(first->getMaterialInfo());
    for (const auto& s : simEntityPool->entities) {
        if (s->kind != ENTITY_CAST) continue;
        CMaterialInfo& m = s->getMaterialInfo();
        // The test is the same for each entity: source against the first CAST entity as it was
        // before the loop. Either all CAST entities take the curve or none does.
        if (source.compareProperty(index, reference) != 0) {
            m.dependency[size_t(index)] = source.dependency[size_t(index)];
            m.setPropertyCurve(index, source.curves[size_t(index)]);
        }
        // Set outside the test, so the mark follows the source even when the curve itself is
        // unchanged.
        m.userSet[size_t(index)] = source.userSet[size_t(index)];
    }
}

// ---- upkeep ---------------------------------------------------------------------------------

void CPrepData::update(const CGeomEntityPool* entityPool, COrthoGrid* mesh, uint8_t flag) {
    // A missing model is treated as an empty one, so the steps below need no null tests. It is
    // static so that the reference stays valid in either case.
    static const CGeomEntityPool kEmpty;
    const CGeomEntityPool& pool = entityPool != nullptr ? *entityPool : kEmpty;

    // 1-4: the entities follow the model; gates and the die-casting inlet start afresh. An
    // empty-sleeve plunger state is the user's choice: only linkInlets takes it back, when
    // there is no single inlet.
    simEntityPool->updateEntities(&pool, &links, mesh != nullptr ? 1 : 0, flag != 0);
    sensorList->setMesh(mesh);
    gatePool->clear();
    // The inlet may be one of the gates just cleared. Unlinking it here matters most without a
    // mesh, where the method returns before linkInlets can set it again.
    hpdc->inlet = nullptr;
    if (mesh == nullptr) {
        contactPool->updateContacts(*simEntityPool, nullptr, flag, true);
        return;
    }

    // 6-8: links from the model to the die-casting sleeve, the basin and the gate entity.
    auto twin = [&](const CEntity* e) { return e != nullptr ? simEntityPool->findByStamp(e->stamp) : nullptr; };
    // Model and simulation entities are paired by their stamp, not by their number. A model
    // without a sleeve sets the link to null, which also drops a link from an earlier model.
    hpdc->sleeveEntity = twin(FirstModelEntity(pool, ENTITY_CAST, PART_SLEEVE));
    if (CPrepEntity* basin = twin(FirstModelEntity(pool, ENTITY_CAST, PART_BASIN)))
        if (basin->devices.basin) basin->devices.basin->prepLink = basin;
    if (const CEntity* gateEntity = FirstModelEntity(pool, ENTITY_CAST, PART_GATE))
        if (CPrepEntity* g = twin(gateEntity))
            if (g->devices.insideGate) g->devices.insideGate->setArea(gateEntity->getPickedFaceArea());

    // 9: every cast material in turn; the last one stays with the shot and low pressure.
    std::vector<int32_t> castNumbers;
    // Remembered so that the solidus can be handed out again once the contacts have been rebuilt.
    const CMaterialInfo* lastCast = nullptr;
    for (const auto& e : pool.entities)
        if (e->type == ENTITY_CAST) {
            applyCastMaterial(&e->material);
            castNumbers.push_back(e->id);
            lastCast = &e->material;
        }

    // 10-13: volumes and the melt weight.
    double cast = 0.0;
    for (int32_t number : castNumbers)
        cast += mesh->getEntityVolume(number);
    castVolume = float(cast);
    // Two volumes are in play: castVolume, measured on the mesh, serves the filling time, while
    // this one, taken from the model, serves the melt weight.
    const float vc = pool.getCastingVolume();
    const float t = hpdc->getPouringTemperature();
    const CMaterialInfo* melt = hpdc->shot->material;
    const float density = MaterialUsable(melt) ? PropertyCurve_Evaluate(*melt, t) : 0.0f;
    // Exact comparison is intended, as unchanged input gives the same values again. The remembered
    // values start at -1, which makes the first pass compute a weight. Density times mm^3 is
    // divided by 1e9 to get from mm^3 to m^3: 7000 kg/m^3 and 2000000 mm^3 give 14 kg.
    if (vc != weightVolume_ || density != weightDensity_) {
        hpdc->shot->meltWeight = MaterialUsable(melt) ? density * vc / 1e9f : 0.0f;
        weightVolume_ = vc;
        weightDensity_ = density;
    }

    // 14-17
    linkInlets();
    // The sensors were given the mesh near the top of this method; their cells are located in that
    // mesh now.
    sensorList->updateCells();
    contactPool->updateContacts(*simEntityPool, mesh, task->processType, flag != 0);
    // Contacts made by this rebuild take the cast solidus too, not only those that existed
    // before it.
    if (lastCast != nullptr && lastCast->assigned != 0)
        for (const auto& b : contactPool->contacts)
            if (b->airGap) b->airGap->solidusTemperature = ending->solidusTemperature;
    FindGates(*mesh, *gatePool, pool);

    // 18: a gate entity's inlet faces are those it shares with the casting.
    float a = 0.0f;
    Float3 v(0.0f, 0.0f, 0.0f);
    for (const auto& b : contactPool->contacts) {
        CPrepEntity* x = b->getFirstEntity();
        CPrepEntity* y = b->getSecondEntity();
        if (x == nullptr || y == nullptr || x->kind != ENTITY_CAST || y->kind != ENTITY_CAST) continue;
        // True when both sides are gates or neither is, so only a contact between a gate and
        // another cast part goes on.
        if ((x->part == PART_GATE) == (y->part == PART_GATE)) continue;
        CPrepEntity* gateSide = x->part == PART_GATE ? x : y;
        CPrepEntity* other = gateSide == x ? y : x;
        CXGate* g = gateSide->devices.insideGate.get();
        if (g == nullptr) continue;
        if (gateSide->number != other->number) {
            // Two passes are needed: the first finds the direction of the shared faces, and the
            // second is run with that direction so that the area belongs to it. The direction
            // returned by the second pass is not used.
            MeshContactFaces(*mesh, gateSide->number, other->number, g->direction, a, v);
            g->direction = v;
            Float3 dropped;
            MeshContactFaces(*mesh, gateSide->number, other->number, g->direction, a, dropped);
        }
        g->setArea(a);
    }
}

// Can be called again at any time after the inlets change, since it sets each link anew. The
// die-casting model and the basin receive the single inlet or null, whereas the low-pressure model
// receives every inlet found.
void CPrepData::linkInlets() {
    CGateObj* g = getUniqueGate();
    hpdc->inlet = g;
    // Only an enabled plunger in state 1 is changed; other states do not depend on a single inlet.
    if (g == nullptr && hpdc->plunger->enable != 0 && hpdc->plunger->sleeveInitialState == 1)
        hpdc->plunger->sleeveInitialState = 0;
    if (CPrepEntity* basinEntity = findPrepEntity(ENTITY_CAST, PART_BASIN))
        if (CPourBasin* basin = basinEntity->devices.basin.get()) {
            basin->gateLink = g;
            if (g == nullptr && basin->feedingKind == 2) basin->feedingKind = 0;
        }
    // Emptied first, or each further call would list the same gates again.
    lowPressure->clearGates();
    for (CPrepEntity* s : simEntityPool->getEntitiesOfKind(ENTITY_CAST, PART_GATE))
        if (s->devices.insideGate) lowPressure->addGate(s->devices.insideGate.get());
    for (int i = 0; i < gatePool->size(); ++i) {
        CGate* gate = gatePool->at(i);
        if (IsInletStatus(gate->getStatus())) lowPressure->addGate(gate);
    }
}

void XmlAddVariantAttribute(CElem* element, std::string_view name, tn::Variant& value) {
    // The value is cleared even when there is no element, so a caller can reuse one variant for a
    // row of attributes without carrying an old value over.
    if (element != nullptr) element->AddAttribute(new CElemAttr(element, name, value));
    value = tn::Variant();
}
