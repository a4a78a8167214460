// The constitution of each calculation phase in the calculation's components: which of the
// database constituents can exist in this system (a component's element, or "Va"), where
// they sit in the packed site-fraction vector, and the site-fraction table the start point
// and the phase handling work on. Built once per calculation by setupPhaseConstitution.
//
// The packed vector (EquilibriumState::siteFraction) holds, for the phases of the current
// equilibrium in calculation-phase order, one block per phase of databaseConstituentTotal
// entries in database order; selected constituent j of phase p sits at block position
// constituentPosition[p][j], unselected constituents stay 0.
#pragma once

#include "thermo/equilibrium/state.h"

#include <cstdint>

namespace tn::thermo {

constexpr int vacancyMarker = 9999;
constexpr int maxSelected = maxPhaseConstituents; // 89 per phase

struct PhaseConstitution {
    int32_t selectedConstituentCount[NPD + 1];
    int32_t phaseSublatticeCount[NPD + 1];
    int32_t constituentPosition[NPD + 1][maxSelected + 1]; // [p][0]: databaseConstituentTotal
    int32_t elementOccurrence[NPD + 1][NCM + 1];
    int32_t sublatticeStart[NPD + 1][maxPhaseSublattices + 1];
    int32_t sublatticeSize[NPD + 1][maxPhaseSublattices + 1];
    double sublatticeSites[NPD + 1][maxPhaseSublattices + 1];
    int32_t MAJARR[NPD + 1][maxSelected + 1];    // component, 9999 vacancy; negative: major
    double phaseSiteFraction[NPD + 1][maxSelected + 1];
};

extern PhaseConstitution phaseConstitution;

inline int32_t databaseConstituentTotal(int p) { return phaseConstitution.constituentPosition[p][0]; }

// For calculation phases 1 .. phaseCount (phaseIndex gives each one's database phase):
// builds the tables and sets phaseStatus -2 where a sublattice keeps no constituent. Also
// records the component list as elementOrder. Returns 0.
int setupPhaseConstitution();

// Copies the packed vector into phaseSiteFraction for the phases of the current equilibrium
// (status 1, or -1 while the list holds one phase). Returns 0.
int unpackSiteFractions();

// Direction 0 copies phaseSiteFraction into table, 1 the other way, another value nothing;
// only each phase's selected constituents. Returns 0.
int copySiteFractions(double (*table)[maxSelected + 1], int direction);

// Mole fractions of the active components (EquilibriumState's components, in order) in
// calculation phase p from its site fractions, into x[1 ..]; 0 for a phase without atoms.
// Returns 0.
int UPDATX(double* x, int phase);

} // namespace tn::thermo
