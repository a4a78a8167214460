// The condition XML file: writer, reader and the post-read refresh (layout in
// conditionloader.h). Every element that a condition class writes and reads itself goes
// through that class; the loader only adds the elements no class owns (ENTITY, PARTING_LINE,
// ENTITY_INITIAL_CONDITION) and the frame.
//
// Write states: tree built in memory -> saved beside the target -> renamed over it (by the
// XML layer). Invariant: a failed write leaves the previous file whole.
#include "setup/document/conditionloader.h"

#include "common/io/filezif.h"
#include "common/io/savestamp.h"
#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "setup/grid/orthogrid.h"
#include "setup/mesh/meshfile.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/largecasting.h"
#include "setup/model/channels/channel.h"
#include "setup/model/conditions/coregas.h"
#include "setup/model/conditions/dirsolid.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/devices/particletrace.h"
#include "setup/model/devices/sleeve.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/castiron.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/floatexo.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/model/vents/pinvent.h"
#include "setup/persist/entitypresets.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"
#include "setup/process/hpdc.h"

#include <string_view>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCopyright =
    "Tarnovalis casting simulation conditions. Written by the Tarnovalis pre-processor; the "
    "project's owner holds the rights to its content.";

constexpr int32_t kRefreshPinVents = 16;

std::vector<CastDeviceRef> FilterRefs(const CSimEntityPool& pool) {
    std::vector<CastDeviceRef> refs;
    for (const auto& e : pool.entities)
        if (e->kind == ENTITY_CAST && e->devices.filter) refs.push_back({e->entityId, &e->devices});
    return refs;
}

void WriteEntityList(const ConditionDocument& d, CElem* report) {
    for (const auto& e : d.entityPool->entities) {
        CElem* x = XmlAddElement("ENTITY", report);
        XmlSetIntAttr(x, "ID", e->id);
        XmlSetTextAttr(x, "NAME", e->name);
        XmlSetFloatAttr(x, "VOLUME2", d.mesh != nullptr ? d.mesh->getEntityVolume(e->id) : 0.0f);
    }
}

void WritePartingLine(const CFluid& fluid, CElem* report) {
    CElem* x = XmlAddElement("PARTING_LINE", report);
    SetBoolTextAttr(x, "ENABLE", fluid.partingLine != 0);
    XmlSetFloatAttr(x, "GAP_THICKNESS", fluid.gapThickness);
}

void WriteInitialConditions(const CPrepData& p, CElem* report) {
    CElem* list = XmlAddElement("ENTITY_INITIAL_CONDITION", report);
    XmlSetTextAttr(list, "VERSION", "1");
    for (const auto& e : p.simEntityPool->entities) {
        CElem* x = XmlAddElement("ENTITY", list);
        XmlSetFlagAttr(x, "ID", e->number);
        XmlSetTextAttr(x, "NAME", e->kind != 0 && e->entity != nullptr ? e->entity->name : e->name);
        CElem* t = XmlAddElement("INIT_TEMP", x);
        XmlSetTextAttr(t, "CONSTANT", "TRUE");
        XmlSetFloatAttr(t, "VALUE", e->getInit().temperature);
        XmlSetTextAttr(t, "DEPENDENCY", "TIME");
    }
}

void ReadInitialConditions(CPrepData& p, const CElem* list) {
    for (const CElem* x : list->GetChildren()) {
        if (x->GetName() != "ENTITY" || x->GetChildren().empty()) continue;
        int32_t id = -1;
        ReadIntAttr(x, "ID", id);
        // A missing VALUE (or one that does not convert) gives 0.
        float value = 0.0f;
        ReadFloatAttr(x->GetChildren().front(), "VALUE", value);
        for (const auto& e : p.simEntityPool->entities)
            if (e->number == id) {
                CInit& init = e->getInit();
                init.temperatureConstant = 1;
                init.temperature = value;
            }
    }
}

} // namespace

CConditionPoolImpl::~CConditionPoolImpl() {
    for (auto& [key, condition] : conditions)
        delete condition;
}

CConditionPool::CConditionPool(ConditionDocument* document)
    : impl_(std::make_unique<CConditionPoolImpl>(document)) {}
CConditionPool::~CConditionPool() = default;

CConditionLoader::CConditionLoader(CConditionPool& pool) : doc_(*pool.impl()->document) {}
CConditionLoader::~CConditionLoader() = default;

