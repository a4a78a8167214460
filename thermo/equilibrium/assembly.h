// The Newton system of the minimiser, rebuilt at the present point in every iteration, and
// the least-squares start estimates of the first iteration.
//
// Unknowns: the free site fractions y, the multipliers of the site sums and of the
// electroneutrality, the chemical potentials mu, the phase amounts n (mode 1) and, in mode 4,
// the driving force D. The minimiser updates every unknown as x - step, so each row holds its
// residual F(x) in column neq + 1 and dF/dx in the others:
//
//   row                      residual
//   free y_s of phase p      dG_p/dy_s - sum_j a nu_j mu_j + lambda_l + a q lambda_q
//   site sum of sublattice   sum of its included y, minus 1
//   electroneutrality        sum of a q y over the phase
//   mass balance of j        sum_p n_p x_j(p) - bulk_j
//   fixed potential of j     mu_j - fixed value (minus a reference line's energy)
//   Gibbs energy of p        G_p - sum_j mu_j x_j(p) (+ D for the one phase of mode 4)
//
// G_p per formula unit: a RT y ln y on sublattices of more than one database constituent, the
// terms f(y) G(T) of its end members, parameter lines and sublattice-level lines, the
// magnetic R T ln(|beta| + 1) g(tau), and the partner corrections (partner.h).
#pragma once

#include "thermo/equilibrium/sparse.h"

namespace tn::thermo {

extern SystemMatrix systemMatrix;
// Slopes of the Curie temperature and the magnetic moment by the unknown of each row, for
// the magnetic cross terms; cleared in every assembly.
extern double tcDerivative[systemLD + 1];
extern double betaDerivative[systemLD + 1];

// Adds every term at the present point to rows 1 .. neq of systemMatrix (cleared by the
// caller). A site fraction below 1e-72 on a sublattice of several constituents is raised to
// 1e-73 first; in the complete pass (every component takes part) its logarithm is left out
// instead.
void assembleNewtonSystem(bool completePass);

// First iteration: least-squares chemical potentials and multipliers from the phase and
// site-fraction rows, then amounts from the mass balances, each followed by the correction
// of the residuals (and the columns) that depend on them.
void estimateStartValues();

} // namespace tn::thermo
