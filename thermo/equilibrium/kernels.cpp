#include "thermo/equilibrium/kernels.h"

#include "thermo/db/thermotables.h"
#include "thermo/equilibrium/numeric.h"
#include "thermo/equilibrium/state.h"

#include <cmath>
#include <cstring>

namespace tn::thermo {

bool compositionDerivatives = false;

namespace {

void setTerm(TemperatureBasis& b, int t, double value, double enthalpy, double slope, double heatCapacity,
             double curvature) {
    b.row[1][t] = value;
    b.row[2][t] = enthalpy;
    b.row[3][t] = slope;
    b.row[4][t] = heatCapacity;
    b.row[5][t] = curvature;
}

// Derivative pieces of w = v^m: w, dw/dv, d2w/dv2 (m >= 0).
void powerWithDerivatives(double v, int m, double& w, double& dw, double& d2w) {
    w = powInt(v, m);
    dw = m >= 1 ? m * powInt(v, m - 1) : 0.0;
    d2w = m >= 2 ? double(m) * (m - 1) * powInt(v, m - 2) : 0.0;
}

// The weighting of a run of values in the magnetic sums: (y_a - y_b)^nu for a marked pair
// (1 for order 0), else the product of v_i^(o_i - 1); no cut.
double runFactor(const double* y, const int* o, int n) {
    double product = 1.0;
    for (int i = 1; i <= n; ++i)
        product *= y[i];
    if (n == 2 && ((o[1] < 0) != (o[2] < 0))) {
        const int a = o[1] >= 0 ? 1 : 2, b = 3 - a;
        return product * powInt(y[a] - y[b], o[a]);
    }
    double sum = 0.0;
    for (int i = 1; i <= n; ++i)
        sum += y[i];
    const double share = (1.0 - sum) / n;
    double weight = 1.0;
    for (int i = 1; i <= n; ++i)
        if (o[i] > 1) weight *= powInt(y[i] + share, o[i] - 1);
    return product * weight;
}

} // namespace

void buildTemperatureBasis(double T, TemperatureBasis& b, int termCount) {
    std::memset(&b, 0, sizeof b);
    const double lnT = std::log(T), T2 = T * T, T3 = T2 * T;
    setTerm(b, 1, 1.0, 1.0, 0.0, 0.0, 0.0);
    setTerm(b, 2, T, 0.0, 1.0, 0.0, 0.0);
    setTerm(b, 3, T * lnT, -T, lnT + 1.0, -1.0, 1.0 / T);
    setTerm(b, 4, T2, -T2, 2.0 * T, -2.0 * T, 2.0);
    setTerm(b, 5, 1.0 / T, 2.0 / T, -1.0 / T2, -2.0 / T2, 2.0 / T3);
    setTerm(b, 6, T3, -2.0 * T3, 3.0 * T2, -6.0 * T2, 6.0 * T);
    if (termCount >= 7) {
        const double T4 = T2 * T2, T6 = T3 * T3, T7 = T3 * T4, T9 = T7 * T2;
        const double inv9 = 1.0 / T9, inv10 = inv9 / T, inv11 = inv10 / T;
        setTerm(b, 7, T4, -3.0 * T4, 4.0 * T3, -12.0 * T3, 12.0 * T2);
        setTerm(b, 8, T7, -6.0 * T7, 7.0 * T6, -42.0 * T6, 42.0 * T6 / T);
        setTerm(b, 9, inv9, 10.0 * inv9, -9.0 * inv10, -90.0 * inv10, 90.0 * inv11);
    }
    if (termCount >= 10) {
        for (int k = 1; k <= termCount - 9 && k <= 5; ++k) {
            const int n = thermoTables.extraPowerExponent[k];
            const double Tn = powInt(T, n), Tn1 = powInt(T, n - 1), Tn2 = powInt(T, n - 2);
            setTerm(b, 9 + k, Tn, -(n - 1.0) * Tn, n * Tn1, -(n - 1.0) * n * Tn1, n * (n - 1.0) * Tn2);
        }
    }
}

void compositionFactor(const double* y, const int* o, int n, CompositionFactor& out) {
    std::memset(&out, 0, sizeof out);
    if (n < 1 || n > 4) return;
    if (n == 1) {
        out.f = y[1];
        out.df[1] = 1.0;
        return;
    }
    if (n == 2 && ((o[1] < 0) != (o[2] < 0))) {
        const int a = o[1] >= 0 ? 1 : 2;
        const int nu = o[a];
        const double P = y[1] * y[2];
        const double d = a == 1 ? y[1] - y[2] : y[2] - y[1];
        const double dn = powInt(d, nu);
        const double slope = nu >= 1 ? nu * powInt(d, nu - 1) : 0.0;
        const double D1 = a == 1 ? slope : -slope, D2 = -D1;
        const double E = nu >= 2 ? double(nu) * (nu - 1) * powInt(d, nu - 2) : 0.0;
        out.f = P * dn;
        out.df[1] = P * D1 + y[2] * dn;
        out.df[2] = P * D2 + y[1] * dn;
        out.d2f[1][1] = P * E + 2.0 * y[2] * D1;
        out.d2f[2][2] = P * E + 2.0 * y[1] * D2;
        out.d2f[1][2] = out.d2f[2][1] = dn + y[1] * D1 + y[2] * D2 - P * E;
        return;
    }
    // General form. Products that leave out one or two factors are formed directly, never by
    // division, so that zero site fractions stay exact.
    double P = 1.0, dP[5], d2P[5][5] = {};
    for (int i = 1; i <= n; ++i)
        P *= y[i];
    for (int i = 1; i <= n; ++i) {
        dP[i] = 1.0;
        for (int k = 1; k <= n; ++k)
            if (k != i) dP[i] *= y[k];
        for (int j = 1; j <= n; ++j) {
            if (j == i) continue;
            double q = 1.0;
            for (int k = 1; k <= n; ++k)
                if (k != i && k != j) q *= y[k];
            d2P[i][j] = q;
        }
    }
    double sum = 0.0;
    for (int i = 1; i <= n; ++i)
        sum += y[i];
    const double share = (1.0 - sum) / n;
    double w[5], dw[5], d2w[5];
    for (int i = 1; i <= n; ++i)
        powerWithDerivatives(y[i] + share, o[i] > 1 ? o[i] - 1 : 0, w[i], dw[i], d2w[i]);
    double W = 1.0;
    for (int i = 1; i <= n; ++i)
        W *= w[i];
    out.f = (std::fabs(P) > 5e-19 && std::fabs(W) > 5e-19) ? P * W : 0.0;
    if (!compositionDerivatives) return;

    // Derivatives of W by v, then through dv_i/dy_k = delta_ik - 1/n to y.
    double dWdv[5], d2Wdv[5][5];
    for (int i = 1; i <= n; ++i) {
        double others = 1.0;
        for (int l = 1; l <= n; ++l)
            if (l != i) others *= w[l];
        dWdv[i] = dw[i] * others;
        d2Wdv[i][i] = d2w[i] * others;
        for (int j = 1; j <= n; ++j) {
            if (j == i) continue;
            double rest = 1.0;
            for (int l = 1; l <= n; ++l)
                if (l != i && l != j) rest *= w[l];
            d2Wdv[i][j] = dw[i] * dw[j] * rest;
        }
    }
    const double inv = 1.0 / n;
    auto chain = [&](int i, int k) { return (i == k ? 1.0 : 0.0) - inv; };
    double dW[5] = {}, d2W[5][5] = {};
    for (int k = 1; k <= n; ++k)
        for (int i = 1; i <= n; ++i)
            dW[k] += dWdv[i] * chain(i, k);
    for (int k = 1; k <= n; ++k)
        for (int q = 1; q <= n; ++q)
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    d2W[k][q] += d2Wdv[i][j] * chain(i, k) * chain(j, q);
    for (int k = 1; k <= n; ++k) {
        out.df[k] = W * dP[k] + P * dW[k];
        for (int q = 1; q <= n; ++q)
            out.d2f[k][q] = W * d2P[k][q] + dP[k] * dW[q] + dP[q] * dW[k] + P * d2W[k][q];
    }
}

void magneticFunction(double tau, double p, double& g, double& dg, double& d2g) {
    const double A = 0.4604444444 + 0.7318935837 * (1.0 / p - 1.0);
    if (tau <= 1.0) {
        const double c1 = 0.5642857143 / p, c2 = 0.953722334 * (1.0 / p - 1.0);
        const double t2 = tau * tau, t3 = t2 * tau, t6 = t3 * t3, t7 = t6 * tau, t8 = t7 * tau, t9 = t8 * tau;
        const double t13 = t9 * t3 * tau, t14 = t13 * tau, t15 = t14 * tau;
        g = 1.0 - (c1 / tau + c2 * (t3 / 6.0 + t9 / 135.0 + t15 / 600.0)) / A;
        dg = -(-c1 / t2 + c2 * (t2 / 2.0 + t8 / 15.0 + t14 / 40.0)) / A;
        d2g = -(2.0 * c1 / t3 + c2 * (tau + 8.0 * t7 / 15.0 + 14.0 * t13 / 40.0)) / A;
    } else {
        const double i5 = powInt(tau, -5), i15 = i5 * i5 * i5, i25 = i15 * i5 * i5;
        const double i6 = i5 / tau, i16 = i15 / tau, i26 = i25 / tau;
        const double i7 = i6 / tau, i17 = i16 / tau, i27 = i26 / tau;
        g = -(i5 / 10.0 + i15 / 315.0 + i25 / 1500.0) / A;
        dg = (i6 / 2.0 + i16 / 21.0 + i26 / 60.0) / A;
        d2g = -(3.0 * i7 + 16.0 * i17 / 21.0 + 26.0 * i27 / 60.0) / A;
    }
}

void magneticProperties(int dbPhase, int offset, const double* given, MagneticProperties& out) {
    out = MagneticProperties{};
    const ThermoTables& t = thermoTables;
    const EquilibriumState& st = equilibriumState;
    const PhaseRecord& rec = t.phase[dbPhase];
    if (rec.magneticStructureFactor == 0) return;
    auto value = [&](int q) { return given ? given[q] : st.siteFraction[offset + q]; };
    auto excluded = [&](int q) { return !given && st.speciesEquation[offset + q] == 0; };

    // Sublattice (1-based within the phase) of each phase-local constituent.
    int sublatticeOf[maxPhaseConstituents + 1] = {};
    int total = 0;
    for (int s = 1; s <= rec.sublatticeCount; ++s) {
        const int count = t.sublattice[rec.firstSublattice + s - 1].constituentCount;
        for (int j = 0; j < count && total < maxPhaseConstituents; ++j)
            sublatticeOf[++total] = s;
    }

    double Tc = 0.0, beta = 0.0;
    auto addLine = [&](int m, double F) {
        Tc += F * t.magneticPair[m][1];
        beta += F * t.magneticPair[m][2];
    };
    const SublatticeRecord& first = t.sublattice[rec.firstSublattice];
    if (rec.sublatticeCount == 1 && first.constituentCount == 1) {
        Tc = t.magneticPair[first.firstConstituent][1];
        beta = t.magneticPair[first.firstConstituent][2];
    } else {
        double y[16];
        int o[16];
        int base = 0;
        for (int s = 1; s <= rec.sublatticeCount; ++s) {
            const int sl = rec.firstSublattice + s - 1;
            const SublatticeRecord& sub = t.sublattice[sl];
            for (int m = sub.firstSublatticeParameter; m < sub.firstSublatticeParameter + sub.sublatticeParameterCount;
                 ++m) {
                int n = 0;
                bool skip = false;
                for (int pos = 1; pos <= 7; pos += 2) {
                    const int i = t.lineIntegers[m][pos];
                    if (i == 0) continue;
                    if (excluded(base + i)) skip = true;
                    y[++n] = value(base + i);
                    o[n] = t.lineIntegers[m][pos + 1];
                }
                if (!skip) addLine(m, runFactor(y, o, n));
            }
            if (!t.hserMode)
                for (int j = 1; j <= sub.constituentCount; ++j) {
                    const int m = sub.firstConstituent + j - 1;
                    Tc += t.siteRatio[sl] * value(base + j) * t.magneticPair[m][1];
                    beta += t.siteRatio[sl] * value(base + j) * t.magneticPair[m][2];
                }
            base += sub.constituentCount;
        }
        if (rec.parameterCount > 0) {
            int m = rec.firstParameter;
            const int last = rec.firstParameter + rec.parameterCount - 1;
            if (t.hserMode)
                for (int k = 0; k < t.endMemberCount[dbPhase]; ++k, ++m) {
                    double F = 1.0;
                    bool skip = false;
                    for (int pos = 2; pos <= 30; ++pos) {
                        const int q = t.lineIntegers[m][pos];
                        if (q == 0) continue;
                        if (excluded(q)) skip = true;
                        F *= value(q);
                    }
                    if (!skip) addLine(m, F);
                }
            for (; m <= last; ++m) {
                double F = 1.0;
                int n = 0, runSublattice = 0;
                bool skip = false;
                for (int pos = 1; pos <= 29 && !skip; pos += 2) {
                    const int q = t.lineIntegers[m][pos];
                    if (q == 0) continue;
                    if (excluded(q)) skip = true;
                    if (n > 0 && sublatticeOf[q] != runSublattice) {
                        F *= runFactor(y, o, n);
                        n = 0;
                    }
                    runSublattice = sublatticeOf[q];
                    y[++n] = value(q);
                    o[n] = t.lineIntegers[m][pos + 1];
                }
                if (skip) continue;
                if (n > 0) F *= runFactor(y, o, n);
                addLine(m, F);
            }
        }
    }
    out.Tc = Tc;
    out.beta = beta;
    if (std::fabs(Tc) < numericGuards.minSiteFraction) return;
    out.sigma = 1.0;
    if (Tc < 0.0) {
        out.sigma = 1.0 / rec.antiferroFactor;
        out.Tc = Tc * out.sigma;
    }
    if (beta < 0.0) out.beta = beta / rec.antiferroFactor;
    out.tau = st.temperature / out.Tc;
    magneticFunction(out.tau, rec.magneticStructureFactor * 0.001, out.g, out.dg, out.d2g);
}

void phaseCompositions() {
    const ThermoTables& t = thermoTables;
    EquilibriumState& st = equilibriumState;
    for (int j = 1; j <= maxComponents; ++j)
        for (int p = 1; p <= NDM; ++p)
            st.phaseComposition[j][p] = 0.0;
    int v = 0;
    const int phases = st.phaseCount > NDM ? NDM : st.phaseCount;
    for (int p = 1; p <= phases; ++p) {
        const PhaseRecord& rec = t.phase[st.phaseIndex[p]];
        for (int s = 0; s < rec.sublatticeCount; ++s) {
            const int sl = rec.firstSublattice + s;
            const SublatticeRecord& sub = t.sublattice[sl];
            for (int c = sub.firstConstituent; c < sub.firstConstituent + sub.constituentCount; ++c) {
                // The packed vector ends at maxSpecies; the minimiser never numbers past it.
                if (++v > maxSpecies) return;
                const double ySites = st.siteFraction[v] * t.siteRatio[sl];
                for (int j = 1; j <= st.componentCount; ++j)
                    st.phaseComposition[j][p] += t.lineIntegers[c][st.componentElement[j]] * ySites;
            }
        }
        double atoms = 0.0;
        for (int j = 1; j <= st.componentCount; ++j)
            atoms += st.phaseComposition[j][p];
        st.atomsPerFormula[p] = atoms;
        if (atoms != 0.0)
            for (int j = 1; j <= st.componentCount; ++j)
                st.phaseComposition[j][p] /= atoms;
    }
}

} // namespace tn::thermo
