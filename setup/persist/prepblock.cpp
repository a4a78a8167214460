// The set-up block of the project file and the set-up's part of the text summary.
//
// Block items (little-endian int32/float32; "record" = written and read by its owner):
//   | #     | item                                             | read from version |
//   | 1-2   | analysis type, solver configuration records      | all               |
//   | 3-4   | end type (int32), end value (float32)            | all               |
//   | 5     | output lists record                              | all               |
//   | 6-8   | gravity, tilting settings and its angle table    | all               |
//   | 9-10  | microstructure: deterministic, parametric        | all               |
//   | 11    | particles on surfaces                            | all               |
//   | 12-13 | simulation-entity list, contact list             | all               |
//   | 14-15 | sensor count and records                         | all               |
//   | 16    | six domain faces                                 | all               |
//   | 17    | gate list (origin: the model's minimum corner)   | all               |
//   | 18-22 | fluid models (back pressure from 1.01)           | all               |
//   | 23    | shrinkage record                                 | all               |
//   | 24-27 | filling end criterion (0.995 below epsilon), two oxide values (taken only when
//   |       | the first is above epsilon), reserved -- read as one 16-byte group             |
//   | 28-30 | reserved float 0, castVolume, channelModel       | all               |
//   | 31    | cyclic casting                                   | 1.0               |
//   | 32-34 | segregation, back-flow mode (+3 values for 2)     | 1.007             |
//   | 35    | die casting                                      | 1.01              |
//   | 36    | cloneChannelsForCycles                           | 1.011             |
//   | 37-38 | additional pouring, oxide inclusion records      | 1.02              |
//
// Invariants: 1. the writer writes the items of the version it is given, in table order;
// 2. a reader never reads past what a count read from the file can hold (lists are checked
// against the bytes left); 3. a short read fails the whole load (-1), never a silent
// misaligned block.
#include "setup/persist/prepdata.h"

#include "common/io/filezif.h"
#include "common/io/textxml.h"
#include "platform/base/debuglog.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/lowpressure.h"
#include "setup/model/castproc/microstructure.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/devices/particletrace.h"
#include "setup/model/entity/entity.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/progress.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/tilting.h"
#include "setup/process/cyclic.h"
#include "setup/process/hpdc.h"

#include <algorithm>
#include <climits>

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kDefaultFillingEnd = 0.995f;
constexpr const char* kSeparator = "==================================\n";
// The smallest project record of a simulation entity (its leading word and the material's
// assigned flag): bounds a count read from the file.
constexpr int64_t kMinEntityRecord = 8;

int64_t BytesLeft(ZIF_FILE* f) {
    int64_t pos = 0;
    if (f == nullptr || ZifGetPos(f, &pos) != 0) return -1;
    return ZifGetLength(f) - pos;
}

void Report(IProgressDlg* progress, long long counter) {
    if (progress != nullptr) progress->SetPos(int(std::min<long long>(counter, INT_MAX)));
}

std::string ContactEntityName(const CPrepEntity* e) {
    if (e == nullptr) return {};
    if (e->entity == nullptr) return e->name; // the air entity
    return e->entity->name;
}

} // namespace

// ---- the three lists ------------------------------------------------------------------------

int CPrepData::writePrepEntity(ZIF_FILE* f, float version) {
    tn::DebugOut("CPrepData::writePrepEntity()============ \n");
    BlockWriter w(f);
    const bool built = simEntityPool->meshFlag != 0;
    w.i32(built ? int32_t(simEntityPool->size()) : 0);
    if (built)
        for (const auto& e : simEntityPool->entities)
            if (w.ok() && e->save(f, version) == 0) w.fail();
    tn::DebugOutF("%d sim-entity are written.\n", built ? int(simEntityPool->size()) : 0);
    tn::DebugOut(kSeparator);
    return w.ok() ? 1 : 0;
}

