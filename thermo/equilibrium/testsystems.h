// Newton-shaped linear systems for the solvers' tests and benchmark: the pattern of an
// equilibrium's Newton system with made-up values. Per phase a block of site-fraction rows
// (curvatures RT / y on the diagonal, y spread over `decades` decades, couplings within the
// phase), a site-sum row and a Gibbs-energy row, then three mass-balance rows; the constraint
// rows have zero diagonals. Orders that are no whole number of phases end in diagonal rows.
#pragma once

#include "thermo/equilibrium/sparse.h"

#include <cmath>
#include <memory>
#include <random>

namespace tn::thermo::testkit {

constexpr int newtonComponents = 3;

// The order of `phases` phases of `species` site fractions each.
inline int newtonOrder(int phases, int species) { return phases * (species + 2) + newtonComponents; }

inline std::unique_ptr<SystemMatrix> newtonShapedSystem(int n, int species, unsigned seed, double decades = 8.0) {
    std::mt19937 gen{seed};
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::unique_ptr<SystemMatrix> m(new SystemMatrix());
    const int per = species + 2;
    const int phases = (n - newtonComponents) / per;
    const int balance = phases * per; // the mass-balance rows follow
    for (int p = 0; p < phases; ++p) {
        const int base = p * per, sum = base + species + 1, gibbs = base + species + 2;
        for (int s = 1; s <= species; ++s) {
            const int r = base + s;
            m->a[r][r] = 8.31451 * 1000.0 / std::pow(10.0, -decades * u(gen));
            for (int t = 1; t <= species; ++t)
                if (t != s) m->a[r][base + t] = 2000.0 * (u(gen) - 0.5);
            m->a[r][sum] = m->a[sum][r] = 1.0;
            m->a[r][gibbs] = m->a[gibbs][r] = 1000.0 * (u(gen) - 0.5);
            const int c = balance + 1 + (s - 1) % newtonComponents;
            m->a[r][c] = -1.0;
            m->a[c][r] = 0.3 * u(gen);
        }
        for (int c = 1; c <= newtonComponents; ++c)
            m->a[gibbs][balance + c] = -u(gen);
    }
    for (int i = balance + newtonComponents + 1; i <= n; ++i)
        m->a[i][i] = 1.0 + u(gen);
    for (int i = 1; i <= n; ++i)
        m->a[i][n + 1] = u(gen) - 0.5;
    return m;
}

} // namespace tn::thermo::testkit
