/*
 * Hooks the solidification routines into a heat model, with one SolidModules state shared by the
 * hooks that need it. Connecting comes first; the caller then fetches the state through the
 * shrinkage hook and binds its fields. Those fields are checked when a hook runs, not when it is
 * connected, so binding may follow connecting.
 */
#include "compute/modules/solidmodules.h"
#include "compute/state/runfault.h"

#include <memory>
#include <string>

namespace tn::compute {

namespace {

// A field the stage needs and the run has not bound ends the run naming both.
void Require(const void* p, const char* stage, const char* field) {
    if (p == nullptr) throw RunFault(std::string(stage) + ": " + field + " is not bound.");
}

void CheckShrinkage(const HeatModel& m, const SolidModules& sm) {
    Require(sm.PreviousSolidFraction, "CalShrinkage", "PreviousSolidFraction");
    Require(sm.CellVolume, "CalShrinkage", "CellVolume");
    Require(m.L.WetFlag, "CalShrinkage", "WetFlag");
    Require(sm.MeanCellWidth, "CalRetainedMelt", "MeanCellWidth");
    Require(sm.RetainedMeltVolume, "CalRetainedMelt", "RetainedMeltVolume");
    Require(sm.RetainedMeltArea, "CalRetainedMelt", "RetainedMeltArea");
    // The pocket fields may stay unbound while the shrinkage volume is off.
    if (sm.ShrinkageVolumeOn == 1) {
        Require(sm.PocketLabel, "CalShrinkageVolume", "PocketLabel");
        Require(sm.PocketLabelOld, "CalShrinkageVolume", "PocketLabelOld");
        Require(sm.ShrinkageVolume, "CalShrinkageVolume", "ShrinkageVolume");
    }
}

void CheckSolutes(const HeatModel& m, const SolidModules& sm) {
    Require(m.G.SoluteConcentration, "CalSpecWS", "SoluteConcentration");
    Require(sm.CellVolume, "CalSpecWS", "CellVolume");
    // One slot more than the solutes: with 3 solutes each table needs at least 4 entries.
    const auto need = static_cast<std::size_t>(m.S.SoluteCount) + 1;
    if (sm.PartitionCoefficient.size() < need || sm.SolidDiffusivity.size() < need ||
        sm.LiquidDiffusivity.size() < need)
        throw RunFault("CalSpecWS: the solute properties do not cover " + std::to_string(m.S.SoluteCount) +
                       " solutes.");
}

// Copies of the hook share the state through the pointer, and the check runs before every call.
struct ModuleCall {
    std::shared_ptr<SolidModules> state;
    void (*fn)(HeatModel&, SolidModules&);
    void (*check)(const HeatModel&, const SolidModules&);
    void operator()(HeatModel& m) const {
        check(m, *state);
        fn(m, *state);
    }
};

struct SoluteCall {
    std::shared_ptr<SolidModules> state;
    void operator()(HeatModel& m, int s) const {
        CheckSolutes(m, *state);
        CalSpecWS(m, *state, s);
    }
};

// ModuleCall calls its check unconditionally, so a hook without requirements needs this rather
// than a null pointer.
void NoCheck(const HeatModel&, const SolidModules&) {}

} // namespace

// Null until the modules are connected. The hooks own the state, so the pointer must not outlive
// them.
SolidModules* SolidificationModules(HeatModel& model) {
    const ModuleCall* call = model.Hooks.CalShrinkage.target<ModuleCall>();
    return call != nullptr ? call->state.get() : nullptr;
}

void ConnectSolidificationModules(HeatModel& model) {
    std::shared_ptr<SolidModules> state;
    // Connecting again keeps the existing state, so fields already bound survive.
    if (const ModuleCall* call = model.Hooks.CalShrinkage.target<ModuleCall>()) state = call->state;
    if (!state) state = std::make_shared<SolidModules>();
    model.Hooks.CalShrinkage = ModuleCall{state, &CalShrinkage, &CheckShrinkage};
    model.Hooks.SetupSoluteBoundaries = ModuleCall{state, &SetupSoluteBoundaries, &NoCheck};
    model.Hooks.CalSpecWS = SoluteCall{state};
    model.Hooks.CalHeatWS_FastFlow = &CalHeatWS_FastFlow;
    model.Hooks.CalHeatWS_FastFlowKinetics = &CalHeatWS_FastFlowKinetics;
}

} // namespace tn::compute
