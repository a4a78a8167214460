// Connects the Cast Iron Module's stages to a run's heat model.
//
// ConnectCastIronModules sets the heat model's hooks this library serves: SetFloatExotherm
// (and FloatExothermOn from the powder records) and CalMicroStructure, over CastIronRun()
// or the given state. HeatWS_Iron(HeatModel&) (castiron.h) is the cast-iron heat stage the run
// loops call in place of HeatWS.
#pragma once

#include "compute/castiron/castiron.h"

namespace tn::compute {

void ConnectCastIronModules(HeatModel& model);
void ConnectCastIronModules(HeatModel& model, CastIronState& state);

// Points the module's per-cell arrays and the MT-SK grain fields at the field store's
// (CastIronField01–13, StayTimeField, MtskField1 = GrainRadius, MtskField2 = GrainDensity).
void BindCastIronFieldStore(CastIronState& state);

} // namespace tn::compute

namespace tn::compute {

struct InputState;

// The module's state for a run, once before the first step and after the enthalpy curves have
// fixed the reference temperature: the record from the CAST_IRON settings (refusing what would
// divide by zero, `error` names the item), the per-cell arrays bound to the field store and
// set up for cells 0..ncell, the floating exothermic powders, the MT-SK settings and the heat
// step factor's input value. The stay-time lists (open cast list, volume-gate entity nodes),
// FlowTolerance, ParallelRegions, the powder's gravity scan frame and MicroSubStep (every step)
// are the run binding's to set.
bool PrepareCastIronRun(const InputState& in, float referenceTemperature, int32_t ncell, int32_t entityCount,
                        CastIronState& state, std::string* error);

} // namespace tn::compute
