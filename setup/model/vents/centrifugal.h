// CCentrifugal (key "CENTRIFUGAL_CASTING"): the mould spins about an axis at a speed given as
// a constant or a table; the listed entities rotate with it.
//
//   | member         | meaning                                              | default    |
//   | rotation       | enable, origin, axis and speed input of the spin     | its own    |
//   | entities       | model links (entity stamps) of the rotating entities | empty      |
//   | onRotationAxis | 1: the gate lies on the rotation axis                | 1          |
//   | gateOrigin     | gate position                                        | (0, 0, 0)  |
//   | gateRadius     |                                                      | 10         |
//
// Condition XML:
//   <CENTRIFUGAL_CASTING ENABLE="TRUE" ORIGIN="0.000000E+00 0.000000E+00 0.000000E+00"
//                        VECTOR="0.000000E+00 1.000000E+00 0.000000E+00">
//       <TABLE TYPE="LIST" NAME="ENTITY">...</TABLE>        only with listed entities
//       <PROPERTY ID="0" NAME="ROTATION_SPEED" VALUE="300"/>
//       <GATE ON_ROTATION_AXIS="1" ORIGIN="0 5 0" RADIUS="10"/>
//   </CENTRIFUGAL_CASTING>
// Reading takes ENABLE, and ORIGIN / VECTOR when they hold three numbers; a TABLE replaces
// the entity list; a PROPERTY becomes the speed input (then syncAngleTable); a GATE with all
// three attributes readable sets the gate values (ON_ROTATION_AXIS taken as 0/1).
//
// The set-up XML companion gets the same element with ENABLE as an integer and "%g %g %g"
// vectors, one GATE (UUID, ORIGIN, RADIUS, ON_ROTATION_AXIS) per gate the caller lists, and
// SOLVER_CONTROL UNDER_RELAXATION_FACTOR="0.45" SAFETY_FACTOR="1.5".
//
// Set-up section, labels included in the text form:
//   [CENTRIFUGAL_CASTING]
//   1                                 enable; nothing more unless it is 1
//   0.000000 0.000000 0.000000        origin
//   0.000000 1.000000 0.000000        axis
//   <speed input record>              input.h, CGS units
//   2 3 5                             count, then the entity numbers
//   0
// Only listed entities that still exist with a number are written, and the count is the
// number of entries written, so the solver never reads past the list.
// The condition has no project record and no summary.
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/conditions/condition.h"
#include "setup/model/vents/tilting.h"

#include <cstdint>
#include <functional>
#include <vector>

class CElem;
class CSetupFile;

class CCentrifugal : public CCondition {
public:
    static constexpr const char* kKey = "CENTRIFUGAL_CASTING";
    static constexpr const char* kElement = "CENTRIFUGAL_CASTING";
    static constexpr const char* kSection = "[CENTRIFUGAL_CASTING]";

    // The entity number of a model link (entity stamp), or -1 when no simulation entity has it.
    using EntityNumberOf = std::function<int32_t(int32_t link)>;

    CCentrifugal() : CCondition(kKey) {}
    CCentrifugal(const CCentrifugal&) = default;
    CCentrifugal& operator=(const CCentrifugal&) = default;

    CRotateForce rotation;
    std::vector<int32_t> entities;
    int32_t onRotationAxis = 1;
    Float3 gateOrigin;
    float gateRadius = 10.0f;

    // The numbers written for the listed entities: those the lookup finds, in list order.
    std::vector<int32_t> entityNumbers(const EntityNumberOf& numberOf) const;

    // The condition XML element under `parent`: 1, or 0 without parent.
    int writeXml(CElem* parent) const;
    // Returns 0 (nothing changed) for another element name.
    int readXml(const CElem* elem);
    // The set-up XML companion element with one GATE per id of `gateIds` (the gates of the
    // CAST entities of part GATE, in pool order): 1, or 0 without parent.
    int writeSetupXml(CElem* parent, const std::vector<int32_t>& gateIds) const;

    // The section with its label (text) or without (binary).
    void writeText(CSetupFile& f, const EntityNumberOf& numberOf) const;
    void writeBinary(CSetupFile& f, const EntityNumberOf& numberOf) const;

    // The lookup over a simulation entity pool (CSimEntityPool or anything with
    // findByStamp(stamp) returning a twin with a `number`). Link 0 means "no model entity"
    // (the air's link) and is never found. The pool must outlive the lookup.
    template <class Pool> static EntityNumberOf NumbersFrom(const Pool& pool) {
        return [&pool](int32_t link) -> int32_t {
            if (link == 0) return -1;
            const auto* twin = pool.findByStamp(link);
            return twin != nullptr ? twin->number : -1;
        };
    }
};

// What the generic set-up section writer needs from the set-up data for the conditions of
// this library.
struct VentsSectionContext {
    int32_t backPressureEnable = 0;        // the fluid set's back pressure (pin vents)
    CCentrifugal::EntityNumberOf numberOf; // entity numbers of model links (centrifugal)
    std::vector<int32_t> gateIds;          // gates of the CAST entities of part GATE, in pool order
};

// The generic section writer's part for "CENTRIFUGAL_CASTING" and "PIN_VENT": recognises the
// condition by key (exact), converts with a checked downcast and writes its section (text or
// binary by the flag); with a set-up XML parent the centrifugal condition also writes its
// companion element. Returns 1 when it wrote, 0 (nothing written) for any other key or a
// condition whose class does not match its key.
int WriteVentsConditionSection(const pre::ICondition* condition, CSetupFile& f, bool binary, CElem* setupXml,
                               const VentsSectionContext& context);
