// The model kernels every Gibbs-energy term of the engine is built from: the temperature
// basis, the composition factor of a group of site fractions, the magnetic (Inden-Hillert-
// Jarl) function of a phase, and the phases' mole fractions from their site fractions.
#pragma once

namespace tn::thermo {

// Rows 1..5 by terms 1..15. Row r of term t, for the term's function tau_t(T):
//   1 tau (Gibbs energy)   2 tau - T dtau/dT (enthalpy)   3 dtau/dT (minus the entropy)
//   4 -T d2tau/dT2 (heat capacity)   5 d2tau/dT2
// Terms: 1, T, T ln T, T^2, 1/T, T^3, T^4, T^7, T^-9, then T^n with n the database's extra
// exponents. A coefficient c_t adds c_t x row(r, t) to quantity r.
struct TemperatureBasis {
    double row[6][16];
};

// Fills the basis at T (K, > 0): terms 1-6 always, 7-9 from termCount 7, the extra powers
// 10.. from termCount 10 (their exponents from ThermoTables). The rest is 0.
void buildTemperatureBasis(double T, TemperatureBasis& basis, int termCount);

// Value, first and second derivatives of a composition factor over n <= 4 values.
struct CompositionFactor {
    double f;
    double df[5];
    double d2f[5][5];
};

// The general form forms its derivatives only while this switch is on; the start
// equilibrium turns it on and nothing turns it off.
extern bool compositionDerivatives;

// y[1..n] values (site fractions or what stands for them) and o[1..n] integers, n 1 to 4:
//   n = 1                    f = y1
//   n = 2, one o negative    Redlich-Kister: f = y1 y2 (y_a - y_b)^nu, a the constituent
//                            with o >= 0, nu = o_a (the marked constituent is b)
//   otherwise                f = P W with P = y1...yn, W = product of v_i^(o_i - 1) over
//                            o_i > 1, v_i = y_i + (1 - sum y)/n; f = 0 unless |P| and |W|
//                            exceed 5e-19
void compositionFactor(const double* y, const int* o, int n, CompositionFactor& out);

struct MagneticProperties {
    double Tc;    // Curie (or Neel) temperature after the antiferromagnetic scaling, K
    double beta;  // magnetic moment after the scaling
    double tau;   // T / Tc
    double g, dg, d2g; // the Inden-Hillert-Jarl function and its derivatives by tau
    double sigma; // scale applied to Tc: 1, or 1 / antiferroFactor for a negative Tc
};

// The phase's Tc, beta and g(tau) at EquilibriumState's temperature. dbPhase is a database
// phase. Without given values the constituents' values are the packed site fractions after
// offset (and lines naming an excluded constituent are skipped); with given values (1-based
// per constituent of the phase) those are used, the partner phase's form. Everything is 0
// for a phase that is not magnetic or whose |Tc| is below 1e-72.
void magneticProperties(int dbPhase, int offset, const double* given, MagneticProperties& out);

// The Inden-Hillert-Jarl function at tau for a structure factor p (0.28, 0.4 ...).
void magneticFunction(double tau, double p, double& g, double& dg, double& d2g);

// phaseComposition and atomsPerFormula of every listed phase of EquilibriumState from the
// packed site fractions (a phase without atoms keeps mole fractions 0).
void phaseCompositions();

} // namespace tn::thermo