long long CPrepData::readPrepEntity(ZIF_FILE* f, float version) {
    BlockReader r(f);
    const int32_t count = r.i32();
    cycle->entityPool = simEntityPool.get();
    if (!r.ok()) return -1;
    if (count < 0 || count > BytesLeft(f) / kMinEntityRecord) {
        loadError = "simulation-entity count " + std::to_string(count) + " does not fit in the file";
        return -1;
    }
    if (count > 0 && size_t(count) != simEntityPool->size())
        loadWarnings.push_back("The project stores " + std::to_string(count) + " simulation entities; the model has " +
                               std::to_string(simEntityPool->size()) + ".");
    // Reading an entity replaces its process objects, the inside gate among them: nothing
    // may point at the old ones meanwhile (linked again after the list).
    hpdc->inlet = nullptr;
    lowPressure->clearGates();
    for (const auto& e : simEntityPool->entities)
        if (e->devices.basin) e->devices.basin->gateLink = nullptr;
    long long bytes = r.bytes();
    for (int32_t i = 0; i < count; ++i) {
        if (size_t(i) < simEntityPool->size()) {
            CPrepEntity* e = simEntityPool->at(size_t(i));
            const long long n = e->load(f, version);
            if (n < 0) {
                loadError = "simulation entity " + std::to_string(i);
                return -1;
            }
            bytes += n;
            if (e->kind == ENTITY_CAST && e->getMaterialInfo().assigned != 0) applyCastMaterial(&e->getMaterialInfo());
        } else {
            // A record for an entity the model no longer has keeps the stream in step.
            CPrepEntity scratch(i, -1, -1, {}, nullptr, nullptr, nullptr);
            const long long n = scratch.load(f, version);
            if (n < 0) {
                loadError = "simulation entity " + std::to_string(i);
                return -1;
            }
            bytes += n;
        }
    }
    linkInlets();
    return bytes;
}

int CPrepData::writeBoundary(ZIF_FILE* f) {
    tn::DebugOut("CPrepData::writeBoundary()============ \n");
    const bool built = contactPool->meshFlag != 0;
    int i = 0;
    if (built)
        for (const auto& b : contactPool->contacts)
            tn::DebugOutF("%03d : %s-%s\n", ++i, ContactEntityName(b->getFirstEntity()).c_str(),
                          ContactEntityName(b->getSecondEntity()).c_str());
    const int ok = contactPool->save(f);
    tn::DebugOutF("%d contacts are written.\n", built ? int(contactPool->size()) : 0);
    tn::DebugOut(kSeparator);
    return ok;
}

long long CPrepData::readBoundary(ZIF_FILE* f) {
    tn::DebugOut("CPrepData::readBoundary()============ \n");
    const long long n = contactPool->load(f);
    if (n < 0) {
        loadError = "contact list";
        return -1;
    }
    int i = 0;
    for (const auto& b : contactPool->contacts)
        tn::DebugOutF("%03d * %s-%s\n", ++i, ContactEntityName(b->getFirstEntity()).c_str(),
                      ContactEntityName(b->getSecondEntity()).c_str());
    if (contactPool->storedCount > 0 && size_t(contactPool->storedCount) != contactPool->size())
        loadWarnings.push_back("The project stores " + std::to_string(contactPool->storedCount) +
                               " contacts; the model has " + std::to_string(contactPool->size()) + ".");
    tn::DebugOut(kSeparator);
    return n;
}

int CPrepData::writeGatePool(ZIF_FILE* f, float version, const Float3& modelMin) {
    return gatePool->save(f, version, modelMin);
}

long long CPrepData::readGatePool(ZIF_FILE* f, float version, const Float3& modelMin) {
    std::vector<LegacyGateDieCasting> dieCasting;
    const long long n = gatePool->load(f, version, modelMin, &dieCasting);
    if (n < 0) {
        loadError = "gate list";
        return -1;
    }
    for (const LegacyGateDieCasting& values : dieCasting)
        TakeLegacyGateValues(*hpdc, values);
    if (gatePool->storedCount != gatePool->size())
        loadWarnings.push_back("The project stores " + std::to_string(gatePool->storedCount) + " gates; the mesh has " +
                               std::to_string(gatePool->size()) + ".");
    return n;
}

int CPrepData::writeBoundarySummary(CElem* parent) {
    CTextXML* item = CTextXML::AddSection(parent, "Boundary Setting");
    const bool built = contactPool->meshFlag != 0;
    item->AddIntItem("Contact Count", built ? int(contactPool->size()) : 0);
    if (built)
        for (const auto& b : contactPool->contacts)
            b->writeSummary(item);
    return 1;
}

