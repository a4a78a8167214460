// Exothermic sleeves: entities of type EXOTHERMIC (6) ignite at a temperature and release
// heat for a burn time. CExothermicCondition (key "EXOTHERM_MODEL") keeps one CExothermDef
// per exothermic entity, keyed by the entity's number, and the table of sleeve presets.
//
// CExothermDef, fields and defaults:
//   | field               | meaning                                             | default |
//   | type                | sleeve type code                                    | 1       |
//   | id                  | number of the exothermic entity (XML: UUID)         | -1      |
//   | ignitionTemperature | degrees Celsius                                     | 500     |
//   | burnTime            | seconds                                             | 150     |
//   | heatRate            | constant exothermic heat                            | 2.4     |
//   | presetType          | index into the preset table; 0 "User defined"       | 0       |
//   | dependency          | 1: the heat follows heatTable instead of heatRate   | 0       |
//   | heatTable           | heat over time                                      | empty   |
//
// Element, written into the condition XML and the set-up XML companion alike:
//   <EXOTHERM_MODEL VERSION="1" ENABLE="1">
//       <EXOTHERM TYPE="1" UUID="4" IGNITION_TEMPERATURE="500" BURN_TIME="144" PRESET_TYPE="1">
//           <PROPERTY ID="0" NAME="EXOTHERMIC_HEAT" VALUE="2.604" DEPENDENCY="0"/>
//       </EXOTHERM>
//   </EXOTHERM_MODEL>
// With DEPENDENCY="1" and a non-empty table the PROPERTY holds a TABLE of TYPE "XY_PAIR".
//
// Reading: VERSION (missing reads 0) and ENABLE; the definitions are rebuilt from the
// EXOTHERM children, each starting from the defaults and taking the attributes present. A
// PROPERTY child named EXOTHERMIC_HEAT (both names compared case-blind) gives VALUE and
// DEPENDENCY (missing reads 0); with the dependency set its first child is the table, and a
// PROPERTY without children clears the dependency.
//
// Definitions whose entity is no longer EXOTHERMIC are dropped at the start of every XML write
// and read (pruneDefs). The condition does not know the entities: the owner hands it a source
// of the current exothermic entity numbers. Without a source nothing is pruned, so a condition
// used on its own never loses definitions.
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/conditions/condition.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CElem;

struct CExothermDef {
    int32_t type = 1;
    int32_t id = -1;
    float ignitionTemperature = 500.0f;
    float burnTime = 150.0f;
    float heatRate = 2.4f;
    int32_t presetType = 0;
    int32_t dependency = 0;
    std::vector<Float2> heatTable;
};

// Number of presets, "User defined" (0) included.
constexpr int kExothermPresetCount = 22;
// Shape groups of the sleeve dialog.
enum ExothermShapeGroup { kExothermBlind = 0, kExothermBlindDome = 1, kExothermOpen = 2, kExothermUser = 3 };

// The name of a preset; an index outside 0..21 gives "User defined".
std::string ExothermPresetName(int index);
// A definition filled from the preset table with its preset type set to the index; an index
// outside 0..21 gives the defaults of index 0 (preset type 0).
CExothermDef MakeExothermPreset(int index);
// The dialog's shape group of a preset; kExothermUser outside 0..21.
int ExothermPresetShapeGroup(int index);

class CExothermicCondition : public CCondition {
public:
    static constexpr const char* kKey = "EXOTHERM_MODEL";
    static constexpr const char* kElement = "EXOTHERM_MODEL";
    static constexpr int32_t kExothermicType = 6; // entity type EXOTHERMIC

    // The numbers of the entities currently of type EXOTHERMIC.
    using ExothermicNumbers = std::function<std::vector<int32_t>()>;

    CExothermicCondition() : CCondition(kKey) {}
    CExothermicCondition(const CExothermicCondition&) = default;
    CExothermicCondition& operator=(const CExothermicCondition&) = default;

    std::vector<CExothermDef> definitions; // insertion order
    int32_t version = 1;
    int32_t enable = 1;

    void setExothermicSource(ExothermicNumbers source) { source_ = std::move(source); }

    // Index of the last definition of `id`; appends a default definition first when none.
    int findOrAddDef(int32_t id);
    // Copy of the last definition of `id`, appended first when absent.
    CExothermDef getDefCopy(int32_t id);
    // Removes every definition of `id`.
    void removeDef(int32_t id);
    // Keeps a definition in step with an entity whose type became `type`: EXOTHERMIC adds one
    // for the number when it has none, any other type removes the number's definitions.
    void entityTypeChanged(int32_t number, int32_t type);

    // Drops every definition whose id is not among the source's numbers (nothing without a
    // source), or among `exothermicNumbers`.
    void pruneDefs();
    void pruneDefs(const std::vector<int32_t>& exothermicNumbers);

    // Prunes, then appends the element under `parent`; 0 without parent.
    int writeXml(CElem* parent);
    // Prunes, then reads an EXOTHERM_MODEL element: 1, or 0 for another element (then only
    // the pruning has happened).
    int readXml(const CElem* elem);

private:
    ExothermicNumbers source_;
};
