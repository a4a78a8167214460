#include "setup/model/conditions/conditionsection.h"

#include "setup/model/conditions/coregas.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/values/setupfile.h"

namespace {

void Label(CSetupFile& f, bool binary, const std::string& key) {
    if (!binary) f.text("[%s]\n", key.c_str());
}

} // namespace

int WriteConditionSection(const pre::ICondition* condition, CSetupFile& f, bool binary, CElem* setupXml) {
    if (condition == nullptr) return 0;
    const std::string& key = condition->getName();
    // The keys in the order the set-up writers have always tested them; a key whose class is
    // not part of the model yet falls through and writes nothing.
    if (key == CMoldErosion::kKey) {
        const auto* c = dynamic_cast<const CMoldErosion*>(condition);
        if (c == nullptr) return 0;
        Label(f, binary, key);
        binary ? c->writeBinary(f) : c->writeText(f);
        return 1;
    }
    if (key == CCoreGas::kKey) {
        // Core gas reaches the solver through the set-up XML only.
        const auto* c = dynamic_cast<const CCoreGas*>(condition);
        if (c == nullptr) return 0;
        c->writeXml(setupXml);
        return 1;
    }
    if (key == CAirCondition::kKey) {
        const auto* c = dynamic_cast<const CAirCondition*>(condition);
        if (c == nullptr) return 0;
        c->writeXml(setupXml);
        return 1;
    }
    return 0;
}