void CPrepData::writeGateSummary(CElem* parent, float version, const Float3& modelMin) {
    CTextXML* item = CTextXML::AddSection(parent, "Gates Setting");
    item->AddIntItem("Gate Count", gatePool->size());
    for (int i = 0; i < gatePool->size(); ++i)
        gatePool->at(i)->addSummary(item, version, modelMin);
}

// ---- the block ------------------------------------------------------------------------------

int CPrepData::save(ZIF_FILE* f, float version, const Float3& modelMin) {
    BlockWriter w(f);
    auto sub = [&](int result) {
        if (result == 0) w.fail();
        return w.ok();
    };
    if (!sub(task->save(f)) || !sub(solverConfig->save(f))) return 0;
    w.i32(ending->type);
    w.f32(ending->value);
    if (!w.ok() || !sub(outputLists->save(f)) || !sub(gravity->save(f)) || !sub(gravityTilting->save(f)) ||
        !sub(microstructure->save(f)) || !sub(surfaceParticles->save(f)) || !sub(writePrepEntity(f, version)) ||
        !sub(writeBoundary(f)))
        return 0;
    if (!sub(sensorList->save(f))) return 0; // items 14 and 15
    for (CPlaneBC& face : *domainFaces)
        if (w.ok() && face.save(f) == 0) w.fail();
    if (!w.ok() || !sub(writeGatePool(f, version, modelMin)) || !sub(fluid->save(f)) || !sub(shrinkage->save(f)))
        return 0;
    w.f32(solverConfig->fillingEndCriterion);
    w.f32(oxideInclusion->aux[0]);
    w.f32(oxideInclusion->aux[1]);
    w.f32(0.0f);
    w.f32(0.0f);
    w.f32(castVolume);
    w.i32(channelModel);
    // Items from a later version than the one asked for are left out, as the reader of that
    // version expects (the document always asks for the current one).
    if (!w.ok() || (version >= 1.0f && !sub(cycle->save(f, version)))) return 0;
    if (version >= 1.007f && (!sub(segregation->save(f, version)) || !sub(lowPressure->backFlow.save(f)))) return 0;
    if (version >= 1.01f && !sub(hpdc->save(f, version))) return 0;
    if (version >= 1.011f) w.i32(cloneChannelsForCycles);
    if (!w.ok() || !sub(additionalPouring->save(f, version)) || !sub(oxideInclusion->save(f, version))) return 0;
    return 1;
}

