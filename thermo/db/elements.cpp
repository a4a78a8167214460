#include "thermo/db/elements.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tn::thermo {

double meanMolarMass = 0.0;
std::map<std::string, double> atomicMassBySymbol;

namespace {

struct ElementMass {
    const char* symbol;
    double mass;
};

// In order of atomic number, H to Lr.
const ElementMass kMasses[] = {
    {"H", 1.00794},     {"He", 4.002602},   {"Li", 6.941},      {"Be", 9.01218},    {"B", 10.811},
    {"C", 12.011},      {"N", 14.00674},    {"O", 15.9994},     {"F", 18.9984},     {"Ne", 20.1797},
    {"Na", 22.989768},  {"Mg", 24.305},     {"Al", 26.981539},  {"Si", 28.0855},    {"P", 30.973762},
    {"S", 32.066},      {"Cl", 35.4527},    {"Ar", 39.948},     {"K", 39.0983},     {"Ca", 40.078},
    {"Sc", 44.95591},   {"Ti", 47.867},     {"V", 50.9415},     {"Cr", 51.9961},    {"Mn", 54.93805},
    {"Fe", 55.847},     {"Co", 58.9332},    {"Ni", 58.6934},    {"Cu", 63.546},     {"Zn", 65.39},
    {"Ga", 69.723},     {"Ge", 72.64},      {"As", 74.92159},   {"Se", 78.96},      {"Br", 79.904},
    {"Kr", 83.8},       {"Rb", 85.4678},    {"Sr", 87.62},      {"Y", 88.90585},    {"Zr", 91.224},
    {"Nb", 92.90638},   {"Mo", 95.94},      {"Tc", 97.9072},    {"Ru", 101.07},     {"Rh", 102.9055},
    {"Pd", 106.42},     {"Ag", 107.8682},   {"Cd", 112.411},    {"In", 114.818},    {"Sn", 118.71},
    {"Sb", 121.76},     {"Te", 127.6},      {"I", 126.90447},   {"Xe", 131.29},     {"Cs", 132.90543},
    {"Ba", 137.327},    {"La", 138.9055},   {"Ce", 140.115},    {"Pr", 140.90765},  {"Nd", 144.24},
    {"Pm", 144.9127},   {"Sm", 150.36},     {"Eu", 151.965},    {"Gd", 157.25},     {"Tb", 158.92534},
    {"Dy", 162.5},      {"Ho", 164.93032},  {"Er", 167.26},     {"Tm", 168.93421},  {"Yb", 173.04},
    {"Lu", 174.967},    {"Hf", 178.49},     {"Ta", 180.9479},   {"W", 183.84},      {"Re", 186.207},
    {"Os", 190.23},     {"Ir", 192.22},     {"Pt", 195.08},     {"Au", 196.96654},  {"Hg", 200.59},
    {"Tl", 204.3833},   {"Pb", 207.2},      {"Bi", 208.98037},  {"Po", 208.9824},   {"At", 209.9871},
    {"Rn", 222.0176},   {"Fr", 223.0197},   {"Ra", 226.0254},   {"Ac", 227.0278},   {"Th", 232.0381},
    {"Pa", 231.03588},  {"U", 238.0289},    {"Np", 237.048},    {"Pu", 244.0642},   {"Am", 243.0614},
    {"Cm", 247.0703},   {"Bk", 247.0703},   {"Cf", 251.0796},   {"Es", 252.083},    {"Fm", 257.0951},
    {"Md", 258.1},      {"No", 259.1009},   {"Lr", 262.11},
};
static_assert(sizeof kMasses / sizeof kMasses[0] == 103);

} // namespace

void buildAtomicMassTable() {
    atomicMassBySymbol.clear();
    for (const ElementMass& e : kMasses) {
        std::string upper = e.symbol;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        atomicMassBySymbol[upper] = e.mass;
    }
    // The property job's table has always carried these three older values; they stay as
    // they are, so that its results do not move (O 15.994 looks like a slip for 15.9994).
    atomicMassBySymbol["O"] = 15.994;
    atomicMassBySymbol["TI"] = 47.88;
    atomicMassBySymbol["GE"] = 72.61;
}

double convertTableMass(const char* symbol) {
    if (!symbol) return 0.0;
    for (const ElementMass& e : kMasses)
        if (std::strcmp(e.symbol, symbol) == 0) return e.mass;
    return 0.0;
}

bool convertAtWt(double* atomic, double* weight, const char* const* symbols, int count, int direction,
                 const char** unknown) {
    double mass[30] = {};
    if (count > 29) count = 29;
    for (int i = 1; i <= count; ++i) {
        mass[i] = convertTableMass(symbols[i]);
        if (mass[i] == 0.0) {
            if (unknown) *unknown = symbols[i] ? symbols[i] : "";
            return false;
        }
    }
    if (direction == 0) {
        double sum = 0.0;
        for (int j = 1; j <= count; ++j)
            sum += atomic[j] * mass[j];
        meanMolarMass = sum;
        for (int i = 1; i <= count; ++i)
            weight[i] = atomic[i] * mass[i] / sum;
    } else if (direction == 1) {
        double sum = 0.0;
        for (int j = 1; j <= count; ++j)
            sum += weight[j] / mass[j];
        for (int i = 1; i <= count; ++i)
            atomic[i] = (weight[i] / mass[i]) / sum;
    }
    return true;
}

int convert_at_wt(double* atomic, double* weight, const char* const* symbols, int count, int direction) {
    if (!convertAtWt(atomic, weight, symbols, count, direction, nullptr)) {
        std::fputs("Element not found in convert_at_wt", stdout);
        std::fflush(stdout);
        std::exit(1);
    }
    return 0;
}

} // namespace tn::thermo
