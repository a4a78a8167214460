/*
 * Routes lookups, reading and writing to the condition objects the set holds as members. Reading
 * is driven by a table built in the constructor that maps an element name to the member's reader,
 * and knowsElement consults the same table, so both agree on what is known. Writing uses fixed
 * call sequences, which decide the element order in each file.
 */
#include "setup/model/conditions/conditionset.h"

#include "common/io/xmlelem.h"

CConditionSet::CConditionSet() {
    // Each reader captures this and fills a member of this very object, so a memberwise copy would
    // go on reading into the source set; the class is therefore non-copyable. OUTPUT_CONDITION is
    // bound to the intermediate output, not to the result output.
    readers_ = {
        {CAirCondition::kElement, [this](const CElem* e) { return air.readXml(e); }},
        {CChillTracingCondition::kElement, [this](const CElem* e) { return chill.readXml(e); }},
        {CGasEntrapment::kElement, [this](const CElem* e) { return gasEntrapment.readXml(e); }},
        {CMisrun::kElement, [this](const CElem* e) { return misrun.readXml(e); }},
        {CMoldErosion::kElement, [this](const CElem* e) { return moldErosion.readXml(e); }},
        {CDirSolidCond::kElement, [this](const CElem* e) { return dirSolid.readXml(e); }},
        {CCoreGas::kElement, [this](const CElem* e) { return coreGas.readXml(e); }},
        {COutputCond::kElement, [this](const CElem* e) { return intermediateOutput.readXml(e); }},
    };
}

pre::ICondition* CConditionSet::findByKey(std::string_view key) {
    // Gas entrapment, directional solidification and the intermediate output are left out, so no
    // key finds them. The pointers refer to members and stay valid as long as the set lives.
    pre::ICondition* const keyed[] = {&air,     &chill, &misrun,   &moldErosion, &coreGas,
                                      &endCond, &task,  &solvCond, &resultOutput};
    for (pre::ICondition* c : keyed)
        if (c->getName() == key) return c;
    return nullptr;
}

bool CConditionSet::knowsElement(std::string_view element) const {
    for (const Reader& r : readers_)
        if (r.element == element) return true;
    return false;
}

// The sum counts the elements really added: a condition that writes none, such as a disabled
// misrun, adds 0.
int CConditionSet::writeXml(CElem* parent) {
    if (parent == nullptr) return 0;
    return air.writeXml(parent) + chill.writeXml(parent) + gasEntrapment.writeXml(parent) +
           misrun.writeXml(parent) + moldErosion.writeXml(parent) + dirSolid.writeXml(parent, 0) +
           coreGas.writeXml(parent) + intermediateOutput.writeXml(parent);
}

// The second argument of dirSolid selects its set-up form, which differs in content from the
// condition form.
int CConditionSet::writeSetupXml(CElem* parent) {
    if (parent == nullptr) return 0;
    return gasEntrapment.writeXml(parent) + air.writeXml(parent) + chill.writeXml(parent) +
           dirSolid.writeXml(parent, 1) + misrun.writeXml(parent) + coreGas.writeXml(parent) +
           intermediateOutput.writeXml(parent);
}

// Only direct children are visited. An element that occurs twice is read twice into the same
// member and counted twice.
int CConditionSet::readXml(const CElem* root) {
    if (root == nullptr) return 0;
    int n = 0;
    for (const CElem* child : root->GetChildren())
        for (const Reader& r : readers_)
            if (r.element == child->GetName()) {
                n += r.read(child);
                break;
            }
    return n;
}
