#include "thermo/equilibrium/partner.h"

#include "thermo/equilibrium/kernels.h"
#include "thermo/equilibrium/state.h"
#include "thermo/equilibrium/terms.h"

#include <cmath>
#include <cstring>

namespace tn::thermo {

namespace {

// Partner constituents: at most the 89 of a phase.
struct PartnerView {
    int partner = 0;
    int s1 = 0;
    int count = 0;
    int element[maxPhaseConstituents + 1] = {}; // database element of each constituent, 0: none
    double value[maxPhaseConstituents + 1] = {}; // its element amount
    int firstLine = 0, lineCount = 0;            // the lines step C reads
};

bool isComponentElement(int e) {
    const EquilibriumState& st = equilibriumState;
    for (int j = 1; j <= st.componentCount; ++j)
        if (st.componentElement[j] == e) return true;
    return false;
}

void viewPartner(int dbPhase, const PartnerTable& table, PartnerView& v) {
    const ThermoTables& t = thermoTables;
    v.partner = t.phase[dbPhase].partnerPhase;
    const PhaseRecord& rec = t.phase[v.partner];
    v.s1 = rec.firstSublattice;
    const SublatticeRecord& sub = t.sublattice[v.s1];
    v.count = sub.constituentCount > maxPhaseConstituents ? maxPhaseConstituents : sub.constituentCount;
    for (int i = 1; i <= v.count; ++i) {
        const int c = sub.firstConstituent + i - 1;
        int e = 0;
        for (int d = 1; d <= t.dbElementCount; ++d)
            if (t.lineIntegers[c][d] != 0 && isComponentElement(d)) e = d;
        v.element[i] = e;
        v.value[i] = e ? table.elementAmount[e] : 0.0;
    }
    if (sub.sublatticeParameterCount >= 2) {
        v.firstLine = sub.firstSublatticeParameter;
        v.lineCount = sub.sublatticeParameterCount;
    } else {
        v.firstLine = rec.firstParameter;
        v.lineCount = rec.parameterCount;
    }
}

// Line m of the partner (step C): its one group of at most four pairs. False when a pair
// names a constituent without an element.
bool partnerLine(const PartnerView& v, int m, double* y, int* o, int* element, int& n) {
    const ThermoTables& t = thermoTables;
    n = 0;
    for (int r = 1; r <= 7; r += 2) {
        const int i = t.lineIntegers[m][r];
        if (i == 0) continue;
        if (i < 1 || i > v.count || v.element[i] == 0) return false;
        ++n;
        y[n] = v.value[i];
        o[n] = t.lineIntegers[m][r + 1];
        element[n] = v.element[i];
    }
    return true;
}

// Step C's lines: each line of the partner whose constituents all hold an element, as the
// composition factor of its one group; visit(m, factor, elements of its entries, entry count).
template <typename Visit> void forEachPartnerLine(const PartnerView& v, Visit visit) {
    double y[maxTermEntries + 1];
    int o[maxTermEntries + 1], element[maxTermEntries + 1];
    for (int m = v.firstLine; m < v.firstLine + v.lineCount; ++m) {
        int count = 0;
        if (!partnerLine(v, m, y, o, element, count)) continue;
        CompositionFactor f;
        compositionFactor(y, o, count, f);
        visit(m, f, element, count);
    }
}

// Parameter line m of the phase at its disordered values (step A). False when a pair names a
// constituent that holds no component.
bool disorderedLine(int m, int offset, int n, const PartnerTable& table, double* y, int* o, int* sublattice,
                    int* element, int& count) {
    const ThermoTables& t = thermoTables;
    const EquilibriumState& st = equilibriumState;
    count = 0;
    for (int r = 1; r <= 29; r += 2) {
        const int q = t.lineIntegers[m][r];
        if (q == 0) continue;
        if (q < 1 || q > n || table.elementOfConstituent[q] == 0) return false;
        ++count;
        y[count] = table.disorderedValue[q];
        o[count] = t.lineIntegers[m][r + 1];
        sublattice[count] = st.speciesOrigin[offset + q].sublattice;
        element[count] = table.elementOfConstituent[q];
    }
    return true;
}

// Step A's lines: each parameter line of the phase at list position p whose constituents all
// hold a component, as the product of its groups at the disordered values; visit(m, product,
// elements of its entries, entry count).
template <typename Visit>
void forEachDisorderedLine(int p, int offset, int n, const PartnerTable& table, bool derivatives, Visit visit) {
    const ThermoTables& t = thermoTables;
    const PhaseRecord& rec = t.phase[equilibriumState.phaseIndex[p]];
    static TermProduct product;
    double y[maxTermEntries + 1];
    int o[maxTermEntries + 1], sublattice[maxTermEntries + 1], element[maxTermEntries + 1];
    for (int m = rec.firstParameter; m < rec.firstParameter + rec.parameterCount; ++m) {
        int count = 0;
        if (!disorderedLine(m, offset, n, table, y, o, sublattice, element, count)) continue;
        groupedProduct(y, o, sublattice, count, derivatives, product);
        visit(m, product, element, count);
    }
}

} // namespace

void buildPartnerTable(int p, int offset, PartnerTable& table) {
    const ThermoTables& t = thermoTables;
    const EquilibriumState& st = equilibriumState;
    std::memset(&table, 0, sizeof table);
    const PhaseRecord& rec = t.phase[st.phaseIndex[p]];
    int k = 0;
    for (int s = 0; s < rec.sublatticeCount; ++s) {
        const int sl = rec.firstSublattice + s;
        const SublatticeRecord& sub = t.sublattice[sl];
        const double a = t.siteRatio[sl];
        for (int c = sub.firstConstituent; c < sub.firstConstituent + sub.constituentCount; ++c) {
            if (++k > maxPhaseConstituents) return;
            if (st.speciesEquation[offset + k] == 0) continue;
            const double y = st.siteFraction[offset + k];
            for (int j = 1; j <= st.componentCount; ++j) {
                const int e = st.componentElement[j];
                const int nu = t.lineIntegers[c][e];
                if (nu == 0) continue;
                table.elementAmountSlope[e][k] = nu * a;
                table.disorderedValue[k] = st.phaseComposition[j][p];
                table.elementAmount[e] += nu * a * y;
                table.elementOfConstituent[k] = e;
            }
        }
    }
}

int addPartnerContributions(int phase, int packedEnd, int n, const int* packedPosition,
                            const int32_t* elementOfConstituent, const PartnerTable& table, SystemMatrix& systemMatrix,
                            double* betaDerivative, double* tcDerivative, double& d2Beta, double& d2Tc,
                            double& d2BetaTc) {
    (void)elementOfConstituent; // the same field as table.elementOfConstituent
    const ThermoTables& t = thermoTables;
    const EquilibriumState& st = equilibriumState;
    auto& A = systemMatrix.a;
    const int rhs = st.neq + 1;
    const int rp = st.izup[1][phase];
    const int offset = packedEnd - n;
    const double* row1 = temperatureBasis.row[1];
    const double T = st.temperature;

    int rows[maxPhaseConstituents + 1];
    for (int k = 1; k <= n; ++k)
        rows[k] = st.speciesEquation[packedPosition[k]];

    // Chains a factor's derivatives by its entries to the site fractions through the element
    // amounts' slopes.
    static double dF[maxPhaseConstituents + 1], d2F[maxPhaseConstituents + 1][maxPhaseConstituents + 1];
    auto chain = [&](const double* d1, const double (*d2)[maxTermEntries + 1], const int* element, int count) {
        for (int k = 1; k <= n; ++k) {
            dF[k] = 0.0;
            if (rows[k] <= 0) continue;
            for (int a = 1; a <= count; ++a)
                dF[k] += d1[a] * table.elementAmountSlope[element[a]][k];
        }
        for (int k = 1; k <= n; ++k) {
            if (rows[k] <= 0) continue;
            for (int l = 1; l <= n; ++l) {
                d2F[k][l] = 0.0;
                if (rows[l] <= 0) continue;
                for (int a = 1; a <= count; ++a) {
                    const double sa = table.elementAmountSlope[element[a]][k];
                    if (sa == 0.0) continue;
                    for (int b = 1; b <= count; ++b)
                        d2F[k][l] += d2[a][b] * sa * table.elementAmountSlope[element[b]][l];
                }
            }
        }
    };

    // Step A: the phase's own parameters at its disordered values, subtracted.
    forEachDisorderedLine(phase, offset, n, table, true, [&](int m, const TermProduct& product, const int* element,
                                                             int count) {
        chain(product.dP, product.d2P, element, count);
        const double L = excessValue(m, row1);
        if (rp) A[rp][rhs] -= product.P * L;
        for (int k = 1; k <= n; ++k) {
            if (rows[k] <= 0) continue;
            A[rows[k]][rhs] -= L * dF[k];
            if (rp) A[rp][rows[k]] -= L * dF[k];
            for (int l = 1; l <= n; ++l)
                if (rows[l] > 0) A[rows[k]][rows[l]] -= L * d2F[k][l];
        }
    });

    // Step B: the partner's magnetic Gibbs energy.
    static PartnerView v;
    viewPartner(st.phaseIndex[phase], table, v);
    const PhaseRecord& partner = t.phase[v.partner];
    bool magnetic = false;
    double D = 0.0, G_Tc = 0.0, sigma = 0.0;
    if (partner.magneticStructureFactor != 0) {
        MagneticProperties mag;
        magneticProperties(v.partner, 0, v.value, mag);
        if (std::fabs(mag.Tc) >= 1e-72) {
            magnetic = true;
            sigma = mag.sigma;
            const double B = std::fabs(mag.beta) + 1.0;
            const double RlnB = gasConstant * std::log(B), RoB = gasConstant / B;
            const double tau2 = mag.tau * mag.tau;
            D = RoB * T * mag.g;
            G_Tc = RlnB * (-tau2 * mag.dg);
            d2Beta = -D / B;
            d2Tc = tau2 * (mag.tau * mag.d2g + 2.0 * mag.dg) * RlnB / mag.Tc;
            d2BetaTc = RoB * (-tau2 * mag.dg);
            if (rp) A[rp][rhs] += RlnB * T * mag.g;
            const SublatticeRecord& sub = t.sublattice[v.s1];
            for (int i = 1; i <= v.count; ++i) {
                if (v.element[i] == 0) continue;
                const int c = sub.firstConstituent + i - 1;
                const double Tci = t.magneticPair[c][1], betai = t.magneticPair[c][2];
                for (int k = 1; k <= n; ++k) {
                    if (rows[k] <= 0) continue;
                    const double w = sigma * t.siteRatio[v.s1] * table.elementAmountSlope[v.element[i]][k];
                    const double a = (G_Tc * Tci + D * betai) * w;
                    A[rows[k]][rhs] += a;
                    if (rp) A[rp][rows[k]] += a;
                    betaDerivative[rows[k]] += w * betai;
                    tcDerivative[rows[k]] += w * Tci;
                }
            }
        }
    }

    // Step C: the partner's parameters at the element amounts.
    forEachPartnerLine(v, [&](int m, const CompositionFactor& f, const int* element, int count) {
        double d1[maxTermEntries + 1] = {}, d2[maxTermEntries + 1][maxTermEntries + 1] = {};
        for (int a = 1; a <= count; ++a) {
            d1[a] = f.df[a];
            for (int b = 1; b <= count; ++b)
                d2[a][b] = f.d2f[a][b];
        }
        chain(d1, d2, element, count);
        const double L = excessValue(m, row1);
        const double am = magnetic ? (G_Tc * t.magneticPair[m][1] + D * t.magneticPair[m][2]) * sigma : 0.0;
        if (rp) A[rp][rhs] += f.f * L;
        for (int k = 1; k <= n; ++k) {
            if (rows[k] <= 0) continue;
            A[rows[k]][rhs] += (L + am) * dF[k];
            if (rp) A[rp][rows[k]] += (L + am) * dF[k];
            if (magnetic) {
                betaDerivative[rows[k]] += dF[k] * t.magneticPair[m][2] * sigma;
                tcDerivative[rows[k]] += dF[k] * t.magneticPair[m][1] * sigma;
            }
            for (int l = 1; l <= n; ++l)
                if (rows[l] > 0) A[rows[k]][rows[l]] += (L + am) * d2F[k][l];
        }
    });
    return 0;
}

void addPartnerProperties(int p) {
    const ThermoTables& t = thermoTables;
    EquilibriumState& st = equilibriumState;
    int offset = 0;
    for (int q = 1; q < p; ++q)
        offset += phaseConstituentTotal(st.phaseIndex[q]);
    static PartnerTable table;
    buildPartnerTable(p, offset, table);
    const int n = phaseConstituentTotal(st.phaseIndex[p]);
    const double* row2 = temperatureBasis.row[2];
    const double* row3 = temperatureBasis.row[3];
    const double T = st.temperature;

    // Step A.
    forEachDisorderedLine(p, offset, n, table, false, [&](int m, const TermProduct& product, const int*, int) {
        st.phaseEnthalpy[p] -= product.P * excessValue(m, row2);
        st.phaseEntropy[p] -= product.P * -excessValue(m, row3);
    });

    // Step B.
    static PartnerView v;
    viewPartner(st.phaseIndex[p], table, v);
    if (t.phase[v.partner].magneticStructureFactor != 0) {
        MagneticProperties mag;
        magneticProperties(v.partner, 0, v.value, mag);
        if (std::fabs(mag.Tc) >= 1e-72) {
            const double B = std::log(std::fabs(mag.beta) + 1.0);
            st.phaseEnthalpy[p] += -gasConstant * T * B * mag.tau * mag.dg;
            st.phaseEntropy[p] += -gasConstant * B * (mag.g + mag.tau * mag.dg);
        }
    }

    // Step C.
    forEachPartnerLine(v, [&](int m, const CompositionFactor& f, const int*, int) {
        st.phaseEnthalpy[p] += f.f * excessValue(m, row2);
        st.phaseEntropy[p] += f.f * -excessValue(m, row3);
    });
}

} // namespace tn::thermo
