#include "thermo/equilibrium/lingld.h"

#include "thermo/equilibrium/numeric.h"
#include "thermo/equilibrium/state.h"

#include <cmath>
#include <utility>

namespace tn::thermo {

long sparseSolveCount = 0;

namespace {

enum class Guarded { Formed, Negligible, TooLarge };

// num / den when its magnitude lies within the guards. An operand or result below the
// lower guard is negligible; a divisor below it, or a result above the upper guard, is not
// formed.
Guarded guardedQuotient(double num, double den, double& q) {
    const NumericGuards& g = numericGuards;
    const double an = std::fabs(num), ad = std::fabs(den);
    if (ad < g.guardSmall) return Guarded::TooLarge;
    if (an < g.guardSmall || an < g.guardSmall * ad) return Guarded::Negligible;
    if (an > g.guardLarge * ad) return Guarded::TooLarge;
    q = num / den;
    return Guarded::Formed;
}

Guarded guardedProduct(double a, double b, double& p) {
    const NumericGuards& g = numericGuards;
    const double aa = std::fabs(a), ab = std::fabs(b);
    if (aa < g.guardSmall || ab < g.guardSmall || aa < g.guardSmall / ab) return Guarded::Negligible;
    if (aa > g.guardLarge / ab) return Guarded::TooLarge;
    p = a * b;
    return Guarded::Formed;
}

// One term of a row's scale: the square of the entry, bounded to [1e-72, 1e72].
double scaleTerm(double v) {
    const NumericGuards& g = numericGuards;
    const double a = std::fabs(v);
    if (a > g.guardLarge) return g.largeCurvature;
    if (a < g.guardSmall) return g.minSiteFraction;
    return a * a;
}

int denseEliminate(SystemMatrix& m, double* x, int n) {
    const NumericGuards& g = numericGuards;
    auto& a = m.a;
    const int rhs = n + 1;
    for (int i = 1; i < n; ++i) {
        double best = 0.0;
        int pivot = i;
        for (int r = i; r <= n; ++r) {
            double s = 0.0;
            for (int c = i; c <= n; ++c)
                s += scaleTerm(a[r][c]);
            const double ari = std::fabs(a[r][i]);
            if (s < g.largeCurvature && s <= ari * g.guardLarge && ari >= g.guardSmall) {
                const double weight = (a[r][i] / s) * a[r][i];
                if (weight > best) {
                    best = weight;
                    pivot = r;
                }
            }
        }
        if (pivot != i)
            for (int c = i; c <= rhs; ++c)
                std::swap(a[i][c], a[pivot][c]);
        for (int r = i + 1; r <= n; ++r) {
            double factor = 0.0;
            if (guardedQuotient(a[r][i], a[i][i], factor) != Guarded::Formed) continue;
            for (int c = i + 1; c <= rhs; ++c) {
                double p = 0.0;
                if (guardedProduct(factor, a[i][c], p) == Guarded::Formed) a[r][c] -= p;
            }
        }
    }
    int singular = 0;
    for (int i = n; i >= 1; --i) {
        double q = 0.0;
        switch (guardedQuotient(a[i][rhs], a[i][i], q)) {
        case Guarded::Formed:
            x[i] = q;
            break;
        case Guarded::Negligible:
            x[i] = 0.0;
            break;
        case Guarded::TooLarge:
            x[i] = 0.0;
            ++singular;
            break;
        }
        if (x[i] == 0.0) continue;
        for (int r = 1; r < i; ++r) {
            double p = 0.0;
            if (guardedProduct(x[i], a[r][i], p) == Guarded::Formed) a[r][rhs] -= p;
        }
    }
    return singular;
}

} // namespace

int LINGLD(SystemMatrix& matrix, double* x, int n, int& singular, int* sparseStatus) {
    singular = 0;
    if (sparseStatus) *sparseStatus = 0;
    if (n < 1) return 0;
    if (n > maxSystemOrder) {
        singular = n;
        return 0;
    }
    if (n == 1) {
        const double pivot = matrix.a[1][1];
        x[1] = pivot == 0.0 ? 0.0 : matrix.a[1][2] / pivot;
        singular = pivot == 0.0 ? 1 : 0;
        return 0;
    }
    if (n < 10 || equilibriumState.equilibriumMode == modeDrivingForce) {
        singular = denseEliminate(matrix, x, n);
        return 0;
    }
    const int status = sparseSolve(matrix, x, n);
    ++sparseSolveCount;
    if (status != 0) {
        singular = 1;
        if (sparseStatus) *sparseStatus = status;
    }
    return 0;
}

} // namespace tn::thermo