CElem* CConditionLoader::buildTree(bool copyResult) {
    CPrepData& p = *doc_.prepData;
    CElem* root = XmlAddElement(kRoot, nullptr);
    // The condition file of a save carries the save's stamp, as its mesh does, so the air tool
    // can tell a condition file of another save (common/io/savestamp.h).
    if (copyResult && !p.saveStamp.empty()) XmlSetTextAttr(root, kSaveStampKey, p.saveStamp);
    CElem* copyright = XmlAddElement("COPYRIGHT", root);
    copyright->AddCData(new CElemCData(copyright, kCopyright));
    CElem* report = XmlAddElement(kReport, root);
    XmlSetIntAttr(report, "VERSION", 1);

    WriteEntityList(doc_, report);
    WriteFilterXml(report, FilterRefs(*p.simEntityPool));
    p.centrifugal->writeXml(report);
    p.segregation->writeXml(report);
    p.largeCasting->writeXml(report); // FAST_FLOW and EXOTHERMIC
    p.floatExotherm->writeXml(report, 0, p.simEntityPool.get());
    p.additionalPouring->writeXml(report, *p.segregation);
    WriteOutletXml(report, *p.gatePool);
    WritePartingLine(*p.fluid, report);
    p.icDistribution->writeXml(report, copyResult ? doc_.projectPath : fs::path(), doc_.compressed == 1);
    if (!p.icDistribution->copyError.empty()) messages.push_back(p.icDistribution->copyError);
    p.moldErosion->writeXml(report);
    p.pinVents->writeXml(report);
    p.flowTracing->writeXml(report);
    p.particleTracing->writeXml(report);
    if (p.hpdc && p.hpdc->shot) p.hpdc->writeShotSpeedXml(report);
    CCastIron::writeXml(report, p.castIron.get(), 0);
    p.coreGas->writeXml(report);
    p.gasEntrapment->writeXml(report);
    p.airInCast->writeXml(report);
    p.exotherm->writeXml(report);
    p.chillTracing->writeXml(report);
    p.directionalSolidification->writeXml(report, 0);
    p.entityPresets->writeXml(report);
    p.misrun->writeXml(report); // only while on
    p.cycle->writeXml(report, true);
    p.outputXml->writeXml(report);
    p.writeAdvancedChannelXml(report);
    if (doc_.mesh != nullptr) WriteAdvMeshInfoXml(*doc_.mesh, report);
    WriteInitialConditions(p, report);
    return root;
}

int CConditionLoader::writeXml(const fs::path& path) {
    messages.clear();
    CSafePtr<CElem> root(buildTree(true));
    if (!root->Save(path)) {
        messages.push_back("Could not write the condition file " + path.string() + ".");
        return 1;
    }
    return 0;
}

