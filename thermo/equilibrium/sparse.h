// The sparse solver of the minimiser's Newton systems: the dense system is converted to
// compressed rows, ordered by minimum degree and factorised by sparse Gaussian elimination in
// that order, without further pivoting.
//
// The method follows the published literature on sparse LU: the minimum-degree ordering of
// the symmetric structure of A + A^T (Tinney and Walker; Rose; George and Liu), applied to
// rows and columns alike, then a symbolic factorisation by row merging and a numerical one
// in the same row order (Eisenstat, Gursky, Schultz and Sherman, the Yale Sparse Matrix
// Package). The ordering and both factorisations are redone for every system. All storage
// is static and sized for the largest system (348 unknowns, a full factor), so no system
// runs out of work space.
//
// Status codes (as the Yale package numbers them; k is the row concerned):
//   0        solved
//   n + k    row k holds a value that is not finite (the stored matrix would lose it), or
//            has no stored entry, which only non-finite values can cause since every zero
//            diagonal becomes 5e-8 ("no entry in sprsin ! k" is then printed)
//   8n + k   a pivot is exactly zero
//   -1       n outside 1 .. 348
#pragma once

namespace tn::thermo {

constexpr int systemLD = 350;
constexpr int maxSystemOrder = 348;
constexpr int sparseBadOrder = -1;

// A dense Newton system: a[i][j] is row i, column j (1-based); column n + 1 holds the
// right-hand side.
struct SystemMatrix {
    double a[systemLD + 1][systemLD + 1];
};

// Converts rows and columns 1 .. n of work into compressed rows (1-based IA[1..n+1], JA and
// A), keeping the entries whose magnitude exceeds threshold, columns increasing within a
// row. A row without an entry prints its message and keeps IA[i] = IA[i + 1]. Returns the
// first such row, or 0.
int sprsin(const SystemMatrix& work, int n, double threshold, double* A, int* IA, int* JA);

// Solves rows and columns 1 .. n of the system into solution[1..n]; the system itself is
// not changed. Returns the status above; the solution is then only valid for 0.
int sparseSolve(const SystemMatrix& system, double* solution, int n);

// Entries of the last factorisation (L and U together, the diagonal included), so that
// tests and benchmarks can see what the ordering saved.
int sparseFactorEntries();

} // namespace tn::thermo
