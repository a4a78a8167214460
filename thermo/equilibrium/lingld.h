// LINGLD: the guarded dense solver of the minimiser's Newton systems. Small systems (fewer
// than ten unknowns), and every system of the driving-force mode, are eliminated densely
// with a scaled pivot choice; larger ones go to the sparse solver.
//
// Guards: a quotient or product is formed only when its magnitude stays within
// [1e-36, 1e36] as judged from its operands' magnitudes. An operand below 1e-36 makes the
// update a no-op; a result that would exceed 1e36 is not formed and the update is skipped.
// A pivot quotient that cannot be formed gives that unknown 0 and counts as singular.
#pragma once

#include "thermo/equilibrium/sparse.h"

namespace tn::thermo {

// Sparse solves since the library was loaded.
extern long sparseSolveCount;

// Solves rows and columns 1 .. n of matrix (right-hand side in column n + 1) into x[1..n].
// The dense path works in place on matrix; the sparse path leaves it unchanged. singular
// receives the number of pivots that could not be used: for the sparse path 1 when the
// sparse solver failed (its status then in *sparseStatus, 0 otherwise). Returns 0.
int LINGLD(SystemMatrix& matrix, double* x, int n, int& singular, int* sparseStatus = nullptr);

} // namespace tn::thermo
