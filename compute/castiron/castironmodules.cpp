/*
 * Fills a cast-iron state from the run's input and hangs its stages on a heat model's hooks.
 * Preparation has to precede connection, because the powder switch is worked out from the records
 * at the moment of connecting. The hooks and field pointers refer to storage held elsewhere, so
 * nothing here allocates or frees the arrays.
 */
#include "compute/castiron/castironmodules.h"

#include "compute/input/inputstate.h"
#include "compute/state/fieldstore.h"

namespace tn::compute {

void ConnectCastIronModules(HeatModel& model, CastIronState& state) {
    CastIronState* st = &state;
    // The hooks keep a pointer to the state, not a copy, so the state must outlive them; powders
    // changed later are seen at the next call.
    model.Hooks.SetFloatExotherm = [st](HeatModel& m) { SetFloatExotherm(m, st->Powder); };
    // Record 0 is a placeholder, so two entries mean one powder. The flag is a snapshot: connect
    // again after changing Powder.On or the number of records.
    model.Hooks.FloatExothermOn = state.Powder.On != 0 && state.Powder.Records.size() > 1 ? 1 : 0;
    model.Hooks.CalMicroStructure = [st](HeatModel& m) { CalMicroStructure(m, st->Mtsk); };
}

void ConnectCastIronModules(HeatModel& model) {
    ConnectCastIronModules(model, CastIronRun());
}

void BindCastIronFieldStore(CastIronState& state) {
    CastIronFields& f = state.F;
    f.StableEutecticProgress = CastIronField01;
    f.MetastableEutecticProgress = CastIronField02;
    f.GraphiteGrowthProgress = CastIronField03;
    f.EutectoidProgress = CastIronField04;
    f.StableEutecticProgressOld = CastIronField05;
    f.MetastableEutecticProgressOld = CastIronField06;
    f.GraphiteGrowthProgressOld = CastIronField07;
    f.EutectoidProgressOld = CastIronField08;
    f.StableEutecticStart = CastIronField09;
    f.MetastableEutecticStart = CastIronField10;
    f.EutectoidStart = CastIronField11;
    f.CoolingRate850 = CastIronField12;
    f.InclusionDiameter = CastIronField13;
    f.MeltEntryTime = StayTimeField;
    state.Mtsk.GrainRadius = MtskField1;
    state.Mtsk.GrainDensity = MtskField2;
}

} // namespace tn::compute

namespace tn::compute {

bool PrepareCastIronRun(const InputState& in, float referenceTemperature, int32_t ncell, int32_t entityCount,
                        CastIronState& state, std::string* error) {
    if (!MakeCastIronRecord(in.Optional.CastIron, state.R, error)) return false;
    // Setup fills the arrays through these pointers and skips null ones, so binding comes first.
    BindCastIronFieldStore(state);
    if (state.R.Enabled == 1) SetupCastIronParameters(state, referenceTemperature, ncell);
    state.HeatStepFactorInput = in.Control.HeatTimeWeight;
    state.Powder.On = in.Process.FloatExothermOn;
    MakeFloatExothermPowders(in.Process.FloatExotherms, entityCount, state.Powder);
    const MicrostructureSettings& ms = in.Models.Microstructure;
    MtskSettings& mt = state.Mtsk;
    mt.InvariantSolidFraction = ms.InvariantSolidFraction;
    mt.NucleationLawId = ms.NucleiFunction;
    mt.MaxNucleiDensity = ms.MaxNucleiDensity;
    mt.NucleationUndercooling = ms.Undercooling;
    mt.NucleationDeviation = ms.StdDeviation;
    mt.GrowthLawId = ms.GrowthFunction;
    mt.GrowthFactor1 = ms.GrowthFactor[0];
    mt.GrowthFactor2 = ms.GrowthFactor[1];
    // Computed from the settings as a whole, so it follows the assignments above.
    mt.NucleationOffset = MtskNucleationOffset(mt);
    return true;
}

} // namespace tn::compute
