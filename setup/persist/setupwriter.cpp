// The solver set-up file of a set-up data object: the header and the 48 sections in file
// order, in either encoding. The solver reads the file by position with no lengths or
// labels compared, so every section is written even when its feature is off, and both
// encodings carry the same values in the same order.
#include "setup/persist/prepdata.h"

#include "common/io/savestamp.h"
#include "common/io/xmlelem.h"
#include "platform/base/text.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/largecasting.h"
#include "setup/model/castproc/lowpressure.h"
#include "setup/model/castproc/microstructure.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/channels/channel.h"
#include "setup/model/conditions/conditionsection.h"
#include "setup/model/conditions/coregas.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/devices/particletrace.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/castiron.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/floatexo.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/pinvent.h"
#include "setup/model/vents/tilting.h"
#include "setup/process/cyclic.h"
#include "setup/process/hpdc.h"

#include <string>
#include <vector>

namespace {

constexpr float kUnset = 1e10f;
constexpr float kHtcToCgs = 2.388345e-5f; // W/(m^2 K) to cal/(cm^2 s K)

constexpr int32_t kTypeChannel = 5;

// One writer for both encodings: the text form formats each value with its printf format,
// the binary form writes it as int32 or float32.
struct Out {
    CSetupFile& f;
    bool binary;
    void label(const char* s) {
        if (!binary) f.text("%s\n", s);
    }
    void i(int32_t v, const char* fmt = "%d\n") { binary ? f.putInt(v) : f.text(fmt, v); }
    void x(float v, const char* fmt = "%e\n") { binary ? f.putFloat(v) : f.text(fmt, double(v)); }
    void lit(const char* s) {
        if (!binary) f.text("%s", s);
    }
};

std::vector<CastDeviceRef> DeviceRefs(const CSimEntityPool& pool) {
    std::vector<CastDeviceRef> refs;
    for (const auto& e : pool.entities)
        refs.push_back({e->number, &e->devices});
    return refs;
}

int32_t CycleCount(const CPrepData& d) { return d.cycle ? d.cycle->cycleCount() : 0; }
float CyclePeriod(const CPrepData& d) { return d.cycle ? d.cycle->cyclePeriod() : 0.0f; }

// [HEAT_TRANSFER_COEFFICIENT]: the full matrix over the simulation entities.
void WriteHtc(CPrepData& d, Out& o) {
    const int n = static_cast<int>(d.simEntityPool->size());
    struct Entry {
        bool set = false;
        int dependency = 0;
        std::vector<Float2> table;
    };
    std::vector<Entry> m(static_cast<std::size_t>(n) * n);
    for (const auto& c : d.contactPool->contacts) {
        const CPrepEntity* a = d.simEntityPool->findByStamp(c->firstStamp);
        const CPrepEntity* b = d.simEntityPool->findByStamp(c->secondStamp);
        if (a == nullptr || b == nullptr) continue;
        if (a->number < 0 || a->number >= n || b->number < 0 || b->number >= n) continue;
        Entry e;
        e.set = true;
        e.table = c->getHTCTable(e.dependency);
        m[std::size_t(a->number) * n + b->number] = e;
        m[std::size_t(b->number) * n + a->number] = e;
    }
    o.label("[HEAT_TRANSFER_COEFFICIENT]");
    for (int j = 0; j < n; ++j) {
        o.i(j);
        for (int k = 0; k < n; ++k) {
            o.i(k, "%d ");
            const Entry& e = m[std::size_t(j) * n + k];
            if (k == j || !e.set) {
                // Diagonal: infinite; no contact: none.
                o.i(0, "%d ");
                o.i(1, "%d ");
                o.x(kUnset, "%.0e ");
                o.x(k == j ? kUnset : 0.0f, "%.0e\n");
                continue;
            }
            o.i(e.dependency, "%d ");
            o.i(static_cast<int32_t>(e.table.size()), "%d ");
            for (std::size_t p = 0; p < e.table.size(); ++p) {
                const Float2& pt = e.table[p];
                o.x(pt.x, p == 0 ? "%f" : " %f");
                o.x(pt.y >= kUnset ? pt.y : pt.y * kHtcToCgs, " %f");
            }
            o.lit("\n");
        }
    }
}

// The reference sensor's cell of a channel, or null.
const CSensor* ChannelSensor(const CPrepData& d, const CChannel& ch) {
    if (!d.sensorList) return nullptr;
    for (const auto& s : d.sensorList->sensors())
        if (s->ID == ch.refSensorId) return s.get();
    return nullptr;
}

// [CHANNEL]: false (with the reason) when a channel cannot be written.
bool WriteChannels(CPrepData& d, Out& o, std::string& error) {
    std::vector<const CPrepEntity*> channels;
    for (const auto& e : d.simEntityPool->entities)
        if (e->kind == kTypeChannel && e->channel) channels.push_back(e.get());
    o.label("[CHANNEL]");
    if (channels.empty()) {
        o.i(0);
        return true;
    }
    o.i(static_cast<int32_t>(channels.size()), "%d ");
    o.i(d.channelModel);
    const int32_t cycles = CycleCount(d);
    const float period = CyclePeriod(d);
    for (const CPrepEntity* e : channels) {
        o.i(e->number, "%d ");
        const CSensor* s = ChannelSensor(d, *e->channel);
        ChlSensorCell cell;
        if (s != nullptr) cell = {s->cell[0], s->cell[1], s->cell[2]};
        const ChlSensorCell* sensor = s != nullptr ? &cell : nullptr;
        const bool expanded = d.cloneChannelsForCycles == 1 && cycles > 0;
        bool ok;
        if (o.binary)
            ok = expanded ? e->channel->writeBinaryCycles(o.f, cycles, period, sensor)
                          : e->channel->writeBinary(o.f, sensor);
        else
            ok = expanded ? e->channel->writeTextCycles(o.f, cycles, period, sensor)
                          : e->channel->writeText(o.f, sensor);
        if (!ok) {
            error = "Channel \"" + e->name + "\": " +
                    (o.f.ok() ? std::string("its reference sensor is missing") : std::string("write error"));
            return false;
        }
        // The sensor cell of the text record ends without a line end; keep the next number apart.
        o.lit("\n");
    }
    return true;
}

// [HPDC_BISCUIT_GRAVITY].
void WriteBiscuit(const CPrepData& d, Out& o) {
    int32_t flag = 0;
    float value = 0.0f;
    if (d.hpdc && d.hpdc->sleeve && d.hpdc->shot) {
        const CInput& profile = d.hpdc->shot->activeProfile();
        const float v = profile.points.empty() ? 0.0f : profile.points.front().y;
        if (d.hpdc->sleeve->biscuitInDomain != 0 && d.hpdc->sleeveEntity == nullptr && !profile.points.empty() &&
            v > 0.0f) {
            value = d.hpdc->sleeve->biscuitLength / (v * 1000.0f);
            if (value > 0.0f) flag = 1;
            else value = 0.0f;
        }
    }
    o.label("[HPDC_BISCUIT_GRAVITY]");
    if (flag == 1) {
        o.i(flag, "%d");
        o.x(value, " %f\n");
    } else {
        o.i(0);
    }
}

// Sections 9 to 48; false when a channel stops the write.
bool WriteRest(CPrepData& d, Out& o, const Float3& origin, CElem* companion, std::string& error) {
    CSetupFile& f = o.f;
    const bool b = o.binary;
    const int32_t cycles = CycleCount(d);
    const float period = CyclePeriod(d);
    const std::vector<CastDeviceRef> devices = DeviceRefs(*d.simEntityPool);

    // 9 particle tracing: the per-gate records, then the body.
    o.label("[PARTICLE_TRACING]");
    for (CParticle* p : d.gatePool->inletParticles()) {
        p->takeCondition(*d.particleTracing);
        b ? p->writeBinary(f) : p->writeText(f);
    }
    d.writeConditionSection(d.particleTracing.get(), f, b, companion);
    // 10 pouring basin
    WritePouringBasinSection(devices, f, b);
    // 11-13 viscosity, turbulence, surface tension
    b ? d.fluid->writeModelsBinary(f) : d.fluid->writeModelsText(f);
    // 14 shrinkage
    b ? d.shrinkage->writeBinary(f) : d.shrinkage->writeText(f);
    // 15 microstructure
    o.label(CMicroStructure::kSection);
    b ? d.microstructure->writeBinary(f) : d.microstructure->writeText(f);
    // 16 sensors
    d.sensorList->writeSetupSection(f, b);
    // 17 gravity
    b ? d.gravity->writeBinary(f) : d.gravity->writeText(f);
    // 18 tilting
    o.label(CRotateForce::kSection);
    b ? d.gravityTilting->writeBinary(f) : d.gravityTilting->writeText(f);
    // 19 electro-magnetic force: none
    o.label("[ELECTRO_MAGNETIC_FORCE]");
    o.x(0.0f, "%f ");
    o.x(0.0f, "%f ");
    o.x(0.0f, "%f\n");
    // 20 cyclic casting
    if (!(b ? d.cycle->writeBinary(f, companion) : d.cycle->writeText(f))) {
        error = "write error in [CYCLIC_CASTING]";
        return false;
    }
    // 21 channels
    if (!WriteChannels(d, o, error)) return false;
    // 22 outlets
    WriteOutletSection(*d.gatePool, f, b, origin);
    // 23 plunger
    o.label("[PLUNGER]");
    b ? d.hpdc->writePlungerBinary(f, cycles, period) : d.hpdc->writePlungerText(f, cycles, period);
    // 24 biscuit gravity
    WriteBiscuit(d, o);
    // 25 stoppers
    WriteStopperSection(devices, f, b);
    // 26 rolls: none
    o.label("[ROLL]");
    o.i(0);
    // 27 stalks
    WriteStalkSection(devices, f, b);
    // 28 inside gates
    WriteInsideGateSection(devices, f, b, cycles, period);
    // 29 species transfer
    o.label("[SPECIES_TRANSFER]");
    b ? d.segregation->writeSpeciesBinary(f) : d.segregation->writeSpeciesText(f);
    // 30 back flow at the gate
    o.label(CBackFlow::kSection);
    b ? d.lowPressure->backFlow.writeBinary(f) : d.lowPressure->backFlow.writeText(f);
    // 31 back pressure
    o.label(CBackPressure::kSection);
    b ? d.fluid->backPressure.writeBinary(f) : d.fluid->backPressure.writeText(f);
    // 32 induction heating
    o.label(CIHMng::kSection);
    b ? d.inductionHeating->writeBinary(f) : d.inductionHeating->writeText(f);
    // 33 oxide inclusion
    o.label(CSurfaceDefect::kSection);
    const int runMode = d.task->runMode();
    b ? d.oxideInclusion->writeBinary(f, runMode) : d.oxideInclusion->writeText(f, runMode);
    // 34 constant material scope
    o.label("[SCOPE_USING_CONSTANT_MATERIAL_PROPERTY]");
    o.i(d.constantMaterialScope);
    // 35 additional pouring
    o.label(CAdvPouring::kSection);
    b ? d.additionalPouring->writeBinary(f) : d.additionalPouring->writeText(f);
    // 36 variable air temperature: none
    o.label("[VARIABLE_AIR_TEMPERATURE]");
    o.i(0);
    // 37 filling end criterion
    o.label("[FILLING_END_CRITERION]");
    o.i(1, "%d ");
    o.x(d.solverConfig->fillingEndCriterion, "%f\n");
    // 38 oxide auxiliary settings
    b ? d.oxideInclusion->writeAuxBinary(f) : d.oxideInclusion->writeAuxText(f);
    // 39 filters
    WriteFilterSection(devices, f, b);
    // 40-44
    d.writeConditionSection(d.centrifugal.get(), f, b, companion);
    d.writeConditionSection(d.largeCasting.get(), f, b, companion);
    d.writeConditionSection(d.segregation.get(), f, b, companion);
    d.writeConditionSection(d.icDistribution.get(), f, b, companion);
    d.writeConditionSection(d.moldErosion.get(), f, b, companion);
    // 45 parting gap: the fluid models hold no parting gap, so it is off.
    o.label("[PARTING_GAP_THICKNESS]");
    o.i(0, "%d ");
    o.x(0.0f, "%f\n");
    // 46 flow tracing, 47 pin vents, 48 cast iron and core gas (companion only)
    d.writeConditionSection(d.flowTracing.get(), f, b, companion);
    d.writeConditionSection(d.pinVents.get(), f, b, companion);
    if (companion != nullptr) {
        d.writeConditionSection(d.castIron.get(), f, b, companion);
        d.writeConditionSection(d.coreGas.get(), f, b, companion);
        d.writeCompanionElements(companion);
    }
    return f.ok();
}

// [MATERIAL]: the entity count and each simulation entity's record in pool order.
void WriteMaterials(CPrepData& d, Out& o) {
    o.label("[MATERIAL]");
    o.i(static_cast<int32_t>(d.simEntityPool->size()));
    for (const auto& e : d.simEntityPool->entities)
        o.binary ? e->writeBinary(o.f) : e->writeText(o.f);
}

// The whole file; false (with the reason) when it could not be written.
bool WriteSetup(CPrepData& d, CSetupFile& f, bool binary, const Float3& origin, CElem* companion,
                std::string& error) {
    Out o{f, binary};
    if (d.meshFileName.empty()) {
        error = "Before write data file, save msh first";
        return false;
    }
    if (binary) {
        f.putBytes("010008", 6);
        f.putBytes("1", 2);
        // The save's stamp sits in the name field's padding, where no reader looks.
        char field[256] = {};
        tn::WriteNameField(d.meshFileName, field, sizeof field);
        if (!d.saveStamp.empty()) PutSaveStampInField(field, d.saveStamp);
        f.putBytes(field, sizeof field);
    } else {
        f.text("010008\n0\n[VERSION]\n");
        if (!d.saveStamp.empty() && d.saveStamp.size() <= kSaveStampMax)
            f.text("[MESH_FILE] %s\n", SaveStampText(d.saveStamp).c_str());
        else
            f.text("[MESH_FILE]\n");
        char field[256];
        tn::WriteNameField(d.meshFileName, field, sizeof field);
        f.text("%s\n", field);
    }
    // 1-4
    o.label("[PROCESS_TYPE]");
    binary ? d.task->writeBinary(f) : d.task->writeText(f);
    binary ? d.solverConfig->writeBinary(f) : d.solverConfig->writeText(f);
    o.label(CEndCond::kSection);
    binary ? d.ending->writeBinary(f) : d.ending->writeText(f);
    binary ? d.outputLists->writeBinary(f) : d.outputLists->writeText(f);
    // 5 materials
    WriteMaterials(d, o);
    // 6 heat transfer
    WriteHtc(d, o);
    // 7 domain faces
    o.label("[DOMAIN_BOUNDARY_CONDITION]");
    for (const CPlaneBC& face : *d.domainFaces)
        binary ? face.writeBinary(f) : face.writeText(f);
    // 8 gates
    WriteGateSection(*d.gatePool, f, binary, origin, CycleCount(d), CyclePeriod(d));
    if (!WriteRest(d, o, origin, companion, error)) {
        if (error.empty()) error = "write error";
        return false;
    }
    if (!f.ok()) {
        error = "write error";
        return false;
    }
    return true;
}

} // namespace