long long CPrepData::load(ZIF_FILE* f, float version, IProgressDlg* progress, long long running,
                          const Float3& modelMin) {
    loadError.clear();
    loadWarnings.clear();
    long long counter = running;
    // Adds a sub-reader's count; false (with the item named) for a damaged item.
    auto take = [&](long long n, const char* what) {
        if (n < 0) {
            if (loadError.empty()) loadError = what;
            return false;
        }
        counter += n;
        return true;
    };
    auto fail = [&]() -> long long {
        tn::DebugOutF("CPrepData::load(): the set-up block is damaged at the %s\n", loadError.c_str());
        return -1;
    };
    BlockReader r(f);
    auto readWords = [&](void* p, size_t n, const char* what) {
        if (!r.raw(p, n)) {
            loadError = what;
            return false;
        }
        counter += static_cast<long long>(n);
        return true;
    };

    // 1. items 1-5
    if (!take(task->load(f, version), "analysis type") || !take(solverConfig->load(f, version), "solver configuration") ||
        !take(ending->load(f, version), "end condition") || !take(outputLists->load(f), "output lists"))
        return fail();
    Report(progress, counter);
    // 2. items 6-8; the tilting's loader copies the table into its angle input itself.
    if (!take(gravity->load(f, version), "gravity") || !take(gravityTilting->load(f, version), "gravity tilting"))
        return fail();
    // 3. items 9-11
    if (!take(microstructure->load(f, version), "microstructure") ||
        !take(surfaceParticles->load(f), "surface particles"))
        return fail();
    Report(progress, counter);
    // 4. items 12-15
    if (!take(readPrepEntity(f, version), "simulation entities") || !take(readBoundary(f), "contacts") ||
        !take(sensorList->load(f), "sensors"))
        return fail();
    Report(progress, counter);
    // 5. items 16-17
    for (CPlaneBC& face : *domainFaces)
        if (!take(face.load(f, version), "domain faces")) return fail();
    if (!take(readGatePool(f, version, modelMin), "gates")) return fail();
    Report(progress, counter);
    // 6. items 18-23
    if (!take(fluid->load(f, version), "fluid models") || !take(shrinkage->load(f), "shrinkage model")) return fail();
    // 7. items 24-27 in one read
    float group[4] = {};
    if (!readWords(group, sizeof group, "filling end criterion")) return fail();
    solverConfig->fillingEndCriterion = group[0] < kEpsilon ? kDefaultFillingEnd : group[0];
    if (group[1] > kEpsilon) {
        oxideInclusion->aux[0] = group[1];
        oxideInclusion->aux[1] = group[2];
    }
    Report(progress, counter);
    // 8. items 28-30
    float reserved = 0.0f;
    int32_t model = 0;
    if (!readWords(&reserved, 4, "reserved value") || !readWords(&castVolume, 4, "cast volume") ||
        !readWords(&model, 4, "channel model"))
        return fail();
    channelModel = model;
    Report(progress, counter);
    // 9. items 31-34
    if (version >= 1.0f && !take(cycle->load(f, version), "cyclic casting")) return fail();
    if (version >= 1.007f) {
        if (!take(segregation->load(f, version), "segregation model") ||
            !take(lowPressure->backFlow.load(f, version), "back flow"))
            return fail();
    }
    Report(progress, counter);
    // 10. die events of older projects become the events' own target lists
    {
        std::vector<CCycLegacyEntity> legacy;
        legacy.reserve(simEntityPool->size());
        for (const auto& e : simEntityPool->entities)
            legacy.push_back({e->number, e->kind, e->legacyEventId});
        cycle->convertLegacyEvents(legacy, version);
        for (size_t i = 0; i < legacy.size(); ++i)
            simEntityPool->at(i)->legacyEventId = legacy[i].cycleEventRef;
    }
    // 11. item 35
    if (version >= 1.01f) {
        if (!take(hpdc->load(f, version), "die casting")) return fail();
        Report(progress, counter);
    }
    // 12.
    linkInlets();
    // 13. item 36
    if (version >= 1.011f && !readWords(&cloneChannelsForCycles, 4, "channel cloning")) return fail();
    // 14. items 37-38 (each gated at 1.02 by its loader)
    if (!take(additionalPouring->load(f, version), "additional pouring") ||
        !take(oxideInclusion->load(f, version), "oxide inclusion"))
        return fail();
    // 15.
    for (const auto& b : contactPool->contacts)
        b->fixCastCastHtc();
    for (const std::string& w : loadWarnings)
        tn::DebugOutF("CPrepData::load(): %s\n", w.c_str());
    return counter;
}

void CPrepData::writeSummary(CElem* parent, float version, const Float3& modelMin) {
    task->addSummary(parent);
    solverConfig->addSummary(parent);
    ending->addSummary(parent);
    outputLists->addSummary(parent);
    gravity->addSummary(parent, version);
    gravityTilting->addSummary(parent);
    microstructure->addSummary(parent);
    writeBoundarySummary(parent);
    for (const auto& s : sensorList->sensors())
        s->writeSummary(parent);
    if (auto* text = dynamic_cast<CTextXML*>(parent))
        for (int i = 0; i < kFaceCount; ++i)
            (*domainFaces)[size_t(i)].addSummary(text, i);
    writeGateSummary(parent, version, modelMin);
    fluid->addSummary(parent, version);
    shrinkage->addSummary(parent);
    if (auto* text = dynamic_cast<CTextXML*>(parent))
        text->AddFloatItem("Cavity Volume", castVolume);
    if (auto* text = dynamic_cast<CTextXML*>(parent)) cycle->writeSummary(text, version);
    segregation->addSummary(parent, version);
    lowPressure->backFlow.addSummary(parent);
    hpdc->writeSummary(parent, version);
    oxideInclusion->addSummary(parent, version);
}
