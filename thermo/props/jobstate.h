// PropertyJobState: the property job's per-run lists and per-temperature values, which the
// evaluation, the phase rules and the mixing models read. Phase-indexed lists follow the
// order of the property input's "Phases =" line (0 .. n - 1); the rules' saved lists carry
// one more entry, the alloy, at index n.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tn::thermo {

struct PropertyJobState {
    std::string propertyMaterialType;
    std::vector<std::string> propertyCodes;
    std::vector<double> grainSizes;
    std::vector<std::string> phaseLabels;
    std::map<std::string, int> phaseIndexByLabel;
    std::map<std::string, std::string> phaseTranslations;
    std::vector<std::string> propertyPhaseNames;
    std::vector<double> phaseMoleFraction;
    std::vector<double> phaseMassFraction;
    std::vector<double> phaseVolumeFraction;
    std::vector<double> occupancyFactor;
    std::vector<double> phases_weight_factor; // mean atomic mass per occupied site, g/mol
    std::map<std::string, double> siteFractions; // "LABEL-n-SPECIES"
    double carbonWeightPercent = 0.0;
    std::vector<std::string> alloyElements;

    // The phase rules' values of the current temperature.
    std::vector<double> phaseMolarVolume;
    double totalMolarVolume = 0.0;
    std::vector<double> savedPoisson, savedYoung, savedConductivity; // n + 1
    std::vector<double> youngVolumeFractions;
    bool poissonDone = false, youngDone = false;
    bool castIronTypesLoaded = false;

    int phaseCount() const { return int(phaseLabels.size()); }
    // Sizes every phase-indexed list for n phases, fractions at noValueMarker.
    void resizePhases(int n);
};
extern PropertyJobState propertyJobState;

} // namespace tn::thermo
