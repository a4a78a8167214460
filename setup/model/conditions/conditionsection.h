// The generic set-up section writer of the keyed conditions.
//
// The set-up writers hand it a condition as pre::ICondition; it recognises the condition by
// its key, comparing exactly and case-sensitively in the fixed order "CENTRIFUGAL_CASTING",
// "LARGE_CASTING", "SEGREGATION_MODEL", "IC_DISTRIBUTION", "MOLD_EROSION", "FLOW_TRACING",
// "PARTICLE_TRACING", "PIN_VENT", "CAST_IRON", "CORE_GAS", "GAS_ENTRAPMENT", "AIR_IN_CAST",
// converts it with a checked downcast and writes its section: the label "[<key>]\n" (text
// form only) and the body, and its set-up XML element when a parent is given. A key that
// matches no condition class of the model, or a condition whose class does not match its
// key, writes nothing.
//
// Of the keys above, the model has the classes of MOLD_EROSION (section "[MOLD_EROSION]"),
// CORE_GAS and AIR_IN_CAST (set-up XML only; no section in the set-up file).
#pragma once

class CElem;
class CSetupFile;

namespace pre {
class ICondition;
}

// Returns 1 when the condition was recognised and written, else 0 (nothing written).
int WriteConditionSection(const pre::ICondition* condition, CSetupFile& f, bool binary, CElem* setupXml);
