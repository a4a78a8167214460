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