int32_t CConditionLoader::applyReport(const CElem* report, bool& sawInitialConditions) {
    CPrepData& p = *doc_.prepData;
    int32_t flags = 0;
    using Reader = std::function<void(const CElem*)>;
    const std::unordered_map<std::string_view, Reader> readers = {
        {"ENTITY",
         [&](const CElem* x) {
             int32_t id = 0;
             float volume = 0.0f;
             ReadIntAttr(x, "ID", id);
             ReadFloatAttr(x, "VOLUME2", volume);
             if (doc_.mesh != nullptr) doc_.mesh->meshedVolumes[id] = volume;
         }},
        {"FILTER",
         [&](const CElem* x) {
             ReadFilterXml(x, [&](int32_t uuid) -> CFilter* {
                 for (const auto& e : p.simEntityPool->entities)
                     if (e->entityId == uuid) return e->devices.filter.get();
                 return nullptr;
             });
         }},
        {"CENTRIFUGAL_CASTING", [&](const CElem* x) { p.centrifugal->readXml(x); }},
        {"SEGREGATION_MODEL", [&](const CElem* x) { p.segregation->readXml(x); }},
        {"FAST_FLOW", [&](const CElem* x) { p.largeCasting->readXml(x); }},
        {"EXOTHERMIC", [&](const CElem* x) { p.largeCasting->readXml(x); }},
        {"FLOAT_EXOTHERM_CONDITION", [&](const CElem* x) { p.floatExotherm->readXml(x, p.simEntityPool.get()); }},
        {"ADDITIONAL_POURING", [&](const CElem* x) { p.additionalPouring->readXml(x, *p.segregation); }},
        {"PARTING_LINE",
         [&](const CElem* x) {
             bool on = p.fluid->partingLine != 0;
             if (ReadBoolAttr(x, "ENABLE", on)) p.fluid->partingLine = on ? 1 : 0;
             ReadFloatAttr(x, "GAP_THICKNESS", p.fluid->gapThickness);
         }},
        {"IC_DISTRIBUTION", [&](const CElem* x) { p.icDistribution->readXml(x); }},
        {"MOLD_EROSION", [&](const CElem* x) { p.moldErosion->readXml(x); }},
        {"PIN_VENT",
         [&](const CElem* x) {
             if (p.pinVents->readXml(x) != 0) flags |= kRefreshPinVents;
         }},
        {"FLOW_TRACING", [&](const CElem* x) { p.flowTracing->readXml(x); }},
        {"PARTICLE_TRACING", [&](const CElem* x) { p.particleTracing->readXml(x); }},
        {"ADVANCED_SHOT_SPEED",
         [&](const CElem* x) {
             if (p.hpdc && p.hpdc->shot) p.hpdc->readShotSpeedXml(x);
         }},
        {"CAST_IRON", [&](const CElem* x) { CCastIron::readXml(x, p.castIron.get()); }},
        {"CORE_GAS", [&](const CElem* x) { p.coreGas->readXml(x); }},
        {"GAS_ENTRAPMENT", [&](const CElem* x) { p.gasEntrapment->readXml(x); }},
        {"AIR_IN_CAST", [&](const CElem* x) { p.airInCast->readXml(x); }},
        {"EXOTHERM_MODEL", [&](const CElem* x) { p.exotherm->readXml(x); }},
        {"CHILL_TRACING", [&](const CElem* x) { p.chillTracing->readXml(x); }},
        {"DIRECTIONAL_SOLIDIFICATION", [&](const CElem* x) { p.directionalSolidification->readXml(x); }},
        {"CYCLE_ENTITY_PRESET", [&](const CElem* x) { p.entityPresets->readXml(x); }},
        {"MISRUN", [&](const CElem* x) { p.misrun->readXml(x); }},
        {"CYCLIC_CASTING", [&](const CElem* x) { p.cycle->readXml(x); }},
        {"OUTPUT_CONDITION", [&](const CElem* x) { p.outputXml->readXml(x); }},
        {"ADVANCED_CHANNEL_INFO", [&](const CElem* x) { p.readAdvancedChannelXml(x, nullptr); }},
        {"ADV_MESH_INFO",
         [&](const CElem* x) {
             if (doc_.mesh != nullptr) ReadAdvMeshInfoXml(*doc_.mesh, x);
         }},
        {"ENTITY_INITIAL_CONDITION",
         [&](const CElem* x) {
             sawInitialConditions = true;
             ReadInitialConditions(p, x);
         }},
    };
    for (const CElem* child : report->GetChildren()) {
        const auto it = readers.find(child->GetName());
        if (it != readers.end()) it->second(child);
    }
    return flags;
}

int CConditionLoader::readXml(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return 1;
    CSafePtr<CElem> root(CElem::Load(path));
    if (!root) return 1;
    if (root->GetName() != kRoot) return 2;
    const CElem* report = nullptr;
    for (const CElem* c : root->GetChildren())
        if (c->GetName() == kReport) report = c;
    if (report == nullptr) return 2;

    // The file's vents replace the pool's: a second read of the same file adds nothing.
    doc_.prepData->pinVents->clear();
    bool sawInitialConditions = false;
    const int32_t flags = applyReport(report, sawInitialConditions);
    if (!sawInitialConditions) {
        if (doc_.setModified) doc_.setModified();
        if (doc_.warn) doc_.warn(kInitWarning);
    }
    refreshAfterRead(flags);
    return 0;
}

void CConditionLoader::refreshAfterRead(int32_t flags) {
    if (doc_.refreshPropertyBar) doc_.refreshPropertyBar(flags);
    if (doc_.mesh == nullptr) return;
    // Sets the mark only; clearing it is the model update's business.
    if (doc_.prepData->allMaterialsAssigned() && doc_.setSetupComplete) doc_.setSetupComplete();
}

void CConditionLoader::clearStaleSensorReferences() {
    CPrepData& p = *doc_.prepData;
    for (const auto& e : p.simEntityPool->entities) {
        if (!e->channel || e->channel->refSensorId < 0) continue;
        bool found = false;
        for (const auto& s : p.sensorList->sensors())
            found = found || s->ID == e->channel->refSensorId;
        if (!found) e->channel->refSensorId = -1;
    }
}

bool CompressFileInPlace(const fs::path& path, int compressed) {
    return ConvertResultCompression(path, path, compressed);
}
