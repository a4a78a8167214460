#include "thermo/equilibrium/assembly.h"

#include "thermo/db/thermotables.h"
#include "thermo/equilibrium/kernels.h"
#include "thermo/equilibrium/lingld.h"
#include "thermo/equilibrium/partner.h"
#include "thermo/equilibrium/state.h"
#include "thermo/equilibrium/terms.h"

#include <cmath>

namespace tn::thermo {

SystemMatrix systemMatrix;
double tcDerivative[systemLD + 1];
double betaDerivative[systemLD + 1];

namespace {

// The phase being assembled and its magnetic state.
struct PhaseContext {
    int p = 0;
    int offset = 0; // packed position before the phase's first constituent
    int n = 0;      // database constituents of the phase
    int rp = 0;
    bool magnetic = false;
    double dGdTc = 0.0, dGdBeta = 0.0, sigma = 0.0;
    double d2Beta = 0.0, d2Tc = 0.0, d2BetaTc = 0.0;
};

// The entries of one term: rows (speciesEquation: > 0 free, -1 fixed at 1) and values.
struct TermEntries {
    int n = 0;
    int row[maxTermEntries + 1];
    double y[maxTermEntries + 1];
    int o[maxTermEntries + 1];
    int group[maxTermEntries + 1];
};

TermProduct gProduct;
TermEntries gEntries;
PartnerTable gPartner;
int gPackedPosition[maxPhaseConstituents + 1];

// Adds phase-local constituent q to the term; false when it is excluded, which skips the term.
bool addEntry(const PhaseContext& ph, int q, int integer, int group, TermEntries& en) {
    const EquilibriumState& st = equilibriumState;
    if (q > ph.n || st.speciesEquation[ph.offset + q] == 0) return false;
    ++en.n;
    en.row[en.n] = st.speciesEquation[ph.offset + q];
    en.y[en.n] = st.siteFraction[ph.offset + q];
    en.o[en.n] = integer;
    en.group[en.n] = group;
    return true;
}

void addTerm(const PhaseContext& ph, const TermEntries& en, const TermProduct& tp, double G, int line) {
    const ThermoTables& t = thermoTables;
    const int rhs = equilibriumState.neq + 1;
    auto& A = systemMatrix.a;
    A[ph.rp][rhs] += G * tp.P;
    const double mTc = t.magneticPair[line][1] * ph.sigma, mBeta = t.magneticPair[line][2] * ph.sigma;
    const double h = ph.magnetic ? ph.dGdTc * mTc + ph.dGdBeta * mBeta : 0.0;
    for (int a = 1; a <= en.n; ++a) {
        const int ra = en.row[a];
        if (ra <= 0) continue;
        A[ra][rhs] += (G + h) * tp.dP[a];
        A[ph.rp][ra] += (G + h) * tp.dP[a];
        for (int b = 1; b <= en.n; ++b)
            if (en.row[b] > 0) A[ra][en.row[b]] += (G + h) * tp.d2P[a][b];
        if (ph.magnetic) {
            betaDerivative[ra] += tp.dP[a] * mBeta;
            tcDerivative[ra] += tp.dP[a] * mTc;
        }
    }
}

// Sublattice-level lines of database sublattice sl, whose constituents follow packed position
// base: pairs at positions 1..8 naming constituents within the sublattice, one group.
void sublatticeLines(const PhaseContext& ph, int sl, int base) {
    const ThermoTables& t = thermoTables;
    const EquilibriumState& st = equilibriumState;
    const SublatticeRecord& sub = t.sublattice[sl];
    for (int m = sub.firstSublatticeParameter; m < sub.firstSublatticeParameter + sub.sublatticeParameterCount; ++m) {
        TermEntries& en = gEntries;
        en.n = 0;
        bool skip = false;
        for (int r = 1; r <= 7 && !skip; r += 2) {
            const int i = t.lineIntegers[m][r];
            if (i == 0) continue;
            const int v = base + i;
            if (st.speciesEquation[v] <= 0) skip = true;
            ++en.n;
            en.row[en.n] = st.speciesEquation[v];
            en.y[en.n] = st.siteFraction[v];
            en.o[en.n] = t.lineIntegers[m][r + 1];
            en.group[en.n] = 1;
        }
        if (skip || en.n == 0) continue;
        groupedProduct(en.y, en.o, en.group, en.n, true, gProduct);
        addTerm(ph, en, gProduct, excessValue(m, temperatureBasis.row[1]), m);
    }
}

// The phase-level lines: end members (HSER tables), then parameter lines.
void phaseLines(const PhaseContext& ph, int dbPhase) {
    const ThermoTables& t = thermoTables;
    const EquilibriumState& st = equilibriumState;
    const PhaseRecord& rec = t.phase[dbPhase];
    if (rec.parameterCount <= 0) return;
    int m = rec.firstParameter;
    const int last = rec.firstParameter + rec.parameterCount - 1;
    const double* row1 = temperatureBasis.row[1];
    if (t.hserMode) {
        int range = t.firstRange[dbPhase];
        for (int k = 0; k < t.endMemberCount[dbPhase]; ++k, ++m) {
            const int ranges = t.lineIntegers[m][1];
            TermEntries& en = gEntries;
            en.n = 0;
            bool skip = false;
            for (int pos = 2; pos <= 30 && !skip; ++pos) {
                const int q = t.lineIntegers[m][pos];
                // Each entry a group of its own: a product of single factors.
                if (q != 0) skip = !addEntry(ph, q, 0, en.n + 1, en);
            }
            if (!skip && en.n > 0) {
                groupedProduct(en.y, en.o, en.group, en.n, true, gProduct);
                addTerm(ph, en, gProduct, rangeValue(endMemberRange(range, ranges, st.temperature), row1), m);
            }
            range += ranges;
        }
    }
    for (; m <= last; ++m) {
        TermEntries& en = gEntries;
        en.n = 0;
        bool skip = false;
        for (int r = 1; r <= 29 && !skip; r += 2) {
            const int q = t.lineIntegers[m][r];
            if (q != 0)
                skip = !addEntry(ph, q, t.lineIntegers[m][r + 1],
                                 q <= ph.n ? st.speciesOrigin[ph.offset + q].sublattice : 0, en);
        }
        if (skip || en.n == 0) continue;
        groupedProduct(en.y, en.o, en.group, en.n, true, gProduct);
        addTerm(ph, en, gProduct, excessValue(m, row1), m);
    }
}

} // namespace

void assembleNewtonSystem(bool completePass) {
    const ThermoTables& t = thermoTables;
    EquilibriumState& st = equilibriumState;
    auto& A = systemMatrix.a;
    const int rhs = st.neq + 1;
    const double T = st.temperature;
    const double RT = gasConstant * T;
    for (int r = 1; r <= st.neq; ++r)
        tcDerivative[r] = betaDerivative[r] = 0.0;

    int offset = 0, listSublattice = 0;
    for (int p = 1; p <= st.phaseCount; ++p) {
        const int dbPhase = st.phaseIndex[p];
        const PhaseRecord& rec = t.phase[dbPhase];
        PhaseContext ph;
        ph.p = p;
        ph.offset = offset;
        ph.n = phaseConstituentTotal(dbPhase);
        ph.rp = st.izup[1][p];
        const int qp = st.chargeEquation[p], up = st.izup[2][p];

        if (rec.magneticStructureFactor != 0) {
            MagneticProperties mag;
            magneticProperties(dbPhase, offset, nullptr, mag);
            if (std::fabs(mag.Tc) >= 1e-72) {
                ph.magnetic = true;
                ph.sigma = mag.sigma;
                const double B = std::fabs(mag.beta) + 1.0, lnB = std::log(B), tau2 = mag.tau * mag.tau;
                A[ph.rp][rhs] += RT * lnB * mag.g;
                ph.dGdTc = -gasConstant * lnB * tau2 * mag.dg;
                ph.dGdBeta = RT * mag.g / B;
                ph.d2Tc = gasConstant * lnB * tau2 * (mag.tau * mag.d2g + 2.0 * mag.dg) / mag.Tc;
                ph.d2BetaTc = -gasConstant * tau2 * mag.dg / B;
                ph.d2Beta = -RT * mag.g / (B * B);
            }
        }

        int k = 0;
        for (int s = 0; s < rec.sublatticeCount; ++s) {
            const int sl = rec.firstSublattice + s;
            const SublatticeRecord& sub = t.sublattice[sl];
            const double a = t.siteRatio[sl];
            const int se = st.sublatticeEquation[++listSublattice];
            if (se > 0) A[se][rhs] = -1.0;
            sublatticeLines(ph, sl, offset + k);
            for (int c = sub.firstConstituent; c < sub.firstConstituent + sub.constituentCount; ++c) {
                const int v = offset + (++k);
                if (k <= maxPhaseConstituents) gPackedPosition[k] = v;
                const int e = st.speciesEquation[v];
                if (e == 0) continue;
                double g = RT, curvature = 0.0;
                if (sub.constituentCount > 1) {
                    if (st.siteFraction[v] < 1e-72) {
                        if (!completePass) {
                            st.siteFraction[v] = 1e-73;
                            g += RT * std::log(st.siteFraction[v]);
                        }
                    } else {
                        g += RT * std::log(st.siteFraction[v]);
                    }
                    curvature = st.siteFraction[v] >= 1e-70 ? RT / st.siteFraction[v] : 1e72;
                }
                const double y = st.siteFraction[v];
                g *= a;
                curvature *= a;
                if (e > 0) {
                    A[e][e] += curvature;
                    A[e][rhs] += g;
                    A[ph.rp][e] += g;
                }
                A[ph.rp][rhs] += (g - RT * a) * y;
                if (se > 0) {
                    A[se][rhs] += y;
                    if (e > 0) {
                        A[se][e] = A[e][se] = 1.0;
                        A[e][rhs] += st.sublatticeMultiplier[listSublattice];
                    }
                }
                if (qp > 0) {
                    const double w = t.lineIntegers[c][chargeSlot] * a;
                    A[qp][rhs] += w * y;
                    if (e > 0) {
                        A[qp][e] = A[e][qp] = w;
                        A[e][rhs] += w * st.chargeMultiplier[p];
                    }
                }
                for (int j = 1; j <= st.componentCount; ++j) {
                    const double tj = t.lineIntegers[c][st.componentElement[j]] * a;
                    if (tj == 0.0) continue;
                    const int col = st.izum[2][j];
                    if (col) {
                        const double mu = st.chemicalPotential[j];
                        A[ph.rp][rhs] -= tj * y * mu;
                        A[ph.rp][col] -= tj * y;
                        if (e > 0) {
                            A[ph.rp][e] -= tj * mu;
                            A[e][col] = -tj;
                            A[e][rhs] -= tj * mu;
                        }
                    }
                    const int M = st.izum[1][j];
                    if (st.equilibriumMode == modeEquilibrium && M) {
                        A[M][rhs] += tj * y * st.phaseAmount[p];
                        if (up) A[M][up] += tj * y;
                        if (e > 0) A[M][e] += tj * st.phaseAmount[p];
                    }
                }
            }
        }
        phaseLines(ph, dbPhase);

        bool crossTerms = ph.magnetic;
        if (rec.partnerPhase != 0) {
            buildPartnerTable(p, offset, gPartner);
            const int n = ph.n > maxPhaseConstituents ? maxPhaseConstituents : ph.n;
            addPartnerContributions(p, offset + n, n, gPackedPosition, gPartner.elementOfConstituent, gPartner,
                                    systemMatrix, betaDerivative, tcDerivative, ph.d2Beta, ph.d2Tc, ph.d2BetaTc);
            crossTerms = t.phase[rec.partnerPhase].magneticStructureFactor != 0;
        }
        if (crossTerms)
            for (int a = 1; a <= ph.n; ++a) {
                const int ea = st.speciesEquation[offset + a];
                if (ea <= 0) continue;
                for (int b = 1; b <= ph.n; ++b) {
                    const int eb = st.speciesEquation[offset + b];
                    if (eb <= 0) continue;
                    A[ea][eb] += (tcDerivative[ea] * betaDerivative[eb] + betaDerivative[ea] * tcDerivative[eb]) *
                                     ph.d2BetaTc +
                                 tcDerivative[ea] * tcDerivative[eb] * ph.d2Tc +
                                 betaDerivative[ea] * betaDerivative[eb] * ph.d2Beta;
                }
            }
        offset += ph.n;
    }

    for (int j = 1; j <= st.componentCount; ++j) {
        if (const int M = st.izum[1][j]) A[M][rhs] -= st.bulkComposition[j];
        if (const int R = st.izun[j]) {
            A[R][st.izum[2][j]] = 1.0;
            A[R][rhs] = st.chemicalPotential[j] - st.fixedPotential[j];
            if (const int k = st.potentialReference[j]; k > 0) A[R][rhs] -= excessValue(k, temperatureBasis.row[1]);
        }
    }
    if (st.izud) {
        A[st.izup[1][1]][rhs] += st.drivingForce;
        A[st.izup[1][1]][st.izud] += 1.0;
    }
}

namespace {

SystemMatrix gNormal;
double gSolution[systemLD + 1];

// Adds w w^T and b w to the normal equations of order N.
void accumulate(const double* w, double b, int N) {
    for (int i = 1; i <= N; ++i) {
        if (w[i] == 0.0) continue;
        for (int k = 1; k <= N; ++k)
            gNormal.a[i][k] += w[i] * w[k];
        gNormal.a[i][N + 1] += b * w[i];
    }
}

void clearNormal(int N) {
    for (int i = 1; i <= N; ++i)
        for (int k = 1; k <= N + 1; ++k)
            gNormal.a[i][k] = 0.0;
}

// Calls visit(row e, list position p, list sublattice l, constituent line c, site ratio a,
// packed position v) for every included constituent of the list.
template <typename Visit> void forEachIncluded(Visit visit) {
    const ThermoTables& t = thermoTables;
    const EquilibriumState& st = equilibriumState;
    int v = 0, l = 0;
    for (int p = 1; p <= st.phaseCount; ++p) {
        const PhaseRecord& rec = t.phase[st.phaseIndex[p]];
        for (int s = 0; s < rec.sublatticeCount; ++s) {
            const int sl = rec.firstSublattice + s;
            const SublatticeRecord& sub = t.sublattice[sl];
            ++l;
            for (int c = sub.firstConstituent; c < sub.firstConstituent + sub.constituentCount; ++c) {
                ++v;
                if (st.speciesEquation[v] != 0) visit(st.speciesEquation[v], p, l, c, t.siteRatio[sl], v);
            }
        }
    }
}

} // namespace

void estimateStartValues() {
    const ThermoTables& t = thermoTables;
    EquilibriumState& st = equilibriumState;
    auto& A = systemMatrix.a;
    const int rhs = st.neq + 1;
    const int C = st.componentCount, P = st.phaseCount;
    int singular = 0;

    // Potentials and multipliers.
    const int N = C + P + st.nsu;
    if (N <= maxSystemOrder) {
        clearNormal(N);
        double w[systemLD + 1];
        for (int p = 1; p <= P; ++p) {
            const int rp = st.izup[1][p];
            for (int i = 1; i <= N; ++i)
                w[i] = 0.0;
            for (int j = 1; j <= C; ++j)
                if (st.izum[2][j]) w[j] = A[rp][st.izum[2][j]];
            accumulate(w, A[rp][rhs], N);
        }
        forEachIncluded([&](int e, int p, int l, int, double, int) {
            if (e <= 0) return;
            for (int i = 1; i <= N; ++i)
                w[i] = 0.0;
            for (int j = 1; j <= C; ++j)
                if (st.izum[2][j]) w[j] = A[e][st.izum[2][j]];
            if (const int q = st.chargeEquation[p]) w[C + p] = A[e][q];
            if (const int s = st.sublatticeEquation[l]) w[C + P + l] = A[e][s];
            accumulate(w, A[e][rhs], N);
        });
        LINGLD(gNormal, gSolution, N, singular);
        for (int j = 1; j <= C; ++j)
            st.chemicalPotential[j] = -gSolution[j];
        for (int p = 1; p <= P; ++p)
            st.chargeMultiplier[p] = -gSolution[C + p];
        for (int l = 1; l <= st.nsu; ++l)
            st.sublatticeMultiplier[l] = -gSolution[C + P + l];

        forEachIncluded([&](int e, int p, int l, int c, double a, int v) {
            const int rp = st.izup[1][p];
            if (e > 0) {
                if (st.sublatticeEquation[l]) A[e][rhs] += st.sublatticeMultiplier[l];
                if (st.chargeEquation[p]) A[e][rhs] += st.chargeMultiplier[p] * a * t.lineIntegers[c][chargeSlot];
            }
            for (int j = 1; j <= C; ++j) {
                if (!st.izum[2][j]) continue;
                const double tj = t.lineIntegers[c][st.componentElement[j]] * a * st.chemicalPotential[j];
                if (e > 0) {
                    A[e][rhs] -= tj;
                    A[rp][e] -= tj;
                }
                A[rp][rhs] -= tj * st.siteFraction[v];
            }
        });
        for (int j = 1; j <= C; ++j)
            if (const int R = st.izun[j]) A[R][rhs] += st.chemicalPotential[j];
    }

    // Amounts, from the mass balances.
    int amountPosition[NDM + 1], amounts = 0;
    for (int p = 1; p <= P; ++p)
        if (st.izup[2][p]) amountPosition[++amounts] = p;
    bool anyBalance = false;
    for (int j = 1; j <= C; ++j)
        anyBalance = anyBalance || st.izum[1][j] != 0;
    if (amounts == 0 || !anyBalance) return;
    clearNormal(amounts);
    double w[NDM + 1];
    for (int j = 1; j <= C; ++j) {
        const int M = st.izum[1][j];
        if (!M) continue;
        for (int i = 1; i <= amounts; ++i)
            w[i] = A[M][st.izup[2][amountPosition[i]]];
        accumulate(w, A[M][rhs], amounts);
    }
    LINGLD(gNormal, gSolution, amounts, singular);
    for (int i = 1; i <= amounts; ++i)
        st.phaseAmount[amountPosition[i]] = -gSolution[i];

    forEachIncluded([&](int e, int p, int, int c, double a, int v) {
        for (int j = 1; j <= C; ++j) {
            const int M = st.izum[1][j];
            if (!M) continue;
            const double nu = t.lineIntegers[c][st.componentElement[j]];
            A[M][rhs] += st.phaseAmount[p] * a * st.siteFraction[v] * nu;
            if (e > 0) A[M][e] += nu * st.phaseAmount[p] * a;
        }
    });
}

} // namespace tn::thermo
