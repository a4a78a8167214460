#include "compute/flow/flowstage.h"
#include "compute/flow/momentum.h"

namespace tn::compute {

void InstallMomentumHooks() {
    FlowHooks.CalPhi = &CalPhi;
    FlowHooks.CalPhi_Feed = &CalPhi_Feed;
    FlowHooks.PredictMomentumLaminar = &PredictMomentumLaminar;
    // The stage needs no pass count: the predictor applies its own step cut.
    FlowHooks.PredictMomentumTurbulent = [] { (void)PredictMomentumTurbulent(); };
    FlowHooks.SolveMomentumImplicit = &SolveMomentumImplicit;
    FlowHooks.SolveMomentumImplicitFilled = &SolveMomentumImplicitFilled;
    FlowHooks.SurfTension = &SurfTension;
}

}  // namespace tn::compute