bool CPrepData::writeBinary(CSetupFile& f, const Float3& origin, CElem* companion) {
    setupWriteError.clear();
    const bool ok = WriteSetup(*this, f, true, origin, companion, setupWriteError);
    if (ok && companion != nullptr) {
        outputXml->writeXml(companion);
        floatExotherm->writeXml(companion, 1, simEntityPool.get());
    }
    return ok;
}

int CPrepData::writeText(CSetupFile& f, const Float3& origin) {
    setupWriteError.clear();
    return WriteSetup(*this, f, false, origin, nullptr, setupWriteError) ? 1 : 0;
}

// The sections one by one, for callers that write a part of the file (each in file order
// within the whole; the frame above calls the same code).
int CPrepData::writeMaterialText(CSetupFile& f) {
    Out o{f, false};
    WriteMaterials(*this, o);
    return 1;
}

int CPrepData::writeHtcText(CSetupFile& f) {
    Out o{f, false};
    WriteHtc(*this, o);
    return 1;
}

void CPrepData::writeHtcBinary(CSetupFile& f) {
    Out o{f, true};
    WriteHtc(*this, o);
}

int CPrepData::writeGateText(CSetupFile& f, const Float3& origin) {
    WriteGateSection(*gatePool, f, false, origin, CycleCount(*this), CyclePeriod(*this));
    return 1;
}

void CPrepData::writeGateBinary(CSetupFile& f, const Float3& origin) {
    WriteGateSection(*gatePool, f, true, origin, CycleCount(*this), CyclePeriod(*this));
}

void CPrepData::writeOutletText(CSetupFile& f, const Float3& origin) {
    WriteOutletSection(*gatePool, f, false, origin);
}

void CPrepData::writeOutletBinary(CSetupFile& f, const Float3& origin) {
    WriteOutletSection(*gatePool, f, true, origin);
}

void CPrepData::writePouringBasinText(CSetupFile& f) {
    WritePouringBasinSection(DeviceRefs(*simEntityPool), f, false);
}

bool CPrepData::writeRestText(CSetupFile& f, const Float3& origin) {
    setupWriteError.clear();
    Out o{f, false};
    return WriteRest(*this, o, origin, nullptr, setupWriteError);
}

bool CPrepData::writeRestBinary(CSetupFile& f, const Float3& origin, CElem* companion) {
    setupWriteError.clear();
    Out o{f, true};
    return WriteRest(*this, o, origin, companion, setupWriteError);
}
