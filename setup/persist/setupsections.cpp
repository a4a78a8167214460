// The generic condition section writer of the set-up file: recognises a condition by its
// exact key, checks its class and hands it to that class's own record writer; a condition
// whose class does not match its key writes nothing.
#include "setup/persist/prepdata.h"

#include "common/io/xmlelem.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/largecasting.h"
#include "setup/model/conditions/conditionsection.h"
#include "setup/model/conditions/coregas.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/devices/particletrace.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/castiron.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/model/vents/pinvent.h"

#include <string>

namespace {

constexpr int32_t kTypeCast = 1;
constexpr int32_t kPartGate = 8;

// Null when the object is not of class T. The key is only a string, so this check is what makes it
// sound to use the condition as the class the key stands for.
template <class T> const T* As(const pre::ICondition* c) { return dynamic_cast<const T*>(c); }

// Writes the section heading in the text encoding only; the binary encoding gets no bytes for it.
void Label(CSetupFile& f, bool binary, const std::string& key) {
    if (!binary) f.text("[%s]\n", key.c_str());
}

} // namespace

// Tries the known keys one after the other and returns from the first that matches, so at most one
// section is written per call. A null condition, an unknown key or a class that does not fit its
// key gives false with nothing written. Some sections go to the set-up file, others into the XML
// companion, so what a null companionRoot means depends on the key.
bool CPrepData::writeConditionSection(const pre::ICondition* condition, CSetupFile& f, int32_t binaryFlag,
                                      CElem* companionRoot) {
    if (condition == nullptr) return false;
    const bool binary = binaryFlag != 0;
    const std::string& key = condition->getName();
    if (key == CCentrifugal::kKey) {
        if (As<CCentrifugal>(condition) == nullptr) return false;
        VentsSectionContext context;
        // The section needs facts the condition does not hold itself, so they are gathered from
        // the entities: the numbering, and the ids of cast entities that are gates with the
        // inside-gate device set.
        context.numberOf = CCentrifugal::NumbersFrom(*simEntityPool);
        for (const auto& e : simEntityPool->entities)
            if (e->kind == kTypeCast && e->part == kPartGate && e->devices.insideGate)
                context.gateIds.push_back(e->entityId);
        return WriteVentsConditionSection(condition, f, binary, companionRoot, context) != 0;
    }
    if (key == CLargeCasting::kKey) {
        const auto* c = As<CLargeCasting>(condition);
        if (c == nullptr) return false;
        // No label is written from here for this key, unlike the branches that call Label first.
        binary ? c->writeBinary(f) : c->writeText(f);
        return true;
    }
    if (key == CMassTransfer::kKey) {
        const auto* c = As<CMassTransfer>(condition);
        if (c == nullptr) return false;
        Label(f, binary, key);
        // The record also draws on the additional pouring data, which is dereferenced here and so
        // must exist before this section is written.
        binary ? c->writeBinary(f, *additionalPouring) : c->writeText(f, *additionalPouring);
        return true;
    }
    if (key == CICDistribution::kKey) {
        const auto* c = As<CICDistribution>(condition);
        if (c == nullptr) return false;
        Label(f, binary, key);
        binary ? c->writeBinary(f) : c->writeText(f);
        return true;
    }
    if (key == CMoldErosion::kKey) {
        if (As<CMoldErosion>(condition) == nullptr) return false;
        return WriteConditionSection(condition, f, binary, companionRoot) != 0;
    }
    if (key == CFlowTracing::kKey) {
        const auto* c = As<CFlowTracing>(condition);
        if (c == nullptr) return false;
        Label(f, binary, key);
        binary ? c->writeBinary(f) : c->writeText(f);
        return true;
    }
    if (key == CParticleTrace::kKey) {
        // The body of [PARTICLE_TRACING]: its label comes before the per-gate records.
        const auto* c = As<CParticleTrace>(condition);
        if (c == nullptr) return false;
        binary ? c->writeBinary(f) : c->writeText(f);
        return true;
    }
    if (key == CPinVentPool::kKey) {
        if (As<CPinVentPool>(condition) == nullptr) return false;
        VentsSectionContext context;
        // The back pressure switch belongs to the fluid settings and is handed over, since the pin
        // vents do not carry it.
        context.backPressureEnable = fluid->backPressure.enable;
        // The companion is withheld on purpose of this call: a null root goes in even when the
        // caller gave one, so this section adds nothing to the XML.
        return WriteVentsConditionSection(condition, f, binary, nullptr, context) != 0;
    }
    if (key == CCastIron::kKey) {
        // Cast iron is written to the companion alone and leaves the set-up file untouched.
        // Without a companion there is nowhere to put it, and the result is false.
        if (As<CCastIron>(condition) == nullptr || companionRoot == nullptr) return false;
        CCastIron::writeXml(companionRoot, condition, 1);
        return true;
    }
    if (key == CCoreGas::kKey) {
        const auto* c = As<CCoreGas>(condition);
        // Core gas follows the same rule: the record exists only in the companion, so a null root
        // means nothing is written.
        if (c == nullptr || companionRoot == nullptr) return false;
        c->writeXml(companionRoot);
        return true;
    }
    return false;
}
