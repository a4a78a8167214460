// The set of process conditions whose classes exist, with lookup by key and by XML element.
//
// The set owns one instance of each built condition kind (created here, never recreated) and
// registers, per kind, its key and its condition XML element; kinds of the table
// (condition.h) whose classes are not built are not registered, so lookups for them find
// nothing and readers ignore their elements.
#pragma once

#include "setup/model/conditions/coregas.h"
#include "setup/model/conditions/dirsolid.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/conditions/switchconds.h"

#include <functional>
#include <string_view>
#include <vector>

class CElem;
class CSetupFile;

class CConditionSet {
public:
    CConditionSet();
    CConditionSet(const CConditionSet&) = delete;
    CConditionSet& operator=(const CConditionSet&) = delete;

    CAirCondition air;
    CChillTracingCondition chill;
    CGasEntrapment gasEntrapment{};
    CMisrun misrun;
    CMoldErosion moldErosion;
    CDirSolidCond dirSolid;
    CCoreGas coreGas;
    CEndCond endCond;
    CTask task;
    CSolvCond solvCond;
    COutputCond resultOutput{0};
    COutputCond intermediateOutput{1};

    // The keyed condition with this key (exact, case-sensitive), or null when no built kind
    // has it. "OUTPUT" finds the result-output instance.
    pre::ICondition* findByKey(std::string_view key);
    // True when an element of this name is handed to a condition by readXml.
    bool knowsElement(std::string_view element) const;

    // Condition XML: one element per built condition, in the order of the kinds' table.
    // Returns the number of elements written (0 without a parent).
    int writeXml(CElem* parent);
    // Set-up XML companion: the elements the table marks for it.
    int writeSetupXml(CElem* parent);
    // Hands every child of `root` to the condition that owns its name; unknown elements are
    // ignored. Returns the number of elements read.
    int readXml(const CElem* root);

private:
    struct Reader {
        std::string_view element;
        std::function<int(const CElem*)> read;
    };
    std::vector<Reader> readers_;
};
