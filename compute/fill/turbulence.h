// Turbulence: the k-epsilon, RNG k-epsilon and Wilcox k-omega steps and the kernels they share
// (coefficients of the transported quantity, production and wall functions, inlet values and
// the eddy-viscosity update). Each step solves its equations implicitly over DELT by an outer
// iteration of under-relaxed Jacobi sweeps; residual norms are summed in fixed blocks, so the
// result does not depend on the number of threads.
//
// Before each step the run loop stores k in VelocityUOld and epsilon in VelocityVOld (the
// start-of-step values) and sets the model constants below.
#pragma once

#include <cstdint>
#include <vector>

namespace tn::compute {

struct TurbulenceRunSettings {
    int TURB_MODEL = 0; // 0 k-epsilon, 1 RNG, 2 k-omega
    float CMU = 0.09f, SIGMA_K = 1.0f, SIGMA_E = 1.3f, C1_EPS = 1.44f, C2_EPS = 1.92f, KAPPA = 0.41f;
    float TURB_INTENSITY = 0.05f, TURB_LENGTH = 1.0f, MAX_EDDY_RATIO = 100000.0f;
    float ALPHA = 1.0f; // >= 0.5 upwind convection, else central
    float FLOW_TOL = 0.001f;
    int TURB_MAXITER = 20;
    int TURB_ITER = 0;
    std::vector<uint8_t> CellMark; // per flow cell, sized on first use
};
extern TurbulenceRunSettings Turb;

// The constants of model 0, 1 or 2 (the run loop's table).
void SetTurbulenceConstants(int model);
// Refuses settings that would make the inlet epsilon infinite (TURB_LENGTH <= 0) with
// RunFault naming the setting.
void CheckTurbulenceSettings();

void SetFDCoeffTurb(int quantity);
void GenED(int pass);
void SetInflowTurbulence();
void UpdateEddyViscosity();
void TurbKnE();
void TurbRNG();
void TurbKnW();

} // namespace tn::compute
