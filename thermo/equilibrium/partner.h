// Partner-phase contributions: a database phase that names a partner phase (an ordered phase
// and its disordered counterpart) has its own parameters describe only the ordering, and
// takes the mixing of its elements from the partner, evaluated at the phase's element
// amounts (all sublattices mixed). Three corrections, to the Newton system and to H and S:
//
//   A  minus the phase's own parameters at the disordered values (every site fraction
//      replaced by its element's mole fraction in the phase): at disordered site fractions
//      the ordering part is then exactly 0
//   B  plus the partner's magnetic Gibbs energy at the element amounts
//   C  plus the partner's parameters at the element amounts
//
// The partner has one sublattice s1. Step C reads s1's sublattice-level lines when there are
// at least two of them, otherwise the partner's phase-level lines.
#pragma once

#include "thermo/db/thermotables.h"
#include "thermo/equilibrium/sparse.h"

#include <cstdint>

namespace tn::thermo {

// What a phase hands its partner: per constituent k of the phase (1..n, packed order) the
// value it takes when disordered and the database element it holds (0: none, a vacancy or an
// element outside the calculation); per database element its amount in one formula unit
// and that amount's slope by each site fraction.
struct PartnerTable {
    double disorderedValue[maxPhaseConstituents + 1];
    int32_t elementOfConstituent[maxPhaseConstituents + 1];
    double elementAmount[NCM + 1];
    double elementAmountSlope[NCM + 1][maxPhaseConstituents + 1];
};

// The table of the phase at list position p whose block in the packed vector starts after
// offset, from its included constituents and the components they hold.
void buildPartnerTable(int p, int offset, PartnerTable& table);

// Adds the three corrections of the phase at list position p (its n constituents at packed
// positions packedPosition[1..n], the last at packedEnd) to the Newton system, and the
// partner's magnetic slopes to betaDerivative and tcDerivative (by equation row).
// d2Beta, d2Tc and d2BetaTc are overwritten when the partner is magnetic. Returns 0.
int addPartnerContributions(int phase, int packedEnd, int n, const int* packedPosition,
                            const int32_t* elementOfConstituent, const PartnerTable& table, SystemMatrix& systemMatrix,
                            double* betaDerivative, double* tcDerivative, double& d2Beta, double& d2Tc,
                            double& d2BetaTc);

// Adds the three corrections of the phase at list position p to phaseEnthalpy[p] and
// phaseEntropy[p].
void addPartnerProperties(int p);

} // namespace tn::thermo
